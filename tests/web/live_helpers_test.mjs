// The live page's helpers (web/live-helpers.js) under node: the keys as the player takes them,
// the filling of the page's texts (the cases the player's own texts are filled by), the cursor,
// the pointer's place, and the scores file's checks.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { loadPageScripts, root } from "./page_scripts.mjs";

const page = loadPageScripts("live-helpers.js");
const protocol = page("kinetraProtocol");

test("keys reach the player as Windows' virtual keys", () => {
  const virtualKey = page("kinetraVirtualKey");
  const cases = [
    // Letters and digits by the character the layout gives, either case.
    [{ key: "a", code: "KeyA" }, 65],
    [{ key: "Z", code: "KeyZ" }, 90],
    [{ key: "7", code: "Digit7" }, 55],
    [{ key: "y", code: "KeyZ" }, 89],
    // By the key's place when a modifier changed the character.
    [{ key: "å", code: "KeyA" }, 65],
    [{ key: "!", code: "Digit1" }, 49],
    [{ key: "Clear", code: "Numpad5" }, 53],
    [{ key: "F1", code: "F1" }, 112],
    [{ key: "F12", code: "F12" }, 123],
    [{ key: "F13", code: "F13" }, 0],
    [{ key: "F0", code: "" }, 0],
    [{ key: "Enter", code: "Enter" }, 13],
    [{ key: "Enter", code: "NumpadEnter" }, 13],
    [{ key: "Backspace", code: "Backspace" }, 8],
    [{ key: "Tab", code: "Tab" }, 9],
    [{ key: "Shift", code: "ShiftRight" }, 16],
    [{ key: "Control", code: "ControlLeft" }, 17],
    [{ key: "Alt", code: "AltLeft" }, 18],
    [{ key: "Escape", code: "Escape" }, 27],
    [{ key: " ", code: "Space" }, 32],
    [{ key: "PageUp", code: "PageUp" }, 33],
    [{ key: "End", code: "End" }, 35],
    [{ key: "ArrowLeft", code: "ArrowLeft" }, 37],
    [{ key: "ArrowDown", code: "ArrowDown" }, 40],
    [{ key: "Insert", code: "Insert" }, 45],
    [{ key: "Delete", code: "Delete" }, 46],
    // Keys the player has no use for.
    [{ key: "ä", code: "Quote" }, 0],
    [{ key: "Dead", code: "Backquote" }, 0],
    [{}, 0],
  ];
  for (const [event, expected] of cases) assert.equal(virtualKey(event), expected, JSON.stringify(event));
});

test("the keys that would take the lesson's focus or scroll, and Alt+X, are kept from the browser", () => {
  const kept = page("kinetraKeptFromBrowser");
  for (const key of [9, 13, 32, 33, 34, 35, 36, 37, 38, 39, 40, 8]) assert.equal(kept(key, false), true, `${key}`);
  assert.equal(kept(88, true), true);
  for (const [key, alt] of [[88, false], [27, false], [65, true], [116, false], [0, true]])
    assert.equal(kept(key, alt), false, `${key} alt ${alt}`);
});

test("the modifiers held go as the player's shift bits", () => {
  const shiftBits = page("kinetraShiftBits");
  const { shift, ctrl, alt } = protocol.shiftBits;
  assert.equal(shiftBits({}), 0);
  assert.equal(shiftBits({ shiftKey: true }), shift);
  assert.equal(shiftBits({ ctrlKey: true, altKey: true }), ctrl | alt);
  assert.equal(shiftBits({ shiftKey: true, ctrlKey: true, altKey: true }), shift | ctrl | alt);
  assert.equal(new Set([shift, ctrl, alt, shift | ctrl, shift | alt, ctrl | alt]).size, 6);
});

test("places are filled as the player fills its own texts", () => {
  const fill = page("kinetraFill");
  const lines = readFileSync(path.join(root, "tests/language/fill_cases.txt"), "utf8").split("\n");
  const cases = lines.filter((line) => line !== "" && !line.startsWith("#"));
  assert.ok(cases.length >= 10);
  for (const line of cases) {
    const [expected, text, ...values] = line.split("\t");
    assert.equal(fill(text, ...values), expected, line);
  }
});

test("every language the player speaks has every text of the page, with the same places", () => {
  const textsFor = page("kinetraTextsFor");
  const english = textsFor(protocol.languages.english);
  const places = (text) => (text.match(/%[1-9]/g) || []).sort().join();
  for (const language of Object.values(protocol.languages)) {
    const texts = textsFor(language);
    assert.deepEqual(Object.keys(texts).sort(), Object.keys(english).sort(), language);
    for (const [name, text] of Object.entries(texts)) assert.equal(places(text), places(english[name]), `${language} ${name}`);
  }
  assert.notEqual(textsFor(protocol.languages.german).ended, english.ended);
  assert.equal(textsFor("fr"), english);
});

test("the cursor the player asks for by number has its name and CSS shape", () => {
  const name = page("kinetraCursorName");
  const style = page("kinetraCursorStyle");
  const shapes = { arrow: "default", hand: "pointer", hourglass: "wait" };
  assert.deepEqual(Object.keys(protocol.cursors).sort(), Object.keys(shapes).sort());
  for (const [cursor, number] of Object.entries(protocol.cursors)) {
    assert.equal(name(number), cursor);
    assert.equal(style(name(number)), shapes[cursor]);
  }
  assert.equal(name(99), undefined);
  assert.equal(style(name(99)), "default");
});

test("the pointer's place is taken from the canvas' corner, in CSS pixels", () => {
  const point = page("kinetraCanvasPoint");
  assert.deepEqual(point({ clientX: 110.5, clientY: 40 }, { left: 10, top: 20.25 }), [100.5, 19.75]);
  assert.deepEqual(point({ clientX: 5, clientY: 5 }, { left: 10, top: 10 }), [-5, -5]);
  const ratio = page("kinetraPixelRatio");
  assert.equal(ratio(undefined), 1);
  assert.equal(ratio(0), 1);
  assert.equal(ratio(1.75), 1.75);
});

test("a path of a scores file stays below the lesson's folder", () => {
  const safe = page("kinetraSafeRelativePath");
  const accepted = [["Stand.txt", ["Stand.txt"]], ["Daten/Stand.txt", ["Daten", "Stand.txt"]],
    ["..hidden/a", ["..hidden", "a"]]];
  for (const [name, parts] of accepted) assert.deepEqual(safe(name), parts, name);
  const refused = ["", "/etc/passwd", "a//b", "a/", "./a", "a/../../b", "..", "a\\b", "a\nb", "a\u0000b",
    "x".repeat(1025), 7, null, undefined];
  for (const name of refused) assert.equal(safe(name), null, JSON.stringify(name));
  assert.deepEqual(safe("x".repeat(1024)), ["x".repeat(1024)]);
});

test("a scores file written by the page is read back, files and all", () => {
  const write = page("kinetraScoresText");
  const read = page("kinetraReadScores");
  const files = { "Stand.txt": Buffer.from("3\r\n").toString("base64"),
    "Daten/leer.txt": "", "practice.jsonl": Buffer.from([0, 255, 128]).toString("base64") };
  const text = write("Intervalle", files, new Date(Date.UTC(2024, 0, 2, 3, 4, 5)));
  assert.equal(JSON.parse(text).saved, "2024-01-02T03:04:05.000Z");
  const scores = read(text, "Intervalle");
  assert.equal(scores.lesson, "Intervalle");
  assert.equal(scores.otherLesson, false);
  const back = Object.fromEntries(scores.files.map(([parts, bytes]) => [parts.join("/"), Buffer.from(bytes).toString("base64")]));
  assert.deepEqual(back, files);
  assert.equal(read(text, "Akkorde").otherLesson, true);
});

test("a file that is no scores file of this format is refused with what is wrong", () => {
  const read = page("kinetraReadScores");
  const scores = (fields) => JSON.stringify({ format: "kinetra-scores", version: 1, lesson: "L", files: {}, ...fields });
  const cases = [
    ["{", /JSON/],
    ["null", /no "format": "kinetra-scores"/],
    ['"kinetra-scores"', /no "format"/],
    [scores({ format: "other" }), /no "format"/],
    [scores({ version: 2 }), /^version 2, not 1$/],
    [scores({ version: "1" }), /^version "1", not 1$/],
    [scores({ lesson: 5 }), /^no "lesson"$/],
    [scores({ files: [] }), /^no "files"$/],
    [scores({ files: null }), /^no "files"$/],
    [scores({ files: { "../Stand.txt": "" } }), /^the file name "..\/Stand.txt" is not allowed$/],
    [scores({ files: { "a.txt": 5 } }), /^a.txt: its content is no text$/],
    [scores({ files: { "a.txt": "%%%" } }), /^a.txt: its content is not base64$/],
  ];
  for (const [text, message] of cases) assert.throws(() => read(text, "L"), { message }, text);
});

test("a scores file larger than the limit is refused before it is read", () => {
  const problem = page("kinetraScoresSizeProblem");
  const limit = page("kinetraScoresMaxBytes");
  assert.equal(limit, 64 * 1024 * 1024);
  assert.equal(problem(0), null);
  assert.equal(problem(limit), null);
  assert.equal(problem(limit + 1), "larger than 64 MB");
});
