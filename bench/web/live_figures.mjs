// Figures of the lesson live in the page, in headless chromium on this machine (after
// scripts/build-web.sh):
//   node bench/web/live_figures.mjs [REPETITIONS]
// - first page: from the navigation's start to the frame after the canvas first got the
//   lesson's pixels, for the demo lesson (the player compiled, the lesson and its fonts
//   loaded; the SoundFont may come later);
// - click to present: a 1920 x 1080 page whose button opens a page with a 1920 x 1080 JPEG,
//   from the page's getting the pointer's release to the end of the canvas update it caused,
//   in a 1920 x 1080 browser window at one device pixel a pixel; the first clicks after
//   loading are given apart.
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { openSite } from "../../tests/web/browser.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const repetitions = Number(process.argv[2] ?? 5);
const work = mkdtempSync(path.join(os.tmpdir(), "kinetra-live-figures-"));
const kWarmUpClicks = 4;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function publish(lesson, site) {
  const published = spawnSync("bash", [path.join(root, "scripts/publish-web.sh"), lesson, site],
    { encoding: "utf8" });
  if (published.status !== 0) throw new Error(published.stderr);
}

// Records when the canvas gets pixels (the end of each putImageData) and when the pointer was
// released, on the page's own clock (performance.now(), from the navigation's start).
function recordCanvas() {
  window.kinetraFigures = { puts: [], frameAfterFirst: undefined, releases: [] };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    const figures = window.kinetraFigures;
    figures.puts.push(performance.now());
    if (figures.puts.length === 1)
      requestAnimationFrame(() => { figures.frameAfterFirst = performance.now(); });
  };
  window.addEventListener("pointerup", () => window.kinetraFigures.releases.push(performance.now()), true);
}

async function firstPage(site) {
  const opened = await openSite(site, "");
  try {
    const { page } = opened;
    await page.close();
    const fresh = await opened.browser.newPage();
    await fresh.evaluateOnNewDocument(recordCanvas);
    await fresh.goto(opened.server.url + "index.html");
    await fresh.waitForFunction(() => window.kinetraFigures.frameAfterFirst !== undefined, { timeout: 0 });
    return await fresh.evaluate(() => window.kinetraFigures.frameAfterFirst);
  } finally {
    await opened.close();
  }
}

function clickLesson(folder) {
  mkdirSync(folder);
  copyFileSync(path.join(root, "lessons/demo/Klavier.jpg"), path.join(folder, "Klavier.jpg"));
  // A JPEG of 1920 x 1080 of its own, as a lesson's background photograph would be.
  execFileSync("convert", [path.join(folder, "Klavier.jpg"), "-resize", "1920x1080!", "-quality", "90",
    path.join(folder, "Gross.jpg")]);
  writeFileSync(path.join(folder, "Start.ini"), "Seiten.txt\r\n");
  writeFileSync(path.join(folder, "Seiten.txt"), [
    '<PAGE ID="1">', "<FIRST>",
    '  <PAGESETTING WIDTH="1920" HEIGHT="1080" COLOR="16777215" WINSTYLE="fm_none" FULLSIZE="T">',
    '  <TXTBTTN ID="10" X="800" Y="500" WIDTH="320" HEIGHT="80" TEXT="Weiter\\0">',
    "<RUN>", "</RUN>", "</PAGE>",
    '<SUB ID="10">', "<RUN>", '  <OPEN PAGE="2">', "</RUN>", "</SUB>",
    '<PAGE ID="2">', "<FIRST>",
    '  <PICTURE ID="1" X="0" Y="0" WIDTH="1920" HEIGHT="1080" NAME="Gross.jpg">',
    '  <TXTBTTN ID="11" X="800" Y="500" WIDTH="320" HEIGHT="80" TEXT="Zurück\\0">',
    "<RUN>", "</RUN>", "</PAGE>",
    '<SUB ID="11">', "<RUN>", '  <OPEN PAGE="1">', "</RUN>", "</SUB>", ""].join("\r\n"), "latin1");
}

async function clicks(site) {
  const opened = await openSite(site, "");
  try {
    const page = await opened.browser.newPage();
    await opened.page.close();
    await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(recordCanvas);
    await page.goto(opened.server.url + "index.html");
    await page.waitForFunction(() => (window.kinetraLive?.log ?? []).some((l) => l.startsWith("page 1 1")),
      { timeout: 0 });
    const figures = [];
    // The browser compiles the player's code quickly first and optimises what runs often
    // over the first clicks: those are counted apart.
    for (let i = 0; i < kWarmUpClicks + 2 * repetitions; ++i) {
      // A student reads the page before the next click: the look-ahead has done its work.
      await new Promise((done) => setTimeout(done, 500));
      const pages = await page.evaluate(() => window.kinetraLive.log.filter((l) => l.startsWith("page ")).length);
      await page.mouse.click(960, 540);
      await page.waitForFunction((n) => window.kinetraLive.log.filter((l) => l.startsWith("page ")).length > n,
        { timeout: 0 }, pages);
      // The page change draws in the event that the release started: the canvas' last update
      // before the next event is the presented page.
      const figure = await page.evaluate(() => {
        const f = window.kinetraFigures;
        const released = f.releases[f.releases.length - 1];
        return Math.max(...f.puts.filter((t) => t >= released)) - released;
      });
      figures.push(figure);
    }
    return figures;
  } finally {
    await opened.close();
  }
}

try {
  const demo = path.join(work, "demo-site");
  publish(path.join(root, "lessons/demo"), demo);
  const first = [];
  for (let i = 0; i < repetitions; ++i) first.push(await firstPage(demo));
  console.log(`first page of the demo visible after ${median(first).toFixed(0)} ms (median of ` +
    `${repetitions}; ${first.map((t) => t.toFixed(0)).join(", ")})`);
  const lesson = path.join(work, "pages");
  clickLesson(lesson);
  const site = path.join(work, "pages-site");
  publish(lesson, site);
  const all = await clicks(site);
  const warmUp = all.slice(0, kWarmUpClicks);
  const times = all.slice(kWarmUpClicks);
  console.log(`click to presented 1920 x 1080 page: median ${median(times).toFixed(1)} ms, ` +
    `largest ${Math.max(...times).toFixed(1)} ms (${times.length} clicks, every other one onto the JPEG page; ` +
    `the first ${kWarmUpClicks} clicks after loading: ${warmUp.map((t) => t.toFixed(1)).join(", ")} ms)`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
