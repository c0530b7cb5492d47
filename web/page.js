// The page's script: the form, the fragment, and the calls into the engine.
"use strict";

const page = {
  engine: null,
  groups: 0,
  // #...&test=1: every file offered for download is also put in the page, as base64 in
  // the link's data-base64, so that a test reading the rendered page can compare bytes.
  testHook: false,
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
  try {
    const started = performance.now();
    call("make_keys", groups, phrase);
    elapsed = performance.now() - started;
  } catch (e) {
    setStatus("key-status", "No key set: " + e.message + ".", true);
    return false;
  }
  page.groups = groups;
  const bits = 24 * groups;
  setStatus("key-status",
    `Key set of ${groups} ${groups === 1 ? "group" : "groups"} (${bits}-bit blocks) made in ` +
    `${elapsed.toFixed(2)} ms.`);
  $("key-status").dataset.keygenMs = elapsed.toFixed(3);
  $("key-set").innerHTML = asText(call("key_set"));
  for (const e of document.querySelectorAll(".groups-value")) e.textContent = String(groups);
  offerDownload($("public-key-link"), call("public_key_file"), `tembris-g${groups}.pub`);
  $("public-key-download").hidden = false;
  showWorkedBlock();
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
  if (groups !== null && !/^[1-5]$/.test(groups)) {
    setStatus("key-status", `No key set: the group count is 1 to 5, not ${groups}.`, true);
    return;
  }
  if (fields.has("phrase")) makeKeys();
}

// ---- Start ----------------------------------------------------------------------------

function start(engine) {
  page.engine = engine;
  $("report-style").textContent = asText(call("report_style"));
  $("loading").hidden = true;
  $("key-form").addEventListener("submit", (event) => {
    event.preventDefault();
    makeKeys();
  });
  $("show-phrase").addEventListener("change", () => {
    $("phrase").type = $("show-phrase").checked ? "text" : "password";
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
