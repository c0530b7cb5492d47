// The page's engine alone in node, started and called as the page's worker starts and calls
// it, timing only the streamed job: encrypt_stream of a file, then decrypt_stream of the
// framed file it made. Prints one line of JSON: {"encrypt_ms", "decrypt_ms", "framed_bytes"}.
//
//   node bench/page_speed.js PAGE_OR_ENGINE INPUT GROUPS PHRASE_FILE [FRAMED_OUT]
//
// PAGE_OR_ENGINE is the page (docs/tembris.html: the engine's script and its WebAssembly
// are taken from it) or an engine's .js with its .wasm beside it (build-web/web/...). The
// engine's calls (engineBytes, callEngine) are the page's own, taken from web/page.js. The
// decryption's output must be the input again; FRAMED_OUT, when given, receives the framed
// file, to be compared with the command line's.
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");

const [enginePath, inputPath, groupsText, phrasePath, framedOut] = process.argv.slice(2);
if (!phrasePath) {
  console.error("usage: node bench/page_speed.js PAGE_OR_ENGINE INPUT GROUPS PHRASE_FILE [FRAMED_OUT]");
  process.exit(2);
}

// The engine's script and WebAssembly, from the page or from the build folder.
function engineParts(file) {
  if (file.endsWith(".js")) {
    return { script: fs.readFileSync(file, "utf8"), wasm: fs.readFileSync(file.replace(/\.js$/, ".wasm")) };
  }
  const page = fs.readFileSync(file, "utf8");
  const element = (id) => {
    const found = page.match(new RegExp(`<script id="${id}"[^>]*>([\\s\\S]*?)</script>`));
    if (!found) throw new Error(`${file} has no script element ${id}`);
    return found[1];
  };
  return {
    // Inside the page "</script" is written "<\/script", the same text to the script.
    script: element("engine-script"),
    wasm: Buffer.from(element("engine-wasm").trim(), "base64"),
  };
}

// A top-level function of the page's script, by its name.
function pageFunction(source, name) {
  const start = source.indexOf(`\nfunction ${name}(`);
  const end = source.indexOf("\n}\n", start);
  if (start < 0 || end < 0) throw new Error(`web/page.js has no function ${name}`);
  return source.slice(start + 1, end + 2);
}

async function main() {
  const parts = engineParts(enginePath);
  const pageScript = fs.readFileSync(path.join(__dirname, "..", "web", "page.js"), "utf8");
  // One script, as the worker's blob is: the engine, then the page's calls.
  const context = vm.createContext({ console, TextEncoder, TextDecoder, WebAssembly, Uint8Array });
  vm.runInContext([parts.script, pageFunction(pageScript, "engineBytes"),
    pageFunction(pageScript, "callEngine"), "this.createTembrisEngine = createTembrisEngine;",
    "this.callEngine = callEngine;"].join("\n"), context);
  const engine = await context.createTembrisEngine({
    wasmBinary: new Uint8Array(parts.wasm),
    print: () => {},
    printErr: (text) => console.error(text),
  });
  const run = (name, ...args) => context.callEngine(engine, name, ...args);
  run("make_keys", Number(groupsText), fs.readFileSync(phrasePath, "utf8").split("\n")[0]);

  // The worker's file: read a slice at a time, every buffer of output kept until the end,
  // the progress told at each hundredth.
  function job(file) {
    const outputs = [];
    let shown = 0;
    engine.tembrisFile = {
      read(offset, into) {
        const count = Math.min(into.length, file.length - offset);
        if (count <= 0) return 0;
        into.set(file.subarray(offset, offset + count));
        return count;
      },
      write(bytes) {
        outputs.push(bytes);
      },
      progress(done) {
        if (done - shown < file.length / 100 && done < file.length) return;
        shown = done;
      },
    };
    return outputs;
  }

  const plaintext = new Uint8Array(fs.readFileSync(inputPath));
  let outputs = job(plaintext);
  let started = process.hrtime.bigint();
  run("encrypt_stream", plaintext.length);
  const encryptMs = Number(process.hrtime.bigint() - started) / 1e6;
  const framed = new Uint8Array(Buffer.concat(outputs));
  if (framedOut) fs.writeFileSync(framedOut, framed);

  outputs = job(framed);
  started = process.hrtime.bigint();
  run("decrypt_stream", "speed.enc", framed.length);
  const decryptMs = Number(process.hrtime.bigint() - started) / 1e6;
  if (Buffer.compare(Buffer.concat(outputs), plaintext) !== 0) {
    throw new Error("decrypt_stream did not give the input back");
  }
  console.log(JSON.stringify({ encrypt_ms: encryptMs, decrypt_ms: decryptMs, framed_bytes: framed.length }));
}

main().catch((e) => {
  console.error("page_speed.js: " + e.message);
  process.exit(1);
});
