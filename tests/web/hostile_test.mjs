// A hostile page in the browser's player: drawing too costly to do is refused as its picture's
// error, twelve animations 4096 pixels square stay within the page's budget, and the run ends
// normally inside the module's fixed memory maximum.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, test } from "node:test";
import { fileURLToPath } from "node:url";

import { openSite } from "./browser.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const work = mkdtempSync(path.join(os.tmpdir(), "kinetra-hostile-"));
after(() => rmSync(work, { recursive: true, force: true }));

// The wasm memory's maximum (scripts/build-web.sh).
const memoryMaximum = 512 * 1024 * 1024;

function hostileLesson(folder) {
  mkdirSync(folder);
  const styles = "    .fil0 {fill:#C02020}\n    .str0 {stroke:#1F1A17;stroke-width:1}\n";
  // A page-wide comb of 32,000 points, and a path 1 pixel wide and 33 million high.
  writeFileSync(path.join(folder, "kamm.svg"), `<svg viewBox="0 0 32000 1000">\n${styles}` +
    `<path class="fil0 str0" d="M0 0l${"1 1000 1 -1000 ".repeat(16000)}z"/>\n`);
  writeFileSync(path.join(folder, "lang.svg"), `<svg viewBox="0 0 10 33000000">\n${styles}` +
    `<path class="fil0 str0" d="M0 0l${"10 8250 -10 8250 ".repeat(2000)}z"/>\n`);
  const animations = Array.from({ length: 12 }, (_, i) =>
    `  <ANIMATION ID="${i + 3}" X="0" Y="0" WIDTH="4096" HEIGHT="4096" NAME="">\r\n`).join("");
  writeFileSync(path.join(folder, "Feind.txt"),
    '<PAGE ID="1">\r\n<FIRST>\r\n' +
    '  <PAGESETTING WIDTH="800" HEIGHT="600" COLOR="16777215" WINSTYLE="fm_window" FULLSIZE="F">\r\n' +
    '  <PICTURE ID="1" X="0" Y="0" WIDTH="800" HEIGHT="600" NAME="kamm.svg">\r\n' +
    '  <PICTURE ID="2" X="400" Y="0" WIDTH="1" HEIGHT="33000000" NAME="lang.svg">\r\n' +
    animations + "<RUN>\r\n</RUN>\r\n</PAGE>\r\n");
  writeFileSync(path.join(folder, "Start.ini"), "Feind.txt\r\n");
}

test("a hostile page ends normally in the browser, within the memory maximum", async () => {
  const lesson = path.join(work, "hostile");
  hostileLesson(lesson);
  const site = path.join(work, "site");
  const published = spawnSync("bash", [path.join(root, "scripts/publish-web.sh"), lesson, site],
    { encoding: "utf8" });
  assert.equal(published.status, 0, published.stderr);
  const { page, close } = await openSite(site);
  try {
    const result = await page.evaluate(
      () => window.kinetra.play("wait 100\nshot page.png\nkey alt+x\n", { seed: 1 }));
    assert.equal(result.status, 0, result.notes);
    assert.match(result.log, /error .*kamm\.svg.*SVG-Pfad zu aufwendig zu zeichnen/);
    assert.match(result.log, /^\d+ close$/m);
    assert.ok("page.png" in result.shots);
    assert.ok(result.memory <= memoryMaximum, `${result.memory} bytes`);
    console.log(`the player's memory after the hostile page: ${(result.memory / 2 ** 20).toFixed(0)} MiB`);
  } finally {
    await close();
  }
});
