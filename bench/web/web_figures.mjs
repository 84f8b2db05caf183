// Figures of the web player for the demo lesson, in headless chromium on this machine:
//   node bench/web/web_figures.mjs [LESSON_DIR]     (after scripts/build-web.sh)
// - the download: the published site and the player, gzip-compressed as a server sends them;
// - the player's memory after the lesson's tour (tour.actions) through kinetra.play, with the
//   wasm memory's maximum.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

import { openSite } from "../../tests/web/browser.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const lesson = path.resolve(process.argv[2] ?? path.join(root, "lessons/demo"));
const work = mkdtempSync(path.join(os.tmpdir(), "kinetra-web-figures-"));
const site = path.join(work, "site");
const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";

const published = spawnSync("bash", [path.join(root, "scripts/publish-web.sh"), lesson, site],
  { encoding: "utf8" });
if (published.status !== 0) throw new Error(published.stderr);

function files(folder) {
  return readdirSync(folder).flatMap((name) => {
    const file = path.join(folder, name);
    return statSync(file).isDirectory() ? files(file) : [file];
  });
}
const gzipped = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
const all = files(site);
const player = all.filter((f) => /kinetra-web\.(js|wasm)$/.test(f));
console.log(`download, gzip: site ${mb(all.reduce((n, f) => n + gzipped(f), 0))}` +
  ` (${mb(all.reduce((n, f) => n + statSync(f).size, 0))} as files),` +
  ` player ${mb(player.reduce((n, f) => n + gzipped(f), 0))}`);

const { page, close } = await openSite(site);
try {
  const tour = readFileSync(path.join(lesson, "tour.actions"), "latin1");
  const started = Date.now();
  const result = await page.evaluate((a) => window.kinetra.play(a, { seed: 1 }), tour);
  if (result.status !== 0) throw new Error(result.notes);
  console.log(`tour through kinetra.play: ${result.log.split("\n").length - 1} log lines in ` +
    `${Date.now() - started} ms; the player's memory after it ${(result.memory / 2 ** 20).toFixed(0)} MiB` +
    ` (maximum 512 MiB)`);
} finally {
  await close();
  rmSync(work, { recursive: true, force: true });
}
