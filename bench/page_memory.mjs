// node bench/page_memory.mjs [PAGE] [MIB]
// How much the page's renderer grows while it encrypts, then decrypts, a file of 256 MiB
// (by default) in headless Chromium: its proportional set size sampled every 50 ms, the
// peak over the start, as a multiple of the file. The page hands its output to the
// browser's store a few buffers at a time; the target is at most 1.5 x the file.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const pagePath = path.resolve(process.argv[2] ?? path.join(root, "docs/tembris.html"));
const mib = Number(process.argv[3] ?? 256);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tembris-memory-"));
const file = path.join(folder, "big.bin");
const size = mib << 20;
{
  const chunk = Buffer.alloc(1 << 20);
  let x = 12345;
  const out = fs.openSync(file, "w");
  for (let i = 0; i < mib; ++i) {
    for (let j = 0; j < chunk.length; ++j) {
      x = (Math.imul(x, 1103515245) + 12345) >>> 0;
      chunk[j] = x >>> 23;
    }
    fs.writeSync(out, chunk);
  }
  fs.closeSync(out);
}

// The proportional set size of every process under `pid` whose command line says `type`.
function pss(pid, type) {
  const parent = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch (e) {}
  }
  let total = 0;
  for (const p of parent.keys()) {
    let up = p;
    while (up > 1 && up !== pid) up = parent.get(up) ?? 0;
    if (up !== pid) continue;
    try {
      if (type && !fs.readFileSync(`/proc/${p}/cmdline`, "utf8").includes(type)) continue;
      const kib = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${p}/smaps_rollup`, "utf8"));
      total += kib ? Number(kib[1]) * 1024 : 0;
    } catch (e) {}
  }
  return total;
}

const args = ["--headless=new", "--disable-gpu", "--no-first-run"];
if (process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 768 });
const phrase = fs.readFileSync(path.join(root, "tests/data/vectors/g2.phrase"), "utf8").split("\n")[0];
await page.goto(`file://${pagePath}#groups=2&phrase=${encodeURIComponent(phrase)}&view=files`);
await page.waitForFunction("document.body.dataset.state === 'ready'", { timeout: 60000 });
await new Promise((done) => setTimeout(done, 1000));
const pid = browser.process().pid;
const renderer = () => pss(pid, "--type=renderer");
const start = renderer();
let peak = start;
const sampler = setInterval(() => {
  peak = Math.max(peak, renderer());
}, 50);
const began = Date.now();
await (await page.$("#plain-file")).uploadFile(file);
await page.waitForFunction("!document.getElementById('encrypted-download').hidden", { timeout: 600000 });
const encrypted = (Date.now() - began) / 1000;
await page.click("#decrypt-last");
await page.waitForFunction(
  "/decrypted/.test(document.getElementById('decrypt-status').textContent)", { timeout: 600000 });
clearInterval(sampler);
const whole = pss(pid, "");
await browser.close();
fs.rmSync(folder, { recursive: true, force: true });
const m = (bytes) => `${Math.round(bytes / 1048576)} MiB`;
console.log(`${mib} MiB encrypted in ${encrypted.toFixed(1)} s, then decrypted: the renderers ` +
  `grew from ${m(start)} to ${m(peak)} at most, ${((peak - start) / size).toFixed(2)} x the ` +
  `file (target 1.5 x); the whole browser holds ${m(whole)} at the end`);
