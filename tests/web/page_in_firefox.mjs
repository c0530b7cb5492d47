// node tests/web/page_in_firefox.mjs PAGE TEMBRIS VECTORS
// The page in Firefox ESR over WebDriver BiDi, as a user meets it: a key set made, a file
// encrypted and decrypted through the worker and recovered by the attack, each equal to the
// command line's bytes; axe-core's rules; two jobs at once; a result the browser cannot hold not offered; a link to a step
// of the worked block; and never a message in the console. Exits 77 (skipped) when Firefox or puppeteer-core is missing.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [pagePath, tembris, vectors] = process.argv.slice(2);
const firefox = "/usr/bin/firefox-esr";
let puppeteer;
try {
  puppeteer = (await import("puppeteer-core")).default;
} catch (e) {
  console.log("skipped: npm ci installs puppeteer-core");
  process.exit(77);
}
if (!fs.existsSync(firefox)) {
  console.log("skipped: apt-get install firefox-esr");
  process.exit(77);
}

const failures = [];
const expect = (ok, what) => {
  if (!ok) failures.push(what);
};

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tembris-firefox-"));
// Larger than a pump buffer, and not a whole number of blocks.
const plain = Buffer.alloc(1572871);
let x = 12345;
for (let i = 0; i < plain.length; ++i) {
  x = (Math.imul(x, 1103515245) + 12345) >>> 0;
  plain[i] = x >>> 23;
}
fs.writeFileSync(path.join(folder, "plain.bin"), plain);
execFileSync(tembris, ["encrypt", "-g", "2", "--phrase-file", path.join(vectors, "g2.phrase"),
  "-o", path.join(folder, "cli.tbr"), path.join(folder, "plain.bin")]);
const framed = fs.readFileSync(path.join(folder, "cli.tbr"));
const phrase = fs.readFileSync(path.join(vectors, "g2.phrase"), "utf8").split("\n")[0];

const browser = await puppeteer.launch({
  browser: "firefox",
  executablePath: firefox,
  headless: true,
  userDataDir: path.join(folder, "profile"),
  extraPrefsFirefox: { "browser.shell.checkDefaultBrowser": false },
});
const messages = [];
try {
  const page = await browser.newPage();
  page.on("console", (m) => messages.push(`console.${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => messages.push(`uncaught: ${e.message}`));
  page.on("request", (r) => {
    if (!/^(file|blob|data):/.test(r.url())) {
      messages.push(`request: ${r.url().slice(0, 120)}`);
    }
  });
  // A violation of the page's security policy is reported to the page as an event too.
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("securitypolicyviolation", (e) =>
      console.error(`security policy violation: ${e.violatedDirective} ${e.blockedURI}`));
  });
  await page.setViewport({ width: 1024, height: 768 });
  const fragment = `groups=2&phrase=${encodeURIComponent(phrase)}&view=files&test=1`;
  await page.goto(`file://${pagePath}#${fragment}`);
  await page.waitForFunction("document.body.dataset.state === 'ready'", { timeout: 60000 });
  const text = (id) => page.$eval(`#${id}`, (e) => e.textContent);
  const shown = (id) => page.waitForFunction(
    (i) => !document.getElementById(i).hidden, { timeout: 60000 }, id);
  const bytes = async (id) => Buffer.from(
    await page.$eval(`#${id}`, (e) => e.dataset.base64 ?? ""), "base64");
  expect((await text("key-status")).startsWith("Key set of 2 groups (48-bit blocks) made"),
    "no key set: " + (await text("key-status")));

  // axe-core's rules on every task, as in Chromium.
  const axe = fs.readFileSync(
    new URL("../../node_modules/axe-core/axe.min.js", import.meta.url), "utf8");
  await page.evaluate(axe);
  for (const task of ["key-set", "worked", "files", "attacking"]) {
    await page.click(`#tab-${task}`);
    await page.evaluate(() => document.querySelectorAll("details").forEach((d) => (d.open = true)));
    // The boxes that now scroll are marked as the browser lays the pictures out, by a
    // ResizeObserver that answers before the next frame is drawn: two frames, then the rules.
    await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(done))));
    const found = await page.evaluate(() => axe.run(document, { resultTypes: ["violations"] })
      .then((r) => r.violations.map((v) => `${v.id} (${v.impact}): ` +
        v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", "))));
    for (const v of found) failures.push(`axe, ${task}: ${v}`);
  }
  await page.click("#tab-files");

  await (await page.$("#plain-file")).uploadFile(path.join(folder, "plain.bin"));
  await shown("encrypted-download");
  expect((await bytes("encrypted-link")).equals(framed), "the encryption is not the command line's");
  expect((await text("encrypt-status")).startsWith("plain.bin: 1,572,871 bytes encrypted"),
    "encrypt status: " + (await text("encrypt-status")));

  await (await page.$("#cipher-file")).uploadFile(path.join(folder, "cli.tbr"));
  await shown("decrypted-download");
  expect((await bytes("decrypted-link")).equals(plain), "the decryption is not the plaintext");
  expect(await text("decrypt-status") ===
    "cli.tbr: decrypted, 1,572,871 bytes, its length and CRC-32 checked.",
    "decrypt status: " + (await text("decrypt-status")));

  await page.click("#tab-attacking");
  await (await page.$("#attack-file")).uploadFile(path.join(folder, "cli.tbr"));
  await shown("attacked-download");
  expect((await bytes("attacked-link")).equals(plain), "the attack did not recover the plaintext");

  // An encryption and a decryption at once, each in its own worker; then both inputs are
  // empty, so that the same files can be chosen again.
  await page.click("#tab-files");
  fs.writeFileSync(path.join(folder, "long.bin"), Buffer.alloc(96 << 20, 0x5a));
  await page.evaluate(() => {
    const running = (id) => !document.getElementById(id).hidden;
    window.both = false;
    window.watching = setInterval(() => {
      if (running("encrypt-job") && running("decrypt-job")) window.both = true;
    }, 5);
  });
  await (await page.$("#plain-file")).uploadFile(path.join(folder, "long.bin"));
  await page.waitForFunction("document.getElementById('encrypt-job-progress').value > 0",
    { timeout: 60000 });
  await (await page.$("#cipher-file")).uploadFile(path.join(folder, "cli.tbr"));
  await page.waitForFunction(
    "/^long.bin: 100,663,296 bytes encrypted/.test(document.getElementById('encrypt-status')" +
    ".textContent) && /^cli.tbr: decrypted/.test(document.getElementById('decrypt-status')" +
    ".textContent)", { timeout: 120000 });
  expect(await page.evaluate("clearInterval(watching), both"), "the two jobs never ran at once");
  expect((await bytes("decrypted-link")).equals(plain), "the decryption beside a job is wrong");
  expect(await page.evaluate(
    "document.getElementById('plain-file').value + document.getElementById('cipher-file').value")
    === "", "a file input kept its file");

  // A result the browser cannot hold: said plainly, nothing offered.
  await page.evaluate("page.refuseResults = true");
  await (await page.$("#cipher-file")).uploadFile(path.join(folder, "cli.tbr"));
  await page.waitForFunction(
    "/^Not decrypted/.test(document.getElementById('decrypt-status').textContent)",
    { timeout: 60000 });
  expect(await text("decrypt-status") === "Not decrypted: the browser could not hold the " +
    "result of cli.tbr (1,572,871 bytes); close other tabs or try a smaller file.",
    "refused: " + (await text("decrypt-status")));
  expect(await page.$eval("#decrypted-download", (e) => e.hidden), "a refused result is offered");

  // A link to a step of the worked block, opened in the same tab, then the next step by the
  // keyboard: the lesson's steppers as in Chromium.
  const sentence = () => page.$eval("#block-stepper .stepper-sentence", (e) => e.textContent);
  await page.evaluate((f) => {
    document.body.dataset.state = "working";
    location.hash = f;
  }, `groups=2&phrase=${encodeURIComponent(phrase)}&view=worked&step=27`);
  await page.waitForFunction("document.body.dataset.state === 'ready'", { timeout: 60000 });
  expect((await sentence()).startsWith("Step 27 of 40 (peeling 3 of 16): triple 2 reads "),
    "the link's step: " + (await sentence()));
  await page.focus("#block-stepper-next");
  await page.keyboard.press("ArrowRight");
  expect((await sentence()).startsWith("Step 28 of 40 (peeling 4 of 16): triple 3 reads "),
    "the next step: " + (await sentence()));
  // What the page or its worker said last is still on its way: a moment to hear it.
  await new Promise((done) => setTimeout(done, 300));
} catch (e) {
  failures.push("the run stopped: " + e.message);
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
for (const m of messages) failures.push(m);
if (failures.length > 0) {
  console.error(failures.join("\n"));
  process.exit(1);
}
console.log("the page in Firefox: its files are the command line's, its console quiet");
