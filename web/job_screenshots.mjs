// node web/job_screenshots.mjs DOCS
// Two pictures of the page with a job running, from the committed page: on a phone (390
// pixels wide) and on a desktop (1280), a file of 256 MiB being encrypted while a framed
// file is decrypted beside it. web/make_screenshots.sh runs it.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const docs = path.resolve(process.argv[2]);
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tembris-shots-"));
const big = path.join(folder, "holiday-video.mp4");
fs.writeFileSync(big, Buffer.alloc(256 << 20, 0x5a));
const args = ["--headless=new", "--disable-gpu", "--no-first-run", "--hide-scrollbars"];
if (process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
try {
  for (const [name, viewport] of [
    ["page-job-desktop", { width: 1280, height: 900 }],
    ["page-job-phone", { width: 390, height: 844, isMobile: true, hasTouch: true }],
  ]) {
    const page = await browser.newPage();
    await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
    await page.goto(`file://${path.join(docs, "tembris.html")}` +
      "#groups=2&phrase=sample%20key%20set&view=files&text=A%20text%20typed%20in%20the%20page.");
    await page.waitForFunction("document.body.dataset.state === 'ready'", { timeout: 60000 });
    // The bar held where it is while the picture is taken.
    await page.evaluate(() => {
      const job = page.jobs.encrypt;
      const heard = job.heard.bind(job);
      job.heard = (m) => (m.progress !== undefined && m.progress > 0.37 ? undefined : heard(m));
    });
    await (await page.$("#plain-file")).uploadFile(big);
    await page.waitForFunction(
      "document.getElementById('encrypt-job-progress').value > 0.3", { timeout: 60000 });
    await page.evaluate(() => document.getElementById("encrypt-job").scrollIntoView({ block: "center" }));
    await page.screenshot({ path: path.join(docs, `${name}.png`) });
    await page.close();
  }
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
