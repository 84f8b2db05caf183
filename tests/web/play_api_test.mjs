// The page's automation (kinetra.play) and the site publish-web.sh writes, in headless chromium.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync, cpSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { openSite } from "./browser.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const work = mkdtempSync(path.join(os.tmpdir(), "kinetra-play-api-"));
const publish = (lesson, out) =>
  spawnSync("bash", [path.join(root, "scripts/publish-web.sh"), lesson, out], { encoding: "utf8" });

let opened, page;
before(async () => {
  const site = path.join(work, "window-site");
  const published = publish(path.join(root, "tests/lessons/window"), site);
  assert.equal(published.status, 0, published.stderr);
  opened = await openSite(site);
  page = opened.page;
});
after(async () => {
  if (opened) await opened.close();
  rmSync(work, { recursive: true, force: true });
});

const play = (actions, options) => page.evaluate((a, o) => window.kinetra.play(a, o), actions, options);

// The PNG's width and height from its header.
function pngSize(dataUrl) {
  const bytes = Buffer.from(dataUrl.substring(dataUrl.indexOf(",") + 1), "base64");
  assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test("a print in the page is an A4 sheet at 300 DPI among the shots, and runs repeat", async () => {
  const actions = "# print twice, then the next page\nclick 385 300\nclick 130 300\nshot page2.png\n";
  const first = await play(actions, { seed: 1, screen: "1024x768" });
  assert.equal(first.status, 0, first.notes);
  assert.match(first.log, /^0 print print-1\.png$/m);
  assert.match(first.log, /^0 print print-2\.png$/m);
  assert.deepEqual(Object.keys(first.shots).sort(), ["page2.png", "print-1.png", "print-2.png"]);
  assert.deepEqual(pngSize(first.shots["print-1.png"]), [2480, 3508]);
  // Each run plays a fresh copy of the lesson: what the first wrote (its variable file, the
  // page count) does not change the second.
  const second = await play(actions, { seed: 1, screen: [1024, 768] });
  assert.equal(second.log, first.log);
  assert.equal(second.shots["page2.png"], first.shots["page2.png"]);
  assert.notEqual(second.lessonDir, first.lessonDir);
});

test("a variable file the lesson wrote in the page is read again on the way back", async () => {
  // Stand.txt is written when page 1 is left (its visit count up by one) and read again when
  // page 1 is built anew: a file the page's file system would not give back is an error line.
  const lesson = path.join(work, "visits");
  cpSync(path.join(root, "tests/lessons/window"), lesson, { recursive: true });
  const script = readFileSync(path.join(lesson, "Fenster.txt"), "latin1")
    .replace('<OPEN PAGE="2">', '<OPEN PAGE="2">')
    .replace('TEXT="Beenden\\0">', 'TEXT="Beenden\\0">\r\n  <TXTBTTN ID="13" X="300" Y="280" WIDTH="170" HEIGHT="40" TEXT="Zur\xfcck\\0">')
    .replace("<STOPAPP>", "<STOPAPP>\r\n</RUN>\r\n</SUB>\r\n<SUB ID=\"13\">\r\n<RUN>\r\n  <OPEN PAGE=\"1\">");
  writeFileSync(path.join(lesson, "Fenster.txt"), script, "latin1");
  const site = path.join(work, "visits-site");
  assert.equal(publish(lesson, site).status, 0);
  const visits = await openSite(site);
  try {
    const result = await visits.page.evaluate(
      () => window.kinetra.play("click 130 300\nclick 385 300\nclick 130 300\n", { seed: 1 }));
    assert.equal(result.status, 0, result.notes);
    assert.deepEqual(result.log.match(/^\d+ page \d+ \d+$/gm).map((l) => l.split(" ").pop()),
      ["1", "2", "1", "2"]);
    assert.doesNotMatch(result.log, / error /);
  } finally {
    await visits.close();
  }
});

test("bad action lines and options are refused as kinetra-play refuses them", async () => {
  const cases = [
    { actions: "wait 10\njump 1 2\n", status: 2, notes: /action line 2: unknown action 'jump'/ },
    { actions: "wait ten\n", status: 2, notes: /action line 1: 'ten' is not a number/ },
    { actions: "wait 10\n", seed: "12a", status: 2, notes: /seed must be a whole number/ },
  ];
  for (const c of cases) {
    const result = await play(c.actions, { seed: c.seed ?? 1 });
    assert.equal(result.status, c.status, c.actions);
    assert.match(result.notes, c.notes);
    assert.equal(result.log, "");
  }
  await assert.rejects(play("wait 1\n", { screen: "big" }), /screen wants WxH/);
  await assert.rejects(play("wait 1\n", { lang: "fr" }), /lang wants de or en/);
});

test("publish-web copies regular files only and never replaces a folder that is not its site", () => {
  const lesson = path.join(work, "lesson");
  cpSync(path.join(root, "tests/lessons/pages"), lesson, { recursive: true });
  writeFileSync(path.join(work, "secret.txt"), "not for the web");
  symlinkSync(path.join(work, "secret.txt"), path.join(lesson, "link.txt"));
  const site = path.join(work, "pages-site");
  const published = publish(lesson, site);
  assert.equal(published.status, 0, published.stderr);
  assert.match(published.stderr, /link\.txt left out: not a regular file/);
  const manifest = JSON.parse(readFileSync(path.join(site, "manifest.json"), "utf8"));
  assert.ok(manifest.files.includes("Start.ini"));
  assert.ok(!manifest.files.includes("link.txt"));
  assert.ok(!existsSync(path.join(site, "lesson", "link.txt")));
  assert.ok(existsSync(path.join(site, "audio", "TimGM6mb.sf2")));
  assert.ok(existsSync(path.join(site, "licences", "timgm6mb-soundfont.txt")));
  // Published again over its own site: replaced.
  assert.equal(publish(lesson, site).status, 0);
  // Never over a folder of something else.
  const foreign = path.join(work, "documents");
  mkdirSync(foreign);
  writeFileSync(path.join(foreign, "letter.txt"), "keep me");
  const refused = publish(lesson, foreign);
  assert.equal(refused.status, 2);
  assert.equal(readFileSync(path.join(foreign, "letter.txt"), "utf8"), "keep me");
});
