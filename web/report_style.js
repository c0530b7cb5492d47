// node web/report_style.js tembris_engine.js tembris_engine.wasm
// Writes the pictures' style sheet, as the engine gives it, for the page to carry in its
// head: the page is drawn in its own style from its first frame.
"use strict";
const fs = require("fs");
// The engine is built for a page or a worker; here it is given what a worker has.
globalThis.importScripts = () => {};
globalThis.self = { location: { href: "blob:" } };
const source = fs.readFileSync(process.argv[2], "utf8");
const createTembrisEngine = new Function(`${source}\nreturn createTembrisEngine;`)();
createTembrisEngine({ wasmBinary: fs.readFileSync(process.argv[3]), print() {}, printErr() {} })
  .then((engine) => {
    if (engine._tembris_report_style() !== 0) throw new Error("no style sheet");
    const at = engine._tembris_answer();
    process.stdout.write(Buffer.from(engine.HEAPU8.slice(at, at + engine._tembris_answer_size())));
  })
  .catch((e) => {
    console.error("report_style.js: " + e.message);
    process.exit(1);
  });
