// kinetra-play in a real browser: takes kinetra-play's arguments, publishes the lesson as a web
// site (scripts/publish-web.sh), opens it with ?play in headless chromium and runs the actions
// through window.kinetra.play. The log goes to standard output (with the lesson's folder named
// as given, as kinetra-play names it), the shots and printed pages into --out, the notes to
// standard error, and the exit status is kinetra-play's. Lesson tests run it through
// tests/lessons/browser_play.sh, as they run kinetra-play.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { openSite } from "./browser.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

function usage(text) {
  process.stderr.write(`browser_play: ${text}\n`);
  process.exit(2);
}

const options = { seed: undefined, screen: undefined, lang: undefined, out: ".", actions: undefined };
let lesson;
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; ++i) {
  const value = () => (i + 1 < argv.length ? argv[++i] : usage(`${argv[i]} needs a value`));
  switch (argv[i]) {
    case "--seed": options.seed = value(); break;
    case "--screen": options.screen = value(); break;
    case "--lang": options.lang = value(); break;
    case "--out": options.out = value(); break;
    case "--actions": options.actions = value(); break;
    default:
      if (argv[i].startsWith("--")) usage(`option ${argv[i]} is not played in the browser`);
      if (lesson !== undefined) usage("only one LESSON_DIR, please");
      lesson = argv[i];
  }
}
if (lesson === undefined) usage("LESSON_DIR is missing");
const actions = readFileSync(options.actions ?? 0, "latin1");

const work = mkdtempSync(path.join(os.tmpdir(), "kinetra-browser-"));
let status = 1;
let opened;
try {
  const site = path.join(work, "site");
  execFileSync("bash", [path.join(root, "scripts/publish-web.sh"), lesson, site], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  opened = await openSite(site);
  const { page, problems } = opened;
  // The actions file is bytes; the page takes them as text, each byte one character.
  const result = await page.evaluate(
    (text, o) => window.kinetra.play(text, o).then((r) => r),
    actions, { seed: options.seed, screen: options.screen, lang: options.lang });
  const given = path.resolve(lesson);
  process.stdout.write(result.log.split(result.lessonDir).join(given));
  process.stderr.write(result.notes + problems.map((p) => p + "\n").join(""));
  mkdirSync(options.out, { recursive: true });
  for (const [name, url] of Object.entries(result.shots)) {
    const file = path.join(options.out, name);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, Buffer.from(url.substring(url.indexOf(",") + 1), "base64"));
  }
  status = result.status;
} catch (error) {
  process.stderr.write(`browser_play: ${error.stderr ? error.stderr.toString() : error.message}\n`);
  status = 1;
} finally {
  if (opened) await opened.close();
  rmSync(work, { recursive: true, force: true });
}
process.exitCode = status;
