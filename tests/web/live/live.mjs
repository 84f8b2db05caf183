// The lesson live in headless chromium: real pointer and key events on the page's canvas, on
// the browser's own clock. Every wait is for a condition (a line of the page's log, a pixel,
// the dialog), never for a fixed time. Each test has a browser context of its own, so its
// IndexedDB starts empty, as on a computer that never saw the site.
//   node live.mjs SITES_DIR   (SITES_DIR/commands, visits, fullsize, memory-game,
//   picture-button, no-start-ini: published sites; expected shots from tests/lessons)
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchBrowser } from "../browser.mjs";
import { serve } from "../static_server.mjs";

const sites = process.argv[2] || process.env.KINETRA_LIVE_SITES;
const lessonTests = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../lessons");
const work = mkdtempSync(path.join(os.tmpdir(), "kinetra-live-"));
let browser, server;

before(async () => {
  server = await serve(sites);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A page of its own in a fresh context; alert(), confirm() and the like fail the test.
async function openLesson(site, { language = "de-DE", query = "", viewport = {}, context: given } = {}) {
  const context = given ?? await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("dialog", async (dialog) => {
    problems.push(`browser dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  await page.evaluateOnNewDocument((lang) => {
    Object.defineProperty(navigator, "languages", { get: () => [lang] });
    Object.defineProperty(navigator, "language", { get: () => lang });
  }, language);
  await page.setViewport({ width: 1024, height: 768, ...viewport });
  await page.goto(`${server.url}${site}/index.html${query}`);
  await waitForLog(page, (line) => line === "started" || line.startsWith("start failed") ||
    line === "bad seed");
  return { context, page, problems };
}

// Waits until the page's log has a line for which match is true, after the first `from`
// lines; returns the index of that line.
async function waitForLog(page, match, from = 0) {
  const source = match.toString();
  const handle = await page.waitForFunction((text, start) => {
    const test = eval(`(${text})`);
    const log = window.kinetraLive ? window.kinetraLive.log : [];
    for (let i = start; i < log.length; ++i) if (test(log[i])) return i + 1;
    return 0;
  }, { timeout: 20000 }, source, from);
  return (await handle.jsonValue()) - 1;
}

const logLength = (page) => page.evaluate(() => window.kinetraLive.log.length);

// A point of the page (page pixels) in the browser window: the canvas is centred.
async function pointOf(page, x, y) {
  const box = await page.$eval("#kinetra", (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / canvas.width };
  });
  return [box.left + x * box.scale + 0.5, box.top + y * box.scale + 0.5];
}

async function clickAt(page, x, y) {
  const [px, py] = await pointOf(page, x, y);
  await page.mouse.move(px, py);
  await page.mouse.click(px, py);
}

// The colour of a page pixel as the canvas shows it: 0xRRGGBB.
function pixelAt(page, x, y) {
  return page.$eval("#kinetra", (canvas, px, py) => {
    const [r, g, b] = canvas.getContext("2d").getImageData(px, py, 1, 1).data;
    return (r << 16) | (g << 8) | b;
  }, x, y);
}

const dialogText = (page) =>
  page.$eval("#kinetra-dialog", (d) => (d.hidden ? null : d.querySelector(".text").textContent));

async function closeDialog(page) {
  await page.click("#kinetra-dialog button.ok");
  await page.waitForFunction(() => document.getElementById("kinetra-dialog").hidden);
}

// The files the scores control downloads, by path below the lesson's folder, as text.
async function downloadScores(page) {
  const from = await logLength(page);
  await page.click("#kinetra-controls .download");
  await waitForLog(page, (line) => line.startsWith("download "), from);
  const text = await page.evaluate(() => window.kinetraLive.lastDownload);
  const scores = JSON.parse(text);
  const files = {};
  for (const [name, content] of Object.entries(scores.files))
    files[name] = Buffer.from(content, "base64").toString("latin1");
  return { text, files };
}

function storedFile(files, name) {
  const found = Object.keys(files).filter((path) => `/${path.toLowerCase()}`.endsWith(`/${name.toLowerCase()}`));
  assert.equal(found.length, 1, `one ${name} among ${Object.keys(files).join(", ")}`);
  return files[found[0]];
}

async function uploadScores(page, content) {
  const file = path.join(work, `upload-${Date.now()}-${Math.random().toString(36).slice(2)}.json`);
  writeFileSync(file, content);
  const [chooser] = await Promise.all([page.waitForFileChooser(),
    page.click("#kinetra-controls .upload")]);
  await chooser.accept([file]);
}

// The visits lesson counts its first page's visits in Stand.txt: the value written.
const visitsIn = (stand) => Number(/NAME="Besuche" TYPE="I" VALUE="(\d+)"/.exec(stand)?.[1]);

test("the commands lesson is clicked through on real time: delays, the cursor, printing, STOPAPP, and its Start.ini survives a reload", async () => {
  const { context, page, problems } = await openLesson("commands");
  await waitForLog(page, (line) => line === "page 1 1");
  await waitForLog(page, (line) => line === "canvas 800x600");
  // The page's colour, white, where nothing is drawn.
  assert.equal(await pixelAt(page, 400, 300), 0xffffff);
  // Weiter: the hand over the button, then page 2 waits a second of real time for page 3.
  const [wx, wy] = await pointOf(page, 650, 515);
  await page.mouse.move(wx, wy);
  await waitForLog(page, (line) => line === "cursor hand");
  assert.equal(await page.$eval("#kinetra", (c) => c.style.cursor), "pointer");
  await page.mouse.click(wx, wy);
  const second = await waitForLog(page, (line) => line === "page 1 2");
  await waitForLog(page, (line) => line === "page 1 3", second);
  // Drucken: PRINT hands over a PDF, WRITEINI writes Start.ini, page 4's zero delay opens 5.
  await clickAt(page, 100, 515);
  await waitForLog(page, (line) => /^print \d+$/.test(line));
  await page.waitForSelector("#kinetra-dialog:not([hidden]) a.save-pdf");
  const pdf = await page.$eval("#kinetra-dialog a.save-pdf", async (link) => {
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return { start: String.fromCharCode(...bytes.subarray(0, 5)), size: bytes.length,
      name: link.download };
  });
  assert.equal(pdf.start, "%PDF-");
  assert.match(pdf.name, /^commands-print-1\.pdf$/);
  assert.ok(await page.$("#kinetra-dialog a.open-pdf[target=_blank]"));
  // The dialog holds up no timer: page 4's zero delay opens page 5 behind it. But it takes the
  // clicks: Beenden does not end the lesson until the dialog is closed.
  await waitForLog(page, (line) => line === "page 1 5");
  await waitForLog(page, (line) => /^stored .*start\.ini/i.test(line));
  await clickAt(page, 650, 515);
  assert.equal(await page.evaluate(() => window.kinetraLive.log.includes("closed")), false);
  await closeDialog(page);
  // Beenden: STOPAPP ends the lesson; the page says so instead of the canvas.
  await clickAt(page, 650, 515);
  await waitForLog(page, (line) => line === "closed");
  assert.equal(await page.$eval("#kinetra", (c) => getComputedStyle(c).display), "none");
  assert.equal(await page.$eval("#kinetra-ended .text", (e) => e.textContent), "Die Lektion ist beendet.");
  // The rewritten Start.ini turned the start page off: after a reload the lesson opens at 2.
  await page.reload();
  await waitForLog(page, (line) => line === "started");
  const firstPage = await page.evaluate(() => window.kinetraLive.log.find((l) => l.startsWith("page ")));
  assert.equal(firstPage, "page 1 2");
  assert.deepEqual(problems, []);
  await context.close();
});

test("keys: Tab and Enter click the focused button, Alt+X ends the lesson with its files written", async () => {
  const { context, page, problems } = await openLesson("visits");
  await waitForLog(page, (line) => line === "page 1 1");
  await page.keyboard.press("Tab");
  const from = await logLength(page);
  await page.keyboard.press("Enter");
  await waitForLog(page, (line) => line === "page 1 2", from);
  // X alone does nothing; Alt+X ends the lesson.
  await page.keyboard.press("KeyX");
  assert.equal(await page.evaluate(() => window.kinetraLive.log.includes("closed")), false);
  await page.keyboard.down("Alt");
  await page.keyboard.press("KeyX");
  await page.keyboard.up("Alt");
  await waitForLog(page, (line) => line === "closed");
  await waitForLog(page, (line) => /^stored .*stand\.txt/i.test(line));
  const { files } = await downloadScores(page);
  assert.equal(visitsIn(storedFile(files, "Stand.txt")), 1);
  // The variable file is in IndexedDB: a reload counts on from it.
  await page.reload();
  await waitForLog(page, (line) => line === "page 1 1");
  await clickAt(page, 130, 300);
  await waitForLog(page, (line) => /^stored .*stand\.txt/i.test(line));
  assert.equal(visitsIn(storedFile((await downloadScores(page)).files, "Stand.txt")), 2);
  assert.deepEqual(problems, []);
  await context.close();
});

test("closing the tab ends the lesson as Alt+X does: its variable files are written and kept", async () => {
  const { context, page, problems } = await openLesson("visits");
  await waitForLog(page, (line) => line === "page 1 1");
  // The first visit is counted, but its page has not been left: nothing is written yet.
  assert.equal(Object.keys((await downloadScores(page)).files).some((p) => /stand\.txt$/i.test(p)), false);
  await page.close();
  const again = await context.newPage();
  again.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  await again.goto(`${server.url}visits/index.html`);
  await waitForLog(again, (line) => line === "page 1 1");
  // IndexedDB takes nothing from a page being closed: its last writes came back through
  // localStorage, which is empty again once they are in the store.
  await waitForLog(again, (line) => /^journal back .*stand\.txt$/i.test(line));
  assert.deepEqual(await again.evaluate(() => Object.keys(localStorage)), []);
  assert.equal(visitsIn(storedFile((await downloadScores(again)).files, "Stand.txt")), 1);
  assert.deepEqual(problems, []);
  await context.close();
});

test("scores move to another computer: downloaded in one browser, read back in a fresh one", async () => {
  const first = await openLesson("visits");
  await waitForLog(first.page, (line) => line === "page 1 1");
  for (let visit = 0; visit < 2; ++visit) {
    let from = await logLength(first.page);
    await clickAt(first.page, 130, 300);  // Weiter
    from = await waitForLog(first.page, (line) => line === "page 1 2", from);
    await clickAt(first.page, 130, 300);  // Zurueck
    await waitForLog(first.page, (line) => line === "page 1 1", from);
  }
  await clickAt(first.page, 130, 300);
  await waitForLog(first.page, (line) => /^stored .*stand\.txt/i.test(line));
  const moved = await downloadScores(first.page);
  assert.equal(visitsIn(storedFile(moved.files, "Stand.txt")), 3);
  await first.context.close();

  const second = await openLesson("visits");
  await waitForLog(second.page, (line) => line === "page 1 1");
  await uploadScores(second.page, moved.text);
  // The page starts again with what was read: the fourth visit.
  await second.page.waitForNavigation();
  await waitForLog(second.page, (line) => line === "page 1 1");
  await clickAt(second.page, 130, 300);
  await waitForLog(second.page, (line) => /^stored .*stand\.txt/i.test(line));
  assert.equal(visitsIn(storedFile((await downloadScores(second.page)).files, "Stand.txt")), 4);
  assert.deepEqual([...first.problems, ...second.problems], []);
  await second.context.close();
});

test("a lesson of the same name at another address of the site keeps scores of its own", async () => {
  const first = await openLesson("visits");
  await waitForLog(first.page, (line) => line === "page 1 1");
  let from = await logLength(first.page);
  await clickAt(first.page, 130, 300);  // Weiter
  from = await waitForLog(first.page, (line) => line === "page 1 2", from);
  await clickAt(first.page, 130, 300);  // Zurueck: the second visit
  from = await waitForLog(first.page, (line) => line === "page 1 1", from);
  await clickAt(first.page, 130, 300);
  await waitForLog(first.page, (line) => /^stored .*stand\.txt/i.test(line), from);
  assert.equal(visitsIn(storedFile((await downloadScores(first.page)).files, "Stand.txt")), 2);
  // The same browser, so the same store: the lesson published at another address starts
  // afresh, and its download holds its own file only.
  const second = await openLesson("elsewhere/visits", { context: first.context });
  await waitForLog(second.page, (line) => line === "page 1 1");
  await clickAt(second.page, 130, 300);
  await waitForLog(second.page, (line) => /^stored .*stand\.txt/i.test(line));
  assert.equal(visitsIn(storedFile((await downloadScores(second.page)).files, "Stand.txt")), 1);
  assert.deepEqual([...first.problems, ...second.problems], []);
  await first.context.close();
});

test("a scores file that is not one, or names a place outside the lesson, is refused and changes nothing", async () => {
  const { context, page, problems } = await openLesson("visits");
  await waitForLog(page, (line) => line === "page 1 1");
  const valid = { format: "kinetra-scores", version: 1, lesson: "visits", files: {} };
  const cases = [
    ["not JSON", "{ no", /ist keine Ergebnisdatei von Kinetra/],
    ["no format", JSON.stringify({ files: {} }), /kinetra-scores/],
    ["a path upwards", JSON.stringify({ ...valid, files: { "../../x/Stand.txt": "" } }), /nicht erlaubt|not allowed/],
    ["an absolute path", JSON.stringify({ ...valid, files: { "/scores/Stand.txt": "" } }), /not allowed/],
    ["content not base64", JSON.stringify({ ...valid, files: { "a/Stand.txt": "!!" } }), /base64/],
    ["another lesson", JSON.stringify({ ...valid, lesson: "chords" }), /Lektion "chords"/],
  ];
  for (const [what, content, expected] of cases) {
    const from = await logLength(page);
    await uploadScores(page, content);
    await waitForLog(page, (line) => line.startsWith("upload refused"), from);
    assert.match(await dialogText(page), expected, what);
    await closeDialog(page);
  }
  // The lesson plays on where it was.
  const from = await logLength(page);
  await clickAt(page, 130, 300);
  await waitForLog(page, (line) => line === "page 1 2", from);
  assert.deepEqual(problems, []);
  await context.close();
});

// A file as IndexedDB holds it (the page's store: the database of the site's "/scores", a
// record per path), found by the end of its path; null when there is none.
function storedInIndexedDb(page, name) {
  return page.evaluate((end) => new Promise((resolve, reject) => {
    const open = indexedDB.open("/scores");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) {
        db.close();
        resolve(null);
        return;
      }
      const cursor = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (at === null) {
          db.close();
          resolve(null);
        } else if (String(at.key).toLowerCase().endsWith(end) && at.value.contents) {
          const text = String.fromCharCode(...at.value.contents);
          db.close();
          resolve(text);
        } else {
          at.continue();
        }
      };
    };
  }), `/${name.toLowerCase()}`);
}

test("a write the browser's store refuses is reported as a failed write; the stored file stays as it was until a save works", async () => {
  const { context, page, problems } = await openLesson("visits");
  await waitForLog(page, (line) => line === "page 1 1");
  let from = await logLength(page);
  await clickAt(page, 130, 300);  // Weiter: the first visit written
  await waitForLog(page, (line) => /^stored .*stand\.txt/i.test(line), from);
  assert.equal(visitsIn(await storedInIndexedDb(page, "Stand.txt")), 1);
  // From now on IndexedDB refuses every record.
  await page.evaluate(() => {
    window.workingPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = () => {
      throw new DOMException("the disk is full", "QuotaExceededError");
    };
  });
  from = await logLength(page);
  await clickAt(page, 130, 300);  // Zurueck: the second visit, written on leaving page 1
  await waitForLog(page, (line) => line === "page 1 1", from);
  await waitForLog(page, (line) => line.startsWith("store failed "), from);
  const failedWrite = /^Die Datei ".*" kann nicht geschrieben werden \(the disk is full\)\.$/;
  await waitForLog(page, (line) => line.startsWith("error "), from);
  assert.match(await dialogText(page), failedWrite);
  await closeDialog(page);
  from = await logLength(page);
  await clickAt(page, 130, 300);  // Weiter: Stand.txt with two visits is refused
  await waitForLog(page, (line) => /^store failed .*stand\.txt/i.test(line), from);
  await waitForLog(page, (line) => line.startsWith("error "), from);
  assert.match(await dialogText(page), failedWrite);
  await closeDialog(page);
  assert.equal(visitsIn(await storedInIndexedDb(page, "Stand.txt")), 1);
  // The store works again: the next save takes the lesson's files as they are now.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = window.workingPut;
  });
  from = await logLength(page);
  await clickAt(page, 130, 300);  // Zurueck: the third visit
  await waitForLog(page, (line) => line === "page 1 1", from);
  await clickAt(page, 130, 300);  // Weiter
  await waitForLog(page, (line) => /^stored .*stand\.txt/i.test(line), from);
  assert.equal(visitsIn(await storedInIndexedDb(page, "Stand.txt")), 3);
  assert.deepEqual(problems, []);
  await context.close();
});

// Whether a memory card shows its face (white) or its back (blue), by a pixel near its corner.
const cardSide = (page, x, y) => pixelAt(page, x, y).then((rgb) => {
  const [r, g, b] = [rgb >> 16, (rgb >> 8) & 255, rgb & 255];
  if (r > 240 && g > 240 && b > 240) return "face";
  return b > r + 60 ? "back" : `neither (${rgb.toString(16)})`;
});

async function waitForCard(page, x, y, side) {
  await page.waitForFunction((px, py, want) => {
    const [r, g, b] = document.getElementById("kinetra").getContext("2d").getImageData(px, py, 1, 1).data;
    return want === "face" ? r > 240 && g > 240 && b > 240 : b > r + 60;
  }, { timeout: 20000 }, x, y, side);
}

test("an unequal pair of memory cards stays a second of real time; a click meanwhile waits for its end", async () => {
  // The seed deals C E / G E / C G by columns; the corner spots of cards 1, 2 and 4.
  const { context, page, problems } = await openLesson("memory-game", { query: "?seed=1" });
  await waitForLog(page, (line) => line === "page 1 1");
  const [card1, card2, card4] = [[30, 40], [150, 40], [30, 160]];
  await clickAt(page, 80, 90);
  await waitForCard(page, ...card1, "face");
  await clickAt(page, 200, 90);
  await waitForLog(page, (line) => /^pause \d+$/.test(line));
  assert.equal(await cardSide(page, ...card2), "face");
  await clickAt(page, 80, 210);
  // Unless the second is over already, the click waits: card 4 still shows its back.
  const [over, side] = await Promise.all([
    page.evaluate(() => window.kinetraLive.log.includes("pause over")), cardSide(page, ...card4)]);
  if (!over) assert.equal(side, "back");
  await waitForLog(page, (line) => line === "pause over");
  await waitForCard(page, ...card4, "face");
  assert.equal(await cardSide(page, ...card1), "back");
  assert.equal(await cardSide(page, ...card2), "back");
  assert.deepEqual(problems, []);
  await context.close();
});

// Waits until the canvas shows what the lesson test's expected shot holds (each channel within
// one level, as the web's shots are compared); on a timeout, fails with what differs.
async function waitForShot(page, lesson, shot) {
  const png = readFileSync(path.join(lessonTests, lesson, `expected-${shot}.png`)).toString("base64");
  const differences = (data) => (async () => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.getElementById("kinetra");
    if (canvas.width !== image.width || canvas.height !== image.height)
      return `the canvas is ${canvas.width}x${canvas.height}, the shot ${image.width}x${image.height}`;
    const scratch = document.createElement("canvas");
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext("2d");
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    const have = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    for (let i = 0; i < want.length; i += 4)
      if ([0, 1, 2].some((c) => Math.abs(want[i + c] - have[i + c]) > 1)) ++count;
    return count === 0 ? 0 : `${count} pixels differ`;
  })();
  try {
    await page.waitForFunction(async (f, data) => (await eval(f)(data)) === 0, { timeout: 20000 },
      differences.toString(), png);
  } catch {
    assert.equal(await page.evaluate(async (f, data) => eval(f)(data), differences.toString(), png), 0,
      `${lesson} ${shot}`);
  }
}

test("a picture button under the real mouse: the canvas shows what the desktop's window shows", async () => {
  const { context, page, problems } = await openLesson("picture-button");
  await waitForLog(page, (line) => line === "page 1 1");
  const [x, y] = await pointOf(page, 95, 62);
  await page.mouse.move(x, y);
  await waitForShot(page, "picture-button", "1-normal");
  // The middle button does not press it; the main one does, and letting go opens page 2.
  await page.mouse.down({ button: "middle" });
  await waitForShot(page, "picture-button", "2-middle-held");
  await page.mouse.up({ button: "middle" });
  await page.mouse.down();
  await waitForShot(page, "picture-button", "3-held");
  await page.mouse.up();
  await waitForLog(page, (line) => line === "page 1 2");
  await waitForShot(page, "picture-button", "4-page2");
  assert.deepEqual(problems, []);
  await context.close();
});

const canvasLayout = (page) => page.$eval("#kinetra", (c) =>
  ({ width: c.width, height: c.height, cssWidth: c.getBoundingClientRect().width }));

test("the canvas is scaled to the browser window as the desktop window to the screen", async () => {
  // A page pixel is a block of device pixels, their number the devicePixelRatio rounded to a
  // quarter and never below 1, as the desktop's scale follows the screen's DPI; FULLSIZE
  // fills the browser window, any other page is at most as large as it.
  const cases = [
    ["fullsize", { width: 900, height: 700, deviceScaleFactor: 1 }, { width: 900, height: 700, cssWidth: 900 }],
    ["fullsize", { width: 900, height: 700, deviceScaleFactor: 2 }, { width: 900, height: 700, cssWidth: 900 }],
    ["fullsize", { width: 900, height: 700, deviceScaleFactor: 1.1 }, { width: 990, height: 770, cssWidth: 900 }],
    ["commands", { width: 640, height: 480, deviceScaleFactor: 1 }, { width: 640, height: 480, cssWidth: 640 }],
    ["commands", { width: 1024, height: 768, deviceScaleFactor: 2 }, { width: 800, height: 600, cssWidth: 800 }],
  ];
  for (const [site, viewport, expected] of cases) {
    const what = `${site} ${JSON.stringify(viewport)}`;
    const { context, page, problems } = await openLesson(site, { viewport });
    await waitForLog(page, (line) => line === "page 1 1");
    const layout = await canvasLayout(page);
    assert.equal(layout.width, expected.width, what);
    assert.equal(layout.height, expected.height, what);
    assert.ok(Math.abs(layout.cssWidth - expected.cssWidth) < 0.5, `${what}: ${layout.cssWidth}`);
    // The pointer reaches the same page pixel: the button of page 1 opens page 2.
    const [x, y] = site === "fullsize" ? [75, 510] : [650, 515];
    const button = [x * layout.width / 800, y * layout.height / 600];
    const from = await logLength(page);
    await clickAt(page, ...button);
    await waitForLog(page, (line) => line === "page 1 2", from);
    assert.deepEqual(problems, [], what);
    await context.close();
  }
});

test("a FULLSIZE page follows the browser window", async () => {
  const { context, page, problems } = await openLesson("fullsize", { viewport: { width: 900, height: 700 } });
  await waitForLog(page, (line) => line === "canvas 900x700");
  const from = await logLength(page);
  await page.setViewport({ width: 700, height: 500 });
  await waitForLog(page, (line) => line === "canvas 700x500", from);
  // Drawn again at the new size (a resized canvas holds nothing): the page's colour near the
  // corner.
  await page.waitForFunction(() => {
    const c = document.getElementById("kinetra");
    const [r, g, b] = c.getContext("2d").getImageData(c.width - 10, c.height - 10, 1, 1).data;
    return ((b << 16) | (g << 8) | r) === 15794160;
  });
  assert.deepEqual(problems, []);
  await context.close();
});

test("the page speaks the browser's language, in its own dialog", async () => {
  const cases = [
    ["de-DE", /^Start\.ini nicht gefunden!#Im Verzeichnis von Kinetra\.exe muss die Start\.ini Datei sein!$/, "Die Lektion ist beendet."],
    ["en-GB", /^Start\.ini not found/, "The lesson has ended."],
  ];
  for (const [language, message, ended] of cases) {
    const { context, page, problems } = await openLesson("no-start-ini", { language });
    await waitForLog(page, (line) => line.startsWith("message "));
    await waitForLog(page, (line) => line === "closed");
    assert.match(await dialogText(page), message, language);
    assert.equal(await page.$eval("#kinetra-ended .text", (e) => e.textContent), ended);
    assert.deepEqual(problems, [], language);
    await context.close();
  }
});

test("?seed must be a whole number", async () => {
  const { context, page, problems } = await openLesson("visits", { query: "?seed=12x", language: "en-US" });
  assert.equal(await dialogText(page), "?seed wants a whole number, not '12x'.");
  assert.deepEqual(problems, []);
  await context.close();
});

test("an Ogg file, which the player's own decoder does not read, plays as the browser decodes it", async () => {
  // The page runs PLAYWAVE of Klang.ogg, then opens page 2: a file the player refused would be
  // the run's error, and page 2 would not open.
  const { context, page, problems } = await openLesson("ogg");
  const at = await waitForLog(page, (line) => line === "page 1 2" || line.startsWith("error "));
  assert.equal((await page.evaluate(() => window.kinetraLive.log))[at], "page 1 2");
  assert.deepEqual(problems, []);
  await context.close();
});
