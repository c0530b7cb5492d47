// node web/lesson_screenshots.mjs DOCS
// One step of each of the lesson's steppers on a phone (390 pixels wide), from the
// committed page: a stage of key generation, a peeling step of the worked block and a step
// of the attack, each opened by its link. web/make_screenshots.sh runs it.
import path from "node:path";
import puppeteer from "puppeteer-core";

const docs = path.resolve(process.argv[2]);
const args = ["--headless=new", "--disable-gpu", "--no-first-run", "--hide-scrollbars"];
if (process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args, headless: true });
try {
  for (const [name, view, stepper, step] of [
    ["page-lesson-keys", "key-set", "key-stepper", 10],
    ["page-lesson-block", "worked", "block-stepper", 27],
    ["page-lesson-attack", "attacking", "attack-stepper", 5],
  ]) {
    const page = await browser.newPage();
    page.on("console", (m) => console.error(`${name}: ${m.text()}`));
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    await page.goto(`file://${path.join(docs, "tembris.html")}` +
      `#groups=2&phrase=sample%20key%20set&view=${view}&step=${step}`);
    await page.waitForFunction("document.body.dataset.state === 'ready'", { timeout: 60000 });
    await page.evaluate((id) => document.getElementById(id).scrollIntoView({ block: "start" }), stepper);
    // The lit row is brought into its box a frame after the step is drawn.
    await new Promise((done) => setTimeout(done, 800));
    await page.screenshot({ path: path.join(docs, `${name}.png`) });
    await page.close();
  }
} finally {
  await browser.close();
}
