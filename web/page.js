// The page's script: the form, the fragment, and the calls into the engine.
"use strict";

const page = {
  engine: null,
  groups: 0,
  // #...&test=1: every file offered for download is also put in the page, as base64 in
  // the link's data-base64, so that a test reading the rendered page can compare bytes.
  testHook: false,
  attackGroups: 0,
  lastEncrypted: null,  // {bytes, name} of the file the page encrypted last
};

const $ = (id) => document.getElementById(id);

// ---- Calls into the engine ------------------------------------------------------------

// Copies bytes into the engine's memory; the caller frees the pointer.
function engineBytes(bytes) {
  const pointer = page.engine._malloc(Math.max(bytes.length, 1));
  page.engine.HEAPU8.set(bytes, pointer);
  return pointer;
}

// Calls an engine function with numbers, strings (passed as UTF-8) and byte arrays
// (passed as pointer and length). Returns the answer's bytes, or throws the engine's
// one-line error.
function call(name, ...args) {
  const values = [];
  const owned = [];
  for (const a of args) {
    if (typeof a === "number") {
      values.push(a);
    } else if (typeof a === "string") {
      const utf8 = new TextEncoder().encode(a);
      const withEnd = new Uint8Array(utf8.length + 1);
      withEnd.set(utf8);
      const p = engineBytes(withEnd);
      owned.push(p);
      values.push(p);
    } else {
      const p = engineBytes(a);
      owned.push(p);
      values.push(p, a.length);
    }
  }
  let status;
  try {
    status = page.engine["_tembris_" + name](...values);
  } finally {
    for (const p of owned) page.engine._free(p);
  }
  if (status !== 0) {
    throw new Error(page.engine.UTF8ToString(page.engine._tembris_error()));
  }
  const at = page.engine._tembris_answer();
  const size = page.engine._tembris_answer_size();
  return page.engine.HEAPU8.slice(at, at + size);
}

const asText = (bytes) => new TextDecoder().decode(bytes);

function setStatus(id, text, failed) {
  const e = $(id);
  e.textContent = text;
  e.classList.toggle("failure", Boolean(failed));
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
  if (link.dataset.url) URL.revokeObjectURL(link.dataset.url);
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.dataset.url = url;
  link.href = url;
  link.download = name;
  if (page.testHook) link.dataset.base64 = base64(bytes);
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

function makeKeys() {
  const groups = Number($("groups").value);
  const phrase = firstLine($("phrase").value);
  $("key-set").textContent = "";
  $("worked-block").textContent = "";
  $("public-key-download").hidden = true;
  page.groups = 0;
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
  const bits = 24 * groups;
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
  $("key-set").innerHTML = asText(call("key_set"));
  for (const e of document.querySelectorAll(".groups-value")) e.textContent = String(groups);
  offerDownload($("public-key-link"), call("public_key_file"), `tembris-g${groups}.pub`);
  $("public-key-download").hidden = false;
  showWorkedBlock();
  $("decrypt-last").disabled = true;
  $("attack-last").disabled = true;
  page.lastEncrypted = null;
  if ($("attack-own").checked) chooseAttackKey(null, "");
  return true;
}

function showWorkedBlock() {
  const hex = $("block").value.trim();
  $("worked-block").textContent = "";
  try {
    $("worked-block").innerHTML = asText(call("worked_block", hex));
    setStatus("worked-status", "");
  } catch (e) {
    setStatus("worked-status", "No worked block: " + e.message + ".", true);
  }
}

// ---- Files --------------------------------------------------------------------------

const plural = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;

// A plaintext shown in the page when it is text; its bytes are downloadable either way.
function showPlain(pre, bytes) {
  let text = null;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (e) {
    text = null;
  }
  if (text !== null && !/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/.test(text)) {
    pre.textContent = text.length > 65536 ? text.slice(0, 65536) + "\n…" : text;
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

function encryptBytes(bytes, name) {
  $("encrypted-download").hidden = true;
  if (!page.groups) {
    setStatus("encrypt-status", "Make a key set first.", true);
    return;
  }
  let file;
  try {
    file = call("encrypt", bytes);
  } catch (e) {
    setStatus("encrypt-status", "Not encrypted: " + e.message + ".", true);
    return;
  }
  page.lastEncrypted = { bytes: file, name: name + ".tbr" };
  setStatus("encrypt-status",
    `${name}: ${plural(bytes.length, "byte")} encrypted into a framed file of ` +
    `${plural(file.length, "byte")} (${plural(page.groups, "group")}).`);
  $("encrypted-link").textContent = "Download " + name + ".tbr";
  offerDownload($("encrypted-link"), file, name + ".tbr");
  $("encrypted-download").hidden = false;
  $("decrypt-last").disabled = false;
  $("attack-last").disabled = false;
}

function decryptBytes(bytes, name) {
  $("decrypted-download").hidden = true;
  $("decrypted-text").hidden = true;
  if (!page.groups) {
    setStatus("decrypt-status", "Make a key set first.", true);
    return;
  }
  let plain;
  try {
    plain = call("decrypt", name, bytes);
  } catch (e) {
    setStatus("decrypt-status", "Not decrypted: " + e.message + ".", true);
    return;
  }
  setStatus("decrypt-status", `${name}: decrypted, ${plural(plain.length, "byte")}, ` +
    "its length and CRC-32 checked.");
  showPlain($("decrypted-text"), plain);
  $("decrypted-link").textContent = "Download " + plainName(name);
  offerDownload($("decrypted-link"), plain, plainName(name));
  $("decrypted-download").hidden = false;
}

// The public key the attack works on: the key set's, or the chosen file's.
function chooseAttackKey(bytes, name) {
  page.attackGroups = 0;
  $("attack-view").textContent = "";
  $("attack-heading").hidden = false;
  try {
    page.attackGroups = Number(asText(
      bytes !== null ? call("attack_key", name, bytes)
                     : call("attack_key", "", new Uint8Array(0))));
  } catch (e) {
    setStatus("attack-key-status", "No attack: " + e.message + ".", true);
    return false;
  }
  setStatus("attack-key-status",
    `Attacking ${bytes !== null ? name : "the key set's public key"} ` +
    `(${plural(page.attackGroups, "group")}): its row groups peel in a chain, found from ` +
    "public_key_K alone.");
  showAttackView();
  return true;
}

// The section brings its own heading.
function showAttackView() {
  try {
    $("attack-view").innerHTML = asText(call("attack_section", $("block").value.trim()));
  } catch (e) {
    $("attack-view").textContent = "";
  }
  $("attack-heading").hidden = $("attack-view").childElementCount > 0;
}

function attackBytes(bytes, name) {
  $("attacked-download").hidden = true;
  $("attacked-text").hidden = true;
  if (!page.attackGroups) {
    setStatus("attack-status", "Choose a public key the attack can use first.", true);
    return;
  }
  let plain;
  try {
    plain = call("attack_file", name, bytes);
  } catch (e) {
    setStatus("attack-status", "Not recovered: " + e.message + ".", true);
    return;
  }
  setStatus("attack-status", `${name}: recovered without the phrase, ` +
    `${plural(plain.length, "byte")}, its length and CRC-32 checked.`);
  showPlain($("attacked-text"), plain);
  $("attacked-link").textContent = "Download " + plainName(name);
  offerDownload($("attacked-link"), plain, plainName(name));
  $("attacked-download").hidden = false;
}

// Runs `work` on the bytes of the file chosen in `input`.
function onFile(input, work) {
  input.addEventListener("change", async () => {
    const file = input.files[0];
    if (!file) return;
    work(new Uint8Array(await file.arrayBuffer()), file.name);
  });
}

// ---- The fragment ---------------------------------------------------------------------

// #groups=N&phrase=URL-ENCODED&block=HEX fills the form and renders at once. The fragment
// is read once and taken out of the address bar, so that the phrase is not left there.
function takeFragment() {
  if (location.hash.length <= 1) return null;
  const fields = new URLSearchParams(location.hash.slice(1));
  history.replaceState(null, "", location.pathname + location.search);
  return fields;
}

function applyFragment(fields) {
  page.testHook = fields.get("test") === "1";
  if (fields.has("groups")) $("groups").value = fields.get("groups");
  if (fields.has("phrase")) $("phrase").value = firstLine(fields.get("phrase"));
  if (fields.has("block")) $("block").value = fields.get("block");
  const groups = fields.get("groups");
  if (groups !== null) {
    try {
      call("check_group_count", groups);
    } catch (e) {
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
  }
  if (fields.has("text")) {
    $("plain-text").value = fields.get("text");
    encryptBytes(new TextEncoder().encode(fields.get("text")), "text");
  } else if (fields.has("plain")) {
    encryptBytes(fromBase64(fields.get("plain")), "file");
  }
  if (fields.get("attack") === "1" && page.lastEncrypted) {
    attackBytes(page.lastEncrypted.bytes, page.lastEncrypted.name);
  }
  if (fields.has("cipher")) {
    const file = fromBase64(fields.get("cipher"));
    decryptBytes(file, "file.tbr");
    if (fields.get("attack") === "1") attackBytes(file, "file.tbr");
  }
  // view=ID: that part of the page alone, for a picture of it.
  const view = fields.get("view");
  if (view && document.getElementById(view)) {
    for (const part of document.querySelectorAll("body > header, body > nav, body > section")) {
      part.hidden = part.id !== view;
    }
  }
}

// ---- Start ----------------------------------------------------------------------------

function start(engine) {
  page.engine = engine;
  $("report-style").textContent = asText(call("report_style"));
  $("loading").hidden = true;
  $("make-keys").addEventListener("click", makeKeys);
  for (const id of ["phrase", "block"]) {
    $(id).addEventListener("keydown", (event) => {
      if (event.key === "Enter") makeKeys();
    });
  }
  $("show-phrase").addEventListener("change", () => {
    $("phrase").classList.toggle("hidden-text", !$("show-phrase").checked);
  });
  $("encrypt-text").addEventListener("click", () =>
    encryptBytes(new TextEncoder().encode($("plain-text").value), "text"));
  onFile($("plain-file"), encryptBytes);
  onFile($("cipher-file"), decryptBytes);
  onFile($("attack-file"), attackBytes);
  onFile($("attack-key-file"), (bytes, name) => {
    $("attack-chosen").checked = true;
    chooseAttackKey(bytes, name);
  });
  $("attack-own").addEventListener("change", () => {
    if (page.groups) chooseAttackKey(null, "");
  });
  $("attack-chosen").addEventListener("change", () => {
    const file = $("attack-key-file").files[0];
    if (file) file.arrayBuffer().then((b) => chooseAttackKey(new Uint8Array(b), file.name));
  });
  $("decrypt-last").addEventListener("click", () => {
    if (page.lastEncrypted) decryptBytes(page.lastEncrypted.bytes, page.lastEncrypted.name);
  });
  $("attack-last").addEventListener("click", () => {
    if (page.lastEncrypted) attackBytes(page.lastEncrypted.bytes, page.lastEncrypted.name);
  });
  const fields = takeFragment();
  if (fields) applyFragment(fields);
  document.body.dataset.state = "ready";
}

createTembrisEngine({ print: () => {}, printErr: (text) => console.error(text) })
  .then(start)
  .catch((e) => {
    $("loading").textContent = "The engine did not start: " + e.message;
    document.body.dataset.state = "failed";
  });
