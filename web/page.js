// The page's script: the form, the tasks, the fragment, the calls into the engine, and the
// worker that runs a chosen file's job off the page's own thread.
"use strict";

const page = {
  engine: null,
  wasm: null,  // the engine's WebAssembly, the bytes the worker starts from too
  groups: 0,
  phrase: "",  // the phrase the key set was made from, for the worker to make it again
  // #...&test=1: every file offered for download is also put in the page, as base64 in
  // the link's data-base64, so that a test reading the rendered page can compare bytes.
  testHook: false,
  attackGroups: 0,
  attackKey: null,  // the chosen public-key file's bytes, null for the key set's own
  lastEncrypted: null,  // {data, name}: the framed file the page made last (bytes or a Blob)
  jobs: {},  // each task's Job: encrypt, decrypt, attack
  refuseResults: false,  // set by a test: the browser refuses to hold every result
};

// The largest file a job takes: the worker holds its whole output until it is offered.
const fileLimit = 512 * 1024 * 1024;
// Bytes already in the page (a text, a fragment's file) up to this size are worked on at
// once; a file chosen from disk always goes to the worker.
const inPageLimit = 1 << 20;

const $ = (id) => document.getElementById(id);

// ---- Calls into the engine ------------------------------------------------------------

// Copies bytes into the engine's memory; the caller frees the pointer.
function engineBytes(engine, bytes) {
  const pointer = engine._malloc(Math.max(bytes.length, 1));
  engine.HEAPU8.set(bytes, pointer);
  return pointer;
}

// Calls an engine function with numbers, strings (passed as UTF-8) and byte arrays
// (passed as pointer and length). Returns the answer's bytes, or throws the engine's
// one-line error.
function callEngine(engine, name, ...args) {
  const values = [];
  const owned = [];
  for (const a of args) {
    if (typeof a === "number") {
      values.push(a);
    } else if (typeof a === "string") {
      const utf8 = new TextEncoder().encode(a);
      const withEnd = new Uint8Array(utf8.length + 1);
      withEnd.set(utf8);
      const p = engineBytes(engine, withEnd);
      owned.push(p);
      values.push(p);
    } else {
      const p = engineBytes(engine, a);
      owned.push(p);
      values.push(p, a.length);
    }
  }
  let status;
  try {
    status = engine["_tembris_" + name](...values);
  } finally {
    for (const p of owned) engine._free(p);
  }
  if (status !== 0) throw new Error(engine.UTF8ToString(engine._tembris_error()));
  const at = engine._tembris_answer();
  const size = engine._tembris_answer_size();
  return engine.HEAPU8.slice(at, at + size);
}

const call = (name, ...args) => callEngine(page.engine, name, ...args);

const asText = (bytes) => new TextDecoder().decode(bytes);

// A text with the names in it shown as the engine's messages show them (escaped where they
// would act on the line); before the engine has started no name has been chosen.
const shownNames = (text) => (page.engine ? asText(call("shown_name", text)) : text);

function setStatus(id, text, failed) {
  const e = $(id);
  e.textContent = shownNames(text);
  e.classList.toggle("failure", Boolean(failed));
}

// ---- The worker -----------------------------------------------------------------------

// The worker's own script, set after the engine's in a blob: it starts the engine once from
// the bytes of its first job and keeps it for the next; each job makes the key set again
// from the count and phrase (or reads the public-key file) and hands its output over a
// buffer at a time, so that the worker holds nothing of a job once it is done.
function workerMain() {
  let started = null;
  self.onmessage = async (message) => {
    const job = message.data;
    try {
      if (!started) {
        started = createTembrisEngine({
          wasmBinary: job.wasm,
          print: () => {},
          printErr: (text) => console.error(text),
        });
      }
      const engine = await started;
      const run = (name, ...args) => callEngine(engine, name, ...args);
      // The file stays where the browser keeps it: the engine reads it a slice at a time.
      const file = job.data;
      const reader = new FileReaderSync();
      let shown = 0;
      engine.tembrisFile = {
        read(offset, into) {
          const count = Math.min(into.length, file.size - offset);
          if (count <= 0) return 0;
          into.set(new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + count))));
          return count;
        },
        // Each buffer is the worker's own copy: it goes to the page, not copied again.
        write(bytes) {
          self.postMessage({ part: bytes.buffer }, [bytes.buffer]);
        },
        progress(done) {
          if (done - shown < file.size / 100 && done < file.size) return;
          shown = done;
          self.postMessage({ progress: file.size > 0 ? Math.min(done / file.size, 1) : 1 });
        },
      };
      try {
        if (job.kind === "attack") {
          if (job.key === null) run("make_keys", job.groups, job.phrase);
          run("attack_key", job.key === null ? "" : job.keyName, job.key || new Uint8Array(0));
          run("attack_stream", job.name, file.size);
        } else {
          run("make_keys", job.groups, job.phrase);
          if (job.kind === "encrypt") {
            run("encrypt_stream", file.size);
          } else {
            run("decrypt_stream", job.name, file.size);
          }
        }
      } finally {
        engine.tembrisFile = null;
      }
      // Only now, the trailer agreeing, may the page offer what it was given.
      self.postMessage({ done: true });
    } catch (e) {
      self.postMessage({ failed: e.message });
    }
  };
}

let workerUrl = null;

// The blob: URL of the worker's script: the engine, the calls and the worker's own part.
function workerScript() {
  if (!workerUrl) {
    const source = [$("engine-script").textContent, engineBytes.toString(),
      callEngine.toString(), `(${workerMain.toString()})();`].join("\n");
    workerUrl = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
  }
  return workerUrl;
}

// ---- Jobs -----------------------------------------------------------------------------

// One task's jobs, one at a time: its worker (kept for the next job, made again after a
// Cancel), its bar and Cancel, and the controls that start a job, which wait while one runs.
// A job's answer is {done: Blob}, {failed: message}, {cancelled: true} or {dropped: true}
// (what it belonged to went: a new key set).
class Job {
  constructor(task, verb, input, controls) {
    this.task = task;
    this.verb = verb;  // "Encrypting": what the task's line says while a job runs
    this.input = input;  // the id of the task's file input, emptied after each job
    this.controls = [input, ...controls];  // ids of the controls that wait while a job runs
    this.box = $(task + "-job");
    this.label = $(task + "-job-label");
    this.bar = $(task + "-job-progress");
    this.worker = null;
    this.running = null;  // {name, parts, finish, ended}
    this.idle = 0;  // the timer that ends an idle worker
    $(task + "-job-cancel").addEventListener("click", () => this.stop(false));
  }

  get busy() {
    return this.running !== null;
  }

  // Runs `request` (kind, data, name and the key) in the worker once the job before it has
  // ended.
  async run(request) {
    while (this.running) await this.running.ended;
    clearTimeout(this.idle);
    let finish;
    const ended = new Promise((resolve) => {
      finish = resolve;
    });
    // The file's name as the page shows it, asked of the engine once for the job rather than
    // at every progress event.
    this.running = {
      name: shownNames(request.name),
      parts: [], waiting: 0, output: new Blob([]), size: 0, finish, ended,
      // A file on disk costs the worker nothing once read; bytes the page holds (a file it
      // made) stay held by the worker's copy of their handle until the worker ends.
      held: !(request.data instanceof File),
    };
    this.show(0);
    const fresh = !this.worker;
    if (fresh) {
      this.worker = new Worker(workerScript());
      this.worker.onmessage = (message) => this.heard(message.data);
      this.worker.onerror = (event) => {
        event.preventDefault();
        this.forget();
        this.end({ failed: "the worker stopped: " + (event.message || "out of memory?") });
      };
    }
    this.worker.postMessage(fresh ? { ...request, wasm: page.wasm } : request);
    return ended;
  }

  heard(m) {
    const job = this.running;
    if (!job) return;
    if (m.part !== undefined) {
      job.parts.push(m.part);
      job.waiting += m.part.byteLength;
      // The output goes to the browser's store a few buffers at a time, so that the page
      // never holds more than those few of it.
      if (job.waiting >= handOver && !this.handOver(job)) return;
    } else if (m.progress !== undefined) {
      this.show(m.progress);
    } else if (m.done) {
      if (this.handOver(job)) this.end({ done: job.output });
    } else {
      this.end(m);
    }
  }

  // False, the job ended, when the browser refuses to take the output.
  handOver(job) {
    try {
      job.output = new Blob([job.output, ...job.parts], { type: "application/octet-stream" });
    } catch (e) {
      const size = job.size + job.waiting;
      this.forget();
      this.end({ unheld: size });
      return false;
    }
    job.size += job.waiting;
    job.parts = [];
    job.waiting = 0;
    return true;
  }

  show(progress) {
    const name = this.running.name;
    this.bar.value = progress;
    this.label.textContent = `${this.verb} ${name}: ${Math.floor(progress * 100)} %`;
    $(this.task + "-job-cancel").setAttribute("aria-label",
      `Cancel ${this.verb.toLowerCase()} ${name}`);
    if (this.box.hidden) {
      this.box.hidden = false;
      this.box.scrollIntoView({ block: "nearest" });
      for (const id of this.controls) $(id).disabled = true;
    }
  }

  // Ends the job that runs now, if any: its worker and all it holds go at once.
  stop(dropped) {
    if (!this.running) return;
    this.forget();
    this.end(dropped ? { dropped: true } : { cancelled: true });
  }

  forget() {
    this.worker?.terminate();
    this.worker = null;
  }

  end(answer) {
    const job = this.running;
    this.running = null;
    if (job.held) this.forget();
    // A worker left idle ends after a while: what it read goes with it, at once, instead of
    // when a collection happens to run in it.
    clearTimeout(this.idle);
    if (this.worker) this.idle = setTimeout(() => this.forget(), idleWorker);
    job.parts = [];
    job.output = null;
    this.box.hidden = true;
    this.bar.value = 0;
    for (const id of this.controls) {
      $(id).disabled = id in enabledWhen ? !enabledWhen[id]() : false;
    }
    // The same file may be chosen again.
    $(this.input).value = "";
    job.finish(answer);
  }
}

// How long a task's worker waits for the task's next job, in milliseconds.
const idleWorker = 3000;

// How much of a job's output the page gathers before it hands it to the browser's store.
const handOver = 16 << 20;

// Controls that a job's end gives back only when what they work on is there.
const enabledWhen = {
  "decrypt-last": () => page.lastEncrypted !== null,
  "attack-last": () => page.lastEncrypted !== null,
};

// A job on `data`: bytes already in the page are worked on at once when small, anything
// else (a chosen file) in the task's worker. Resolves as Job.run does.
async function fileJob(kind, data, name) {
  if (data instanceof Uint8Array && data.length <= inPageLimit) {
    try {
      if (kind === "encrypt") return { done: call("encrypt", data) };
      if (kind === "decrypt") return { done: call("decrypt", name, data) };
      return { done: call("attack_file", name, data) };
    } catch (e) {
      return { failed: e.message };
    }
  }
  const blob = data instanceof Uint8Array ? new Blob([data]) : data;
  if (blob.size > fileLimit) {
    return {
      failed: `${name} is ${plural(blob.size, "byte")}, more than the 512 MiB ` +
        `(${plural(fileLimit, "byte")}) a file may have in this page`,
    };
  }
  return page.jobs[kind].run({
    kind, data: blob, name, groups: page.groups, phrase: page.phrase,
    key: page.attackKey, keyName: "key.pub",
  });
}

// ---- Downloads ------------------------------------------------------------------------

function base64(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

function fromBase64(text) {
  try {
    // A "+" left unencoded in a fragment reads as a space.
    return Uint8Array.from(atob(text.replace(/ /g, "+")), (c) => c.charCodeAt(0));
  } catch (e) {
    return new Uint8Array(0);
  }
}

// A link that downloads `bytes` as `name`; the previous object URL of the link is released.
function offerDownload(link, bytes, name) {
  withdrawDownload(link);
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.dataset.url = url;
  link.href = url;
  link.download = name;
  if (page.testHook) link.dataset.base64 = base64(bytes);
}

// A link no longer offered lets go of its bytes at once: its URL (the only hold on them)
// is revoked.
function withdrawDownload(link) {
  if (link.dataset.url) URL.revokeObjectURL(link.dataset.url);
  delete link.dataset.url;
  delete link.dataset.base64;
  link.href = "#";
  link.parentElement.hidden = true;
}

// ---- Results --------------------------------------------------------------------------

// A result a task offers: its status line, the plaintext shown (when it is text) and its
// link. `shown` counts what it has shown, so that an offer overtaken by a newer one (or by
// a new key set) while the browser reads its bytes back offers nothing.
class Result {
  constructor(status, link, text) {
    this.status = status;
    this.link = link;
    this.text = text;
    this.shown = 0;
  }

  clear() {
    ++this.shown;
    setStatus(this.status, "");
    if (this.text) {
      $(this.text).textContent = "";
      $(this.text).hidden = true;
    }
    withdrawDownload($(this.link));
  }

  say(text, failed) {
    setStatus(this.status, text, failed);
  }

  // Offers `data` (bytes or a Blob) as `fileName` and only then says `said`: the browser
  // holds the bytes and has read them back. Returns false, having said why, when it cannot
  // hold them; `failure` begins that line ("Not decrypted"), `name` is the job's file.
  async offer(data, fileName, said, failure, name) {
    const shown = ++this.shown;
    const size = sizeOf(data);
    const link = $(this.link);
    const current = () => shown === this.shown;
    try {
      const blob = data instanceof Blob ? data : new Blob([data], { type: "application/octet-stream" });
      data = null;
      await readBack(blob);
      if (this.text && current()) await showPlain($(this.text), blob);
      const whole = page.testHook && current() ? base64(new Uint8Array(await blob.arrayBuffer())) : null;
      if (!current()) return false;
      withdrawDownload(link);
      const url = URL.createObjectURL(blob);
      link.dataset.url = url;
      link.href = url;
      link.download = fileName;
      if (whole !== null) link.dataset.base64 = whole;
    } catch (e) {
      if (!current()) return false;
      this.unheld(failure, name, size);
      return false;
    }
    link.textContent = "Download " + shownNames(fileName);
    link.parentElement.hidden = false;
    this.say(said);
    return true;
  }

  unheld(failure, name, size) {
    this.clear();
    this.say(`${failure}: the browser could not hold the result of ${name} ` +
      `(${plural(size, "byte")}); close other tabs or try a smaller file.`, true);
  }
}

// The result's bytes read back from where the browser put them: a store that refused them
// fails here, before anything is offered. `page.refuseResults` (set by a test) fails it the
// way a full store does.
async function readBack(blob) {
  if (page.refuseResults) throw new DOMException("The result was refused.", "NotReadableError");
  await blob.slice(Math.max(blob.size - 1, 0)).arrayBuffer();
}

// ---- The tasks ------------------------------------------------------------------------

const tasks = ["key-set", "worked", "files", "attacking"];

// Opens the task `id` and closes the others; focus follows when asked (the keyboard).
function openTask(id, focus) {
  if (!tasks.includes(id)) return;
  // A stepper left keeps its step, but does not play on unseen.
  for (const stepper of Object.values(steppers)) stepper.pause();
  for (const task of tasks) {
    const tab = $("tab-" + task);
    const open = task === id;
    tab.setAttribute("aria-selected", String(open));
    tab.tabIndex = open ? 0 : -1;
    $(task).hidden = !open;
  }
  steppers[id]?.bringLitIntoView();
  if (focus) $("tab-" + id).focus();
}

function setUpTasks() {
  for (const task of tasks) {
    $("tab-" + task).addEventListener("click", () => openTask(task, false));
    $("tab-" + task).addEventListener("keydown", (event) => {
      const at = tasks.indexOf(task);
      const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: tasks.length - 1 }[event.key];
      if (to === undefined) return;
      event.preventDefault();
      openTask(tasks[(to + tasks.length) % tasks.length], true);
    });
  }
}

// ---- What belongs to a key set, a file, a phrase --------------------------------------

const results = {
  text: new Result("text-status", "text-encrypted-link"),
  encrypted: new Result("encrypt-status", "encrypted-link"),
  decrypted: new Result("decrypt-status", "decrypted-link", "decrypted-text"),
  attacked: new Result("attack-status", "attacked-link", "attacked-text"),
};

// The framed file just encrypted goes with the result that offered it.
function clearEncryption(result) {
  result.clear();
  if (page.lastEncrypted?.result === result) {
    page.lastEncrypted = null;
    $("decrypt-last").disabled = true;
    $("attack-last").disabled = true;
  }
}

// Everything made from the old key set goes: its jobs, pictures, files and messages.
function clearKeySet() {
  for (const job of Object.values(page.jobs)) job.stop(true);
  page.groups = 0;
  page.phrase = "";
  $("key-set-pictures").textContent = "";
  $("worked-block").textContent = "";
  $("attack-view").textContent = "";
  for (const stepper of Object.values(steppers)) stepper.clear();
  setStatus("key-status", "");
  setStatus("worked-status", "");
  withdrawDownload($("public-key-link"));
  $("key-set-empty").hidden = false;
  $("worked-empty").hidden = false;
  clearEncryption(results.text);
  clearEncryption(results.encrypted);
  results.decrypted.clear();
  results.attacked.clear();
  if ($("attack-own").checked) {
    page.attackGroups = 0;
    setStatus("attack-key-status", "");
  }
  for (const id of ["plain-file", "cipher-file", "attack-file"]) $(id).value = "";
}

// ---- Boxes that scroll ---------------------------------------------------------------

// A picture, a table or a text wider (or taller) than its place scrolls in its own box.
// Such a box is a named region the keyboard can reach (its arrow keys scroll it), with a
// scroll bar always drawn and a line above it that says there is more; a box that fits is
// left as it is. Sizes change with the window and as pictures are opened, so each box is
// looked at again whenever its size changes.
const scrollWatcher = new ResizeObserver((entries) => {
  for (const entry of entries) markScrollBox(entry.target);
});

function watchScrollBoxes(container) {
  for (const box of container.querySelectorAll("figure, table, pre")) watchScrollBox(box);
}

function watchScrollBox(box) {
  const overflow = getComputedStyle(box).overflowX;
  if (overflow !== "auto" && overflow !== "scroll" && box.tagName !== "PRE") return;
  scrollWatcher.observe(box);
}

const boxNames = { "decrypted-text": "The decrypted text", "attacked-text": "The recovered text" };

// What a box holds, for its name: its caption, the name of the picture it opens from, or
// the heading before it.
function boxName(box) {
  const caption = box.querySelector(":scope > figcaption, :scope > caption");
  const summary = box.closest("details")?.querySelector("summary");
  let heading = box.previousElementSibling;
  while (heading && !/^H[2-4]$/.test(heading.tagName)) heading = heading.previousElementSibling;
  if (box.id in boxNames) return boxNames[box.id];
  const text = (caption || summary || heading)?.textContent.trim() || "A wide table";
  return text.replace(/\s+/g, " ").slice(0, 80);
}

function markScrollBox(box) {
  const scrolls = box.scrollWidth > box.clientWidth + 1 || box.scrollHeight > box.clientHeight + 1;
  let more = box.previousElementSibling?.classList.contains("more")
    ? box.previousElementSibling : null;
  if (!scrolls) {
    if (!box.classList.contains("scrolls")) return;
    box.classList.remove("scrolls");
    box.removeAttribute("tabindex");
    box.removeAttribute("role");
    box.removeAttribute("aria-label");
    if (more) more.hidden = true;
    return;
  }
  const sideways = box.scrollWidth > box.clientWidth + 1;
  const said = sideways ? "more to the right, scroll sideways →" : "more below, scroll down ↓";
  if (!more) {
    more = document.createElement("span");
    more.className = "more";
    more.setAttribute("aria-hidden", "true");
    box.before(more);
  }
  more.textContent = said;
  more.hidden = false;
  box.classList.add("scrolls");
  box.tabIndex = 0;
  if (box.tagName !== "FIGURE") box.setAttribute("role", "region");
  box.setAttribute("aria-label", `${boxName(box)} (${sideways ? "scrolls sideways" : "scrolls"})`);
}

// ---- The lesson's steppers ------------------------------------------------------------

// One stepper: the stages of key generation, the worked block's steps or the attack's.
// Everything it shows comes from the engine: the count, each step's section (its sentence,
// its pictures, the rows and columns it lights) and the matrix it lights, drawn once. The
// page only moves between steps and shows the lights the step names.
class Stepper {
  // `unit` is "stage" or "step"; `source` gives {count, step(n), lit()} for the key set
  // shown now, or null when there is nothing to step through.
  constructor(id, view, unit, source) {
    this.root = $(id);
    this.view = view;  // the task it is in, as view= names it
    this.unit = unit;
    this.source = source;
    this.count = 0;
    this.at = 0;
    this.playing = 0;  // the timer of Play
    this.litNow = [];  // the lights of the step shown, that are on
    this.litFrame = 0;
    this.scrolled = -Infinity;  // when its lights were last scrolled to
    const Unit = unit[0].toUpperCase() + unit.slice(1);
    const bar = document.createElement("div");
    bar.className = "stepper-bar";
    const controls = document.createElement("div");
    controls.className = "stepper-controls";
    controls.setAttribute("role", "group");
    controls.setAttribute("aria-label", `${this.root.querySelector("h3").textContent}: controls`);
    this.buttons = {};
    const moves = [["first", "First", `First ${unit}`], ["previous", "Previous", `Previous ${unit}`],
      ["next", "Next", `Next ${unit}`], ["last", "Last", `Last ${unit}`],
      ["play", "Play", `Play, one ${unit} a second`], ["pause", "Pause", "Pause"]];
    for (const [move, text, name] of moves) {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = text;
      b.setAttribute("aria-label", name);
      b.id = `${id}-${move}`;
      b.dataset.move = move;
      b.addEventListener("click", () => this.press(move));
      controls.append(b);
      this.buttons[move] = b;
    }
    this.slider = document.createElement("input");
    this.slider.type = "range";
    this.slider.id = id + "-slider";
    this.slider.min = "1";
    this.slider.step = "1";
    this.slider.setAttribute("aria-label", Unit);
    this.slider.addEventListener("input", () => {
      this.pause();
      this.go(Number(this.slider.value));
    });
    const link = document.createElement("button");
    link.type = "button";
    link.id = id + "-link";
    link.textContent = `Link to this ${unit}`;
    link.addEventListener("click", () => this.copyLink());
    controls.append(this.slider, link);
    // ←/→, Home and End move the stepper while its controls have the focus; the slider
    // moves by them itself.
    controls.addEventListener("keydown", (event) => {
      if (event.target === this.slider) return;
      const to = { ArrowLeft: this.at - 1, ArrowRight: this.at + 1, Home: 1, End: this.count }[event.key];
      if (to === undefined) return;
      event.preventDefault();
      this.go(to);
    });
    this.sentence = document.createElement("p");
    this.sentence.className = "stepper-sentence";
    this.sentence.setAttribute("aria-live", "polite");
    this.sentence.setAttribute("aria-atomic", "true");
    this.linkStatus = document.createElement("p");
    this.linkStatus.className = "stepper-link";
    this.linkStatus.setAttribute("role", "status");
    bar.append(controls, this.sentence, this.linkStatus);
    this.box = document.createElement("div");
    this.box.className = "stepper-pictures";
    this.box.id = id + "-pictures";
    boxNames[this.box.id] = `${this.root.querySelector("h3").textContent}: the pictures`;
    this.lit = document.createElement("div");
    this.shown = document.createElement("div");
    this.box.append(this.shown, this.lit);
    this.root.append(bar, this.box);
    watchScrollBox(this.box);
  }

  // A new key set, block or public key: the stepper starts again at its first step.
  restart() {
    this.pause();
    this.clear();
    const source = this.source();
    if (!source || source.count <= 0) return;
    this.count = source.count;
    this.step = source.step;
    try {
      this.lit.innerHTML = source.lit ? asText(source.lit()) : "";
    } catch (e) {
      return;
    }
    watchScrollBoxes(this.lit);
    this.slider.max = String(this.count);
    this.root.hidden = false;
    this.go(1);
  }

  clear() {
    this.pause();
    this.forgetShown();
    for (const figure of this.lit.querySelectorAll("figure")) scrollWatcher.unobserve(figure);
    this.lit.textContent = "";
    this.count = 0;
    this.at = 0;
    this.sentence.textContent = "";
    this.linkStatus.textContent = "";
    this.root.hidden = true;
  }

  forgetShown() {
    for (const figure of this.shown.querySelectorAll("figure")) scrollWatcher.unobserve(figure);
    this.shown.textContent = "";
  }

  // Any control but Play stops Play: the step then is the one chosen.
  press(move) {
    if (move === "play") return this.play();
    this.pause();
    if (move === "pause") return undefined;
    const to = { first: 1, previous: this.at - 1, next: this.at + 1, last: this.count }[move];
    return this.go(to);
  }

  // Shows step `n` (kept within 1 ... count): its section, its sentence read out, its lights.
  go(n) {
    if (!this.count) return;
    const to = Math.min(Math.max(Math.round(n) || 1, 1), this.count);
    let html;
    try {
      html = asText(this.step(to));
    } catch (e) {
      this.sentence.textContent = e.message + ".";
      return;
    }
    this.at = to;
    this.forgetShown();
    this.shown.innerHTML = html;
    const section = this.shown.querySelector(".lesson-step");
    // The sentence stands above the pictures, where the live region reads it.
    const said = section.querySelector(".step-sentence");
    this.sentence.textContent = said ? said.textContent : "";
    said?.remove();
    this.slider.value = String(to);
    this.slider.setAttribute("aria-valuetext", `${this.unit} ${to} of ${this.count}`);
    this.linkStatus.textContent = "";
    this.light(section);
    watchScrollBoxes(this.shown);
  }

  // The lights the step names, in the matrix it names; the others are hidden.
  light(section) {
    const name = section.dataset.lightMatrix;
    const rows = new Set((section.dataset.lightRows || "").split(" ").filter(Boolean));
    const columns = new Set((section.dataset.lightColumns || "").split(" ").filter(Boolean));
    const lit = [];
    for (const figure of this.lit.querySelectorAll("figure[data-lit-matrix]")) {
      const here = figure.dataset.litMatrix === name;
      figure.hidden = !here;
      for (const rect of figure.querySelectorAll("rect.light")) {
        const on = here && (rows.has(rect.dataset.lightRow) || columns.has(rect.dataset.lightColumn));
        rect.setAttribute("visibility", on ? "visible" : "hidden");
        if (on) lit.push(rect);
      }
    }
    this.litNow = lit;
    this.bringLitIntoView();
  }

  // Once the step is laid out, and only for the step shown then; a stepper in a task not
  // open is brought to its lights when the task opens.
  bringLitIntoView() {
    if (this.litFrame) return;
    this.litFrame = requestAnimationFrame(() => requestAnimationFrame(() => {
      this.litFrame = 0;
      if (this.litNow.length && this.litNow[0].getClientRects().length) this.showLit(this.litNow);
    }));
  }

  // The lit rows (and columns) scrolled into view in the boxes that hold them, the page
  // itself left where it is.
  showLit(lit) {
    const rows = lit.filter((r) => r.dataset.lightRow !== undefined);
    const columns = lit.filter((r) => r.dataset.lightColumn !== undefined);
    const span = (rects, from, to) => {
      const boxes = rects.map((r) => r.getBoundingClientRect());
      return [Math.min(...boxes.map((b) => b[from])), Math.max(...boxes.map((b) => b[to]))];
    };
    // A box still gliding to the last step's lights is sent to these at once: steps taken
    // quickly are followed without a glide, and under reduced motion nothing glides.
    const now = performance.now();
    const gliding = now - this.scrolled < 700;
    const smooth = !gliding && !matchMedia("(prefers-reduced-motion: reduce)").matches;
    for (let e = lit[0].closest("figure"); e && e !== this.root; e = e.parentElement) {
      const place = e.getBoundingClientRect();
      const moves = {};
      if (rows.length && e.scrollHeight > e.clientHeight + 1) {
        const [top, bottom] = span(rows, "top", "bottom");
        if (gliding || top < place.top || bottom > place.top + e.clientHeight) {
          moves.top = e.scrollTop + top - place.top - (e.clientHeight - (bottom - top)) / 2;
        }
      }
      if (columns.length && e.scrollWidth > e.clientWidth + 1) {
        const [left, right] = span(columns, "left", "right");
        if (gliding || left < place.left || right > place.left + e.clientWidth) {
          moves.left = e.scrollLeft + left - place.left - (e.clientWidth - (right - left)) / 2;
        }
      }
      if (Object.keys(moves).length) {
        e.scrollTo({ ...moves, behavior: smooth ? "smooth" : "auto" });
        this.scrolled = now;
      }
    }
  }

  // One step a second from the step shown (from the first when at the last), until the
  // last, Pause, or any key. Play and Pause stay where they are, so that the focus does too.
  play() {
    if (this.playing || !this.count) return;
    if (this.at >= this.count) this.go(1);
    this.playing = setInterval(() => {
      this.go(this.at + 1);
      if (this.at >= this.count) this.pause();
    }, 1000);
    document.addEventListener("keydown", this.stopByKey, true);
    this.root.dataset.playing = "true";
  }

  stopByKey = () => this.pause();

  pause() {
    if (!this.playing) return;
    clearInterval(this.playing);
    this.playing = 0;
    document.removeEventListener("keydown", this.stopByKey, true);
    delete this.root.dataset.playing;
  }

  // A link that opens the page at this step: the count, the phrase (it is in the link),
  // the block, the public-key file attacked, the task and the step.
  link() {
    const fields = new URLSearchParams();
    fields.set("groups", String(page.groups));
    fields.set("phrase", page.phrase);
    const block = $("block").value.trim();
    if (block) fields.set("block", block);
    if (this.view === "attacking" && page.attackKey) fields.set("pub", base64(page.attackKey));
    fields.set("view", this.view);
    fields.set("step", String(this.at));
    return location.href.replace(/#.*$/, "") + "#" + fields.toString();
  }

  // The link copied, or, where the browser grants no clipboard, shown in a field, selected,
  // to be copied by hand; either way the line says that it holds the phrase.
  copyLink() {
    const link = this.link();
    const step = `${this.unit} ${this.at}`;
    this.linkStatus.textContent = "";
    this.linkStatus.dataset.link = link;
    const byHand = () => {
      const field = document.createElement("input");
      field.type = "text";
      field.readOnly = true;
      field.id = this.root.id + "-link-text";
      field.value = link;
      field.setAttribute("aria-label", `The link to ${step}`);
      this.linkStatus.textContent = `The link to ${step}, to copy; it holds the key phrase: `;
      this.linkStatus.append(field);
      field.select();
      field.focus();
    };
    const copied = navigator.clipboard?.writeText(link);
    if (!copied) {
      byHand();
      return;
    }
    copied.then(() => {
      this.linkStatus.textContent = `The link to ${step} is copied; it holds the key phrase.`;
    }, byHand);
  }
}

// The three steppers, fed by the engine alone.
const steppers = {
  "key-set": new Stepper("key-stepper", "key-set", "stage", () => page.groups ? {
    count: page.engine._tembris_key_stage_count(),
    step: (n) => call("key_stage", n),
  } : null),
  worked: new Stepper("block-stepper", "worked", "step", () => {
    if (!page.groups) return null;
    const hex = $("block").value.trim();
    return {
      count: page.engine._tembris_block_step_count(),
      step: (n) => call("block_step", hex, n),
      lit: () => call("block_lit_matrices"),
    };
  }),
  attacking: new Stepper("attack-stepper", "attacking", "step", () => {
    if (!page.attackGroups) return null;
    const hex = $("block").value.trim();
    return {
      count: page.engine._tembris_attack_step_count(),
      step: (n) => call("attack_step", hex, n),
      lit: () => call("attack_lit_matrix"),
    };
  }),
};

// ---- The key set and the worked block -------------------------------------------------

// The phrase as the command line's --phrase-file takes it: its first line, without the
// line end (LF or CR LF).
function firstLine(text) {
  const end = text.indexOf("\n");
  if (end < 0) return text;
  const line = text.slice(0, end);
  return line.endsWith("\r") ? line.slice(0, -1) : line;
}

// The key set's figures, each listed by its caption and opened on a click.
function listPictures(container) {
  for (const figure of [...container.querySelectorAll("figure")]) {
    const caption = figure.querySelector("figcaption");
    const item = document.createElement("details");
    item.className = "picture";
    const summary = document.createElement("summary");
    if (caption) summary.append(...caption.childNodes);
    caption?.remove();
    figure.replaceWith(item);
    item.append(summary, figure);
  }
}

function makeKeys() {
  const groups = Number($("groups").value);
  const phrase = firstLine($("phrase").value);
  clearKeySet();
  let elapsed;
  let runs = 1;
  try {
    let started = performance.now();
    call("make_keys", groups, phrase);
    elapsed = performance.now() - started;
    // The browser's clock may step in tenths of a millisecond, longer than a generation
    // can take: then the same key set is made again for about 50 ms, and the mean shown.
    if (elapsed < 2) {
      started = performance.now();
      runs = 0;
      do {
        call("make_keys", groups, phrase);
        ++runs;
        elapsed = performance.now() - started;
      } while (elapsed < 50 && runs < 200);
      elapsed /= runs;
    }
  } catch (e) {
    setStatus("key-status", "No key set: " + e.message + ".", true);
    return false;
  }
  page.groups = groups;
  page.phrase = phrase;
  const bits = page.engine._tembris_block_bits(groups);
  const took = elapsed > 0
    ? `in ${elapsed.toFixed(3)} ms` + (runs > 1 ? ` (the mean of ${runs} generations)` : "")
    : "faster than this browser's clock can tell";
  // As the command line warns: the rest of a long phrase never reaches the key set.
  const kept = page.engine._tembris_phrase_bytes_kept();
  const cut = new TextEncoder().encode(phrase).length > kept
    ? ` Warning: only the first ${kept} bytes of the key phrase count.`
    : "";
  setStatus("key-status",
    `Key set of ${groups} ${groups === 1 ? "group" : "groups"} (${bits}-bit blocks) made ` +
    `${took}.${cut}`);
  $("key-status").dataset.keygenMs = elapsed.toFixed(3);
  $("key-set-pictures").innerHTML = asText(call("key_set"));
  // The section's own heading is the task's.
  $("key-set-pictures").querySelector("h2")?.remove();
  listPictures($("key-set-pictures"));
  watchScrollBoxes($("key-set-pictures"));
  steppers["key-set"].restart();
  $("key-set-empty").hidden = true;
  for (const e of document.querySelectorAll(".groups-value")) e.textContent = String(groups);
  offerDownload($("public-key-link"), call("public_key_file"), `tembris-g${groups}.pub`);
  $("public-key-download").hidden = false;
  showWorkedBlock();
  if ($("attack-own").checked) chooseAttackKey(null, "");
  return true;
}

function showWorkedBlock() {
  const hex = $("block").value.trim();
  $("worked-block").textContent = "";
  $("worked-empty").hidden = true;
  try {
    $("worked-block").innerHTML = asText(call("worked_block", hex));
    watchScrollBoxes($("worked-block"));
    setStatus("worked-status", "");
    steppers.worked.restart();
  } catch (e) {
    steppers.worked.clear();
    setStatus("worked-status", "No worked block: " + e.message + ".", true);
  }
}

// ---- Files --------------------------------------------------------------------------

const sizeOf = (data) => (data instanceof Uint8Array ? data.length : data.size);

// A count as the page writes it, its thousands grouped: "1,048,577 bytes".
const plural = (n, word) => `${n.toLocaleString("en-US")} ${word}${n === 1 ? "" : "s"}`;

// A plaintext (bytes or a Blob) shown in the page when it is text, its first 64 KiB at most;
// its bytes are downloadable either way.
async function showPlain(pre, data) {
  const size = sizeOf(data);
  const shown = data instanceof Blob
    ? new Uint8Array(await data.slice(0, 65536).arrayBuffer())
    : data.subarray(0, 65536);
  let text = null;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(shown);
  } catch (e) {
    text = size > shown.length ? new TextDecoder().decode(shown) : null;
  }
  if (text !== null && !/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/.test(text)) {
    pre.textContent = size > shown.length ? text + "\n…" : text;
    pre.hidden = false;
    markScrollBox(pre);
  } else {
    pre.textContent = "";
    pre.hidden = true;
  }
}

// The name of the plaintext a framed file `name` gives back.
function plainName(name) {
  return name.endsWith(".tbr") && name.length > 4 ? name.slice(0, -4) : name + ".out";
}

// A job's answer that is not a result, said on the result's line; true when it is one.
function answered(result, answer, name, verb, failure) {
  if (answer.dropped) return false;
  if (answer.cancelled) {
    result.say(`${name}: cancelled, nothing ${verb}.`, true);
    return false;
  }
  if (answer.unheld !== undefined) {
    result.unheld(failure, name, answer.unheld);
    return false;
  }
  if (answer.failed !== undefined) {
    result.say(failure + ": " + answer.failed + ".", true);
    return false;
  }
  return true;
}

// Encrypts `data` as `name`: a typed text into its own result, a file into the file's.
async function encryptData(data, name, typed) {
  const result = typed ? results.text : results.encrypted;
  clearEncryption(result);
  if (!page.groups) {
    result.say("Make a key set first.", true);
    return;
  }
  const groups = page.groups;
  const answer = await fileJob("encrypt", data, name);
  if (!answered(result, answer, name, "encrypted", "Not encrypted")) return;
  const file = answer.done;
  const said = `${name}: ${plural(sizeOf(data), "byte")} encrypted into a framed file of ` +
    `${plural(sizeOf(file), "byte")} (${plural(groups, "group")}).`;
  if (!(await result.offer(file, name + ".tbr", said, "Not encrypted", name))) return;
  page.lastEncrypted = { data: file, name: name + ".tbr", result };
  for (const id of ["decrypt-last", "attack-last"]) {
    $(id).disabled = page.jobs[id === "decrypt-last" ? "decrypt" : "attack"].busy;
  }
}

async function decryptData(data, name) {
  const result = results.decrypted;
  result.clear();
  if (!page.groups) {
    result.say("Make a key set first.", true);
    return;
  }
  const answer = await fileJob("decrypt", data, name);
  if (!answered(result, answer, name, "decrypted", "Not decrypted")) return;
  const plain = answer.done;
  await result.offer(plain, plainName(name), `${name}: decrypted, ` +
    `${plural(sizeOf(plain), "byte")}, its length and CRC-32 checked.`, "Not decrypted", name);
}

// The public key the attack works on: the key set's, or the chosen file's.
function chooseAttackKey(bytes, name) {
  page.jobs.attack.stop(true);
  page.attackGroups = 0;
  page.attackKey = null;
  $("attack-view").textContent = "";
  steppers.attacking.clear();
  results.attacked.clear();
  try {
    page.attackGroups = Number(asText(
      bytes !== null ? call("attack_key", name, bytes)
                     : call("attack_key", "", new Uint8Array(0))));
  } catch (e) {
    setStatus("attack-key-status", "No attack: " + e.message + ".", true);
    return false;
  }
  page.attackKey = bytes;
  setStatus("attack-key-status",
    `Attacking ${bytes !== null ? name : "the key set's public key"} ` +
    `(${plural(page.attackGroups, "group")}): its row groups peel in a chain, found from ` +
    "public_key_K alone.");
  showAttackView();
  steppers.attacking.restart();
  return true;
}

// "A public-key file" chosen before the file: nothing is attacked until it comes.
function waitForAttackKey() {
  page.jobs.attack.stop(true);
  page.attackGroups = 0;
  page.attackKey = null;
  $("attack-view").textContent = "";
  steppers.attacking.clear();
  results.attacked.clear();
  setStatus("attack-key-status",
    "Waiting for a public-key file: choose one above; nothing is attacked until then.");
}

// The section's own heading is the task's: it goes.
function showAttackView() {
  try {
    $("attack-view").innerHTML = asText(call("attack_section", $("block").value.trim()));
  } catch (e) {
    $("attack-view").textContent = "";
  }
  $("attack-view").querySelector("h2")?.remove();
  watchScrollBoxes($("attack-view"));
}

async function attackData(data, name) {
  const result = results.attacked;
  result.clear();
  if (!page.attackGroups) {
    result.say("Choose a public key the attack can use first.", true);
    return;
  }
  const answer = await fileJob("attack", data, name);
  if (!answered(result, answer, name, "recovered", "Not recovered")) return;
  const plain = answer.done;
  await result.offer(plain, plainName(name), `${name}: recovered without the phrase, ` +
    `${plural(sizeOf(plain), "byte")}, its length and CRC-32 checked.`, "Not recovered", name);
}

// Runs `work` on the file chosen in `input`: the file itself, read where it is worked on.
function onFile(input, work) {
  input.addEventListener("change", () => {
    const file = input.files[0];
    if (file) work(file, file.name);
  });
}

// ---- The fragment ---------------------------------------------------------------------

// #groups=N&phrase=URL-ENCODED&block=HEX fills the form and renders at once. The fragment
// is read and taken out of the address bar, so that the phrase is not left there; a new
// one (a second link opened in the same tab) is read the same way.
function takeFragment() {
  if (location.hash.length <= 1) return null;
  const fields = new URLSearchParams(location.hash.slice(1));
  history.replaceState(null, "", location.pathname + location.search);
  return fields;
}

async function applyFragment(fields) {
  page.testHook = fields.get("test") === "1";
  if (fields.has("groups")) $("groups").value = fields.get("groups");
  if (fields.has("phrase")) $("phrase").value = firstLine(fields.get("phrase"));
  if (fields.has("block")) $("block").value = fields.get("block");
  // view=ID: that task opened, for a link or a picture of it.
  const view = fields.get("view");
  if (view) openTask(view, false);
  const groups = fields.get("groups");
  if (groups !== null) {
    try {
      call("check_group_count", groups);
    } catch (e) {
      clearKeySet();
      setStatus("key-status", "No key set: " + e.message + ".", true);
      return;
    }
  }
  if (!fields.has("phrase") || !makeKeys()) return;
  // For links and tests: pub=BASE64, a public-key file, is the one the attack works on;
  // text=URL-ENCODED or plain=BASE64 is encrypted at once, and cipher=BASE64, a framed
  // file, decrypted; with attack=1 the attack recovers either.
  if (fields.has("pub")) {
    $("attack-chosen").checked = true;
    chooseAttackKey(fromBase64(fields.get("pub")), "key.pub");
  } else {
    $("attack-own").checked = true;
  }
  // step=N: the stepper of the task view= opens, at that step.
  if (fields.has("step") && view in steppers) steppers[view].go(Number(fields.get("step")));
  if (fields.has("text")) {
    $("plain-text").value = fields.get("text");
    await encryptData(new TextEncoder().encode(fields.get("text")), "text", true);
  } else if (fields.has("plain")) {
    await encryptData(fromBase64(fields.get("plain")), "file");
  }
  if (fields.get("attack") === "1" && page.lastEncrypted) {
    await attackData(page.lastEncrypted.data, page.lastEncrypted.name);
  }
  if (fields.has("cipher")) {
    const file = fromBase64(fields.get("cipher"));
    await decryptData(file, "file.tbr");
    if (fields.get("attack") === "1") await attackData(file, "file.tbr");
  }
}

async function takeNewFragment() {
  const fields = takeFragment();
  if (!fields) return;
  document.body.dataset.state = "working";
  await applyFragment(fields);
  document.body.dataset.state = "ready";
}

// ---- Start ----------------------------------------------------------------------------

// The counts the engine's key sets can have, each with its block length; the largest
// block is the first choice.
function offerGroupCounts(engine) {
  const select = $("groups");
  const most = engine._tembris_most_groups();
  for (let n = engine._tembris_fewest_groups(); n <= most; ++n) {
    select.add(new Option(`${n} (${engine._tembris_block_bits(n)} bits)`, String(n)));
  }
  select.value = String(most);
}

function start(engine) {
  page.engine = engine;
  offerGroupCounts(engine);
  $("loading").hidden = true;
  page.jobs = {
    encrypt: new Job("encrypt", "Encrypting", "plain-file", []),
    decrypt: new Job("decrypt", "Decrypting", "cipher-file", ["decrypt-last"]),
    attack: new Job("attack", "Recovering", "attack-file",
      ["attack-last", "attack-key-file", "attack-own", "attack-chosen"]),
  };
  setUpTasks();
  for (const id of ["decrypted-text", "attacked-text"]) watchScrollBox($(id));
  $("make-keys").addEventListener("click", makeKeys);
  for (const id of ["phrase", "block"]) {
    $(id).addEventListener("keydown", (event) => {
      if (event.key === "Enter") makeKeys();
    });
  }
  // A key set shown is always the one of the count and phrase in the form.
  for (const id of ["phrase", "groups"]) {
    $(id).addEventListener("input", () => {
      if (!page.groups) return;
      clearKeySet();
      setStatus("key-status", "The count or the phrase changed: make the key set again.");
    });
  }
  $("show-phrase").addEventListener("change", () => {
    $("phrase").classList.toggle("hidden-text", !$("show-phrase").checked);
  });
  $("encrypt-text").addEventListener("click", () =>
    encryptData(new TextEncoder().encode($("plain-text").value), "text", true));
  onFile($("plain-file"), encryptData);
  onFile($("cipher-file"), decryptData);
  onFile($("attack-file"), attackData);
  onFile($("attack-key-file"), async (file, name) => {
    $("attack-chosen").checked = true;
    chooseAttackKey(new Uint8Array(await file.arrayBuffer()), name);
  });
  $("attack-own").addEventListener("change", () => {
    if (page.groups) chooseAttackKey(null, "");
  });
  $("attack-chosen").addEventListener("change", () => {
    const file = $("attack-key-file").files[0];
    if (file) {
      file.arrayBuffer().then((b) => chooseAttackKey(new Uint8Array(b), file.name));
    } else {
      waitForAttackKey();
    }
  });
  $("decrypt-last").addEventListener("click", () => {
    if (page.lastEncrypted) decryptData(page.lastEncrypted.data, page.lastEncrypted.name);
  });
  $("attack-last").addEventListener("click", () => {
    if (page.lastEncrypted) attackData(page.lastEncrypted.data, page.lastEncrypted.name);
  });
  window.addEventListener("hashchange", takeNewFragment);
  $("main").inert = false;
  return takeNewFragment().then(() => {
    document.body.dataset.state = "ready";
  });
}

page.wasm = fromBase64($("engine-wasm").textContent.trim());
createTembrisEngine({
  wasmBinary: page.wasm,
  print: () => {},
  printErr: (text) => console.error(text),
})
  .then(start)
  .catch((e) => {
    $("loading").textContent = "The engine did not start: " + e.message;
    document.body.dataset.state = "failed";
  });
