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
  job: null,  // the worker's job that runs now: {worker, finish}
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
const shown = (text) => (page.engine ? asText(call("shown_name", text)) : text);

function setStatus(id, text, failed) {
  const e = $(id);
  e.textContent = shown(text);
  e.classList.toggle("failure", Boolean(failed));
}

// ---- The worker -----------------------------------------------------------------------

// The worker's own script, set after the engine's in a blob: it starts the engine from the
// bytes it is given, makes the key set again from the count and phrase (or reads the
// public-key file), runs one job and ends. It never runs in the page itself.
function workerMain() {
  self.onmessage = async (message) => {
    const job = message.data;
    try {
      const engine = await createTembrisEngine({
        wasmBinary: job.wasm,
        print: () => {},
        printErr: (text) => console.error(text),
      });
      const run = (name, ...args) => callEngine(engine, name, ...args);
      // The file stays where the browser keeps it: the engine reads it a slice at a time
      // and hands out each buffer it makes, which is held until the job is done.
      const file = job.data;
      const reader = new FileReaderSync();
      const parts = [];
      let shown = 0;
      engine.tembrisFile = {
        read(offset, into) {
          const count = Math.min(into.length, file.size - offset);
          if (count <= 0) return 0;
          into.set(new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + count))));
          return count;
        },
        write(bytes) {
          parts.push(bytes);
        },
        progress(done) {
          if (done - shown < file.size / 100 && done < file.size) return;
          shown = done;
          self.postMessage({ progress: file.size > 0 ? Math.min(done / file.size, 1) : 1 });
        },
      };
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
      // Only now, the trailer agreeing, is the output offered.
      self.postMessage({ done: new Blob(parts, { type: "application/octet-stream" }) });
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

function showJob(label) {
  $("job-label").textContent = label;
  const job = label.replace(/…$/, "");
  $("job-cancel").setAttribute("aria-label", "Cancel " + job[0].toLowerCase() + job.slice(1));
  $("job-progress").removeAttribute("value");
  $("job").hidden = false;
}

// Ends the job that runs now, if any: its worker and all it holds are gone at once. Its
// result is `cancelled`, or `dropped` when what it belonged to went (a new key set).
function stopJob(dropped) {
  if (!page.job) return;
  page.job.worker.terminate();
  const finish = page.job.finish;
  page.job = null;
  $("job").hidden = true;
  finish(dropped ? { dropped: true } : { cancelled: true });
}

// Runs one job in a fresh worker: resolves with {done: bytes}, {failed: message} or
// {cancelled: true}.
function workerJob(job, label) {
  stopJob(true);
  return new Promise((resolve) => {
    const worker = new Worker(workerScript());
    page.job = { worker, finish: resolve };
    showJob(label);
    const end = (answer) => {
      if (!page.job || page.job.worker !== worker) return;
      worker.terminate();
      page.job = null;
      $("job").hidden = true;
      resolve(answer);
    };
    worker.onmessage = (message) => {
      const m = message.data;
      if (m.progress !== undefined) {
        $("job-progress").value = m.progress;
      } else {
        end(m);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      end({ failed: "the worker stopped: " + (event.message || "out of memory?") });
    };
    worker.postMessage({ ...job, wasm: page.wasm });
  });
}

// A job on `data`: bytes already in the page are worked on at once when small, anything
// else (a chosen file) in the worker. Resolves as workerJob does.
async function fileJob(kind, data, name, label) {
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
        `(${fileLimit} bytes) a file may have in this page`,
    };
  }
  return workerJob({
    kind, data: blob, name, groups: page.groups, phrase: page.phrase,
    key: page.attackKey, keyName: "key.pub",
  }, label);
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

// A link that downloads `data` (bytes or a Blob) as `name`; the previous object URL of the
// link is released.
async function offerDownload(link, data, name) {
  withdrawDownload(link);
  const url = URL.createObjectURL(new Blob([data], { type: "application/octet-stream" }));
  link.dataset.url = url;
  link.href = url;
  link.download = name;
  if (page.testHook) {
    link.dataset.base64 =
      base64(data instanceof Blob ? new Uint8Array(await data.arrayBuffer()) : data);
  }
}

function withdrawDownload(link) {
  if (link.dataset.url) URL.revokeObjectURL(link.dataset.url);
  delete link.dataset.url;
  delete link.dataset.base64;
  link.href = "#";
  link.parentElement.hidden = true;
}

// ---- The tasks ------------------------------------------------------------------------

const tasks = ["key-set", "worked", "files", "attacking"];

// Opens the task `id` and closes the others; focus follows when asked (the keyboard).
function openTask(id, focus) {
  if (!tasks.includes(id)) return;
  for (const task of tasks) {
    const tab = $("tab-" + task);
    const open = task === id;
    tab.setAttribute("aria-selected", String(open));
    tab.tabIndex = open ? 0 : -1;
    $(task).hidden = !open;
  }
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

function clearResult(status, text, link) {
  setStatus(status, "");
  if (text) {
    $(text).textContent = "";
    $(text).hidden = true;
  }
  withdrawDownload($(link));
}

function clearEncryption() {
  clearResult("encrypt-status", null, "encrypted-link");
  page.lastEncrypted = null;
  $("decrypt-last").disabled = true;
  $("attack-last").disabled = true;
}
const clearDecryption = () => clearResult("decrypt-status", "decrypted-text", "decrypted-link");
const clearRecovery = () => clearResult("attack-status", "attacked-text", "attacked-link");

// Everything made from the old key set goes: its pictures, its files, its messages.
function clearKeySet() {
  stopJob(true);
  page.groups = 0;
  page.phrase = "";
  $("key-set-pictures").textContent = "";
  $("worked-block").textContent = "";
  $("attack-view").textContent = "";
  setStatus("key-status", "");
  setStatus("worked-status", "");
  withdrawDownload($("public-key-link"));
  $("key-set-empty").hidden = false;
  $("worked-empty").hidden = false;
  clearEncryption();
  clearDecryption();
  clearRecovery();
  if ($("attack-own").checked) {
    page.attackGroups = 0;
    setStatus("attack-key-status", "");
  }
  for (const id of ["plain-file", "cipher-file", "attack-file"]) $(id).value = "";
}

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
    setStatus("worked-status", "");
  } catch (e) {
    setStatus("worked-status", "No worked block: " + e.message + ".", true);
  }
}

// ---- Files --------------------------------------------------------------------------

const sizeOf = (data) => (data instanceof Uint8Array ? data.length : data.size);

const plural = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;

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
  } else {
    pre.textContent = "";
    pre.hidden = true;
  }
}

// The name of the plaintext a framed file `name` gives back.
function plainName(name) {
  return name.endsWith(".tbr") && name.length > 4 ? name.slice(0, -4) : name + ".out";
}

async function encryptData(data, name) {
  clearEncryption();
  if (!page.groups) {
    setStatus("encrypt-status", "Make a key set first.", true);
    return;
  }
  setStatus("encrypt-status", "");
  const groups = page.groups;
  const result = await fileJob("encrypt", data, name, `Encrypting ${name}…`);
  if (result.dropped) return;
  if (result.cancelled) {
    setStatus("encrypt-status", `${name}: cancelled, nothing encrypted.`, true);
    return;
  }
  if (result.failed !== undefined) {
    setStatus("encrypt-status", "Not encrypted: " + result.failed + ".", true);
    return;
  }
  const file = result.done;
  page.lastEncrypted = { data: file, name: name + ".tbr" };
  setStatus("encrypt-status",
    `${name}: ${plural(sizeOf(data), "byte")} encrypted into a framed file of ` +
    `${plural(sizeOf(file), "byte")} (${plural(groups, "group")}).`);
  $("encrypted-link").textContent = "Download " + shown(name + ".tbr");
  await offerDownload($("encrypted-link"), file, name + ".tbr");
  $("encrypted-download").hidden = false;
  $("decrypt-last").disabled = false;
  $("attack-last").disabled = false;
}

async function decryptData(data, name) {
  clearDecryption();
  if (!page.groups) {
    setStatus("decrypt-status", "Make a key set first.", true);
    return;
  }
  const result = await fileJob("decrypt", data, name, `Decrypting ${name}…`);
  if (result.dropped) return;
  if (result.cancelled) {
    setStatus("decrypt-status", `${name}: cancelled, nothing decrypted.`, true);
    return;
  }
  if (result.failed !== undefined) {
    setStatus("decrypt-status", "Not decrypted: " + result.failed + ".", true);
    return;
  }
  const plain = result.done;
  setStatus("decrypt-status", `${name}: decrypted, ${plural(sizeOf(plain), "byte")}, ` +
    "its length and CRC-32 checked.");
  await showPlain($("decrypted-text"), plain);
  $("decrypted-link").textContent = "Download " + shown(plainName(name));
  await offerDownload($("decrypted-link"), plain, plainName(name));
  $("decrypted-download").hidden = false;
}

// The public key the attack works on: the key set's, or the chosen file's.
function chooseAttackKey(bytes, name) {
  page.attackGroups = 0;
  page.attackKey = null;
  $("attack-view").textContent = "";
  clearRecovery();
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
  return true;
}

// The section's own heading is the task's: it goes.
function showAttackView() {
  try {
    $("attack-view").innerHTML = asText(call("attack_section", $("block").value.trim()));
  } catch (e) {
    $("attack-view").textContent = "";
  }
  $("attack-view").querySelector("h2")?.remove();
}

async function attackData(data, name) {
  clearRecovery();
  if (!page.attackGroups) {
    setStatus("attack-status", "Choose a public key the attack can use first.", true);
    return;
  }
  const result = await fileJob("attack", data, name, `Recovering ${name} by the attack…`);
  if (result.dropped) return;
  if (result.cancelled) {
    setStatus("attack-status", `${name}: cancelled, nothing recovered.`, true);
    return;
  }
  if (result.failed !== undefined) {
    setStatus("attack-status", "Not recovered: " + result.failed + ".", true);
    return;
  }
  const plain = result.done;
  setStatus("attack-status", `${name}: recovered without the phrase, ` +
    `${plural(sizeOf(plain), "byte")}, its length and CRC-32 checked.`);
  await showPlain($("attacked-text"), plain);
  $("attacked-link").textContent = "Download " + shown(plainName(name));
  await offerDownload($("attacked-link"), plain, plainName(name));
  $("attacked-download").hidden = false;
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
  if (fields.has("text")) {
    $("plain-text").value = fields.get("text");
    await encryptData(new TextEncoder().encode(fields.get("text")), "text");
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
  $("report-style").textContent = asText(call("report_style"));
  $("loading").hidden = true;
  setUpTasks();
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
    encryptData(new TextEncoder().encode($("plain-text").value), "text"));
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
    if (file) file.arrayBuffer().then((b) => chooseAttackKey(new Uint8Array(b), file.name));
  });
  $("decrypt-last").addEventListener("click", () => {
    if (page.lastEncrypted) decryptData(page.lastEncrypted.data, page.lastEncrypted.name);
  });
  $("attack-last").addEventListener("click", () => {
    if (page.lastEncrypted) attackData(page.lastEncrypted.data, page.lastEncrypted.name);
  });
  $("job-cancel").addEventListener("click", () => stopJob(false));
  window.addEventListener("hashchange", takeNewFragment);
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
