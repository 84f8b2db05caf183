// The live page's parts that touch neither the page nor the player, so that node tests them
// (tests/web/live_helpers_test.mjs): the page's own texts and how their places are filled,
// the keys as the player takes them, the cursor's shape, where the pointer lies on the canvas,
// and the scores file. The numbers and names the player shares with the page come from
// kinetraProtocol (kinetra-protocol.js, which the build writes from the player's own
// definitions), never from here.
"use strict";

const kinetraLiveTexts = {
  [kinetraProtocol.languages.english]: {
    ok: "OK",
    download: "Download scores",
    upload: "Load scores…",
    printed: "The page is printed as a PDF document.",
    savePdf: "Save the PDF",
    openPdf: "Open it to print",
    ended: "The lesson has ended.",
    again: "Start again",
    noStore: "This browser keeps no scores for this page (%1): what the lesson writes is lost when the page is closed.",
    badSeed: "?seed wants a whole number, not '%1'.",
    notScores: "%1 is no scores file of Kinetra: %2",
    otherLesson: "%1 holds the scores of the lesson \"%2\", not of this one (\"%3\").",
    startFailed: "The lesson cannot start: %1",
  },
  [kinetraProtocol.languages.german]: {
    ok: "OK",
    download: "Ergebnisse herunterladen",
    upload: "Ergebnisse laden…",
    printed: "Die Seite ist als PDF-Dokument gedruckt.",
    savePdf: "PDF speichern",
    openPdf: "Zum Drucken öffnen",
    ended: "Die Lektion ist beendet.",
    again: "Neu starten",
    noStore: "Dieser Browser speichert für diese Seite keine Ergebnisse (%1): was die Lektion schreibt, geht beim Schließen der Seite verloren.",
    badSeed: "?seed erwartet eine ganze Zahl, nicht '%1'.",
    notScores: "%1 ist keine Ergebnisdatei von Kinetra: %2",
    otherLesson: "%1 enthält die Ergebnisse der Lektion \"%2\", nicht dieser (\"%3\").",
    startFailed: "Die Lektion kann nicht starten: %1",
  },
};

// The page's texts in the language the player speaks; English for one the page has none for.
function kinetraTextsFor(language) {
  return kinetraLiveTexts[language] || kinetraLiveTexts[kinetraProtocol.languages.english];
}

// %1 to %9 replaced by the values in their order, in one pass, as the player fills its own
// texts: a place without a value stays, and a value's own %2 is not replaced again.
function kinetraFill(text, ...values) {
  return text.replace(/%([1-9])/g, (place, digit) =>
    Number(digit) <= values.length ? String(values[Number(digit) - 1]) : place);
}

// The keys that are neither letters, digits nor F1 to F12, by KeyboardEvent.code: their names
// among the player's virtual keys.
const kinetraKeyNames = {
  Backspace: "Backspace", Tab: "Tab", Enter: "Enter", NumpadEnter: "Enter",
  ShiftLeft: "Shift", ShiftRight: "Shift", ControlLeft: "Control", ControlRight: "Control",
  AltLeft: "Alt", AltRight: "Alt", Escape: "Escape", Space: "Space", PageUp: "PageUp",
  PageDown: "PageDown", End: "End", Home: "Home", ArrowLeft: "Left", ArrowUp: "Up",
  ArrowRight: "Right", ArrowDown: "Down", Insert: "Insert", Delete: "Delete",
};
// Keys whose browser default (leaving the canvas, scrolling) would get in the lesson's way.
const kinetraKeptKeys = new Set(["Tab", "Enter", "Space", "PageUp", "PageDown", "End", "Home",
  "Left", "Up", "Right", "Down", "Backspace"].map((name) => kinetraProtocol.keys[name]));

// The virtual key of a letter or digit, either case, as the player numbers them.
function kinetraCharacterKey(character) {
  const keys = kinetraProtocol.keys;
  if (/^[0-9]$/.test(character)) return keys.Digit0 + Number(character);
  return keys.A + character.toUpperCase().charCodeAt(0) - "A".charCodeAt(0);
}

// The virtual-key code of a key event, 0 for a key the player has no use for. Letters and
// digits go by the character the layout gives, as on the desktop; by the key's place when
// a modifier changed the character.
function kinetraVirtualKey(event) {
  const keys = kinetraProtocol.keys;
  const key = event.key || "";
  const code = event.code || "";
  if (/^[a-zA-Z0-9]$/.test(key)) return kinetraCharacterKey(key);
  const place = /^(?:Key([A-Z])|(?:Digit|Numpad)([0-9]))$/.exec(code);
  if (place) return kinetraCharacterKey(place[1] || place[2]);
  const functionKey = /^F([0-9]{1,2})$/.exec(key);
  const number = functionKey ? Number(functionKey[1]) : 0;
  if (number >= 1 && number <= keys.F12 - keys.F1 + 1) return keys.F1 + number - 1;
  return keys[kinetraKeyNames[code]] || 0;
}

// Whether the browser's own handling of a key is kept from it: the keys above, and Alt+X,
// which ends the lesson.
function kinetraKeptFromBrowser(key, altKey) {
  return kinetraKeptKeys.has(key) || (key === kinetraProtocol.keys.X && altKey);
}

function kinetraShiftBits(event) {
  const bits = kinetraProtocol.shiftBits;
  return (event.shiftKey ? bits.shift : 0) | (event.ctrlKey ? bits.ctrl : 0) |
    (event.altKey ? bits.alt : 0);
}

// The name of the cursor shape the player asks for by its number; undefined for none.
function kinetraCursorName(shape) {
  return Object.keys(kinetraProtocol.cursors).find((name) => kinetraProtocol.cursors[name] === shape);
}

const kinetraCursorStyles = { arrow: "default", hand: "pointer", hourglass: "wait" };

function kinetraCursorStyle(name) {
  return kinetraCursorStyles[name] || "default";
}

// A pointer event's place in CSS pixels from the canvas' corner (box: the canvas' client
// rectangle); the player turns them into page pixels.
function kinetraCanvasPoint(event, box) {
  return [event.clientX - box.left, event.clientY - box.top];
}

// Device pixels per CSS pixel; a browser that does not say has one.
function kinetraPixelRatio(devicePixelRatio) {
  return devicePixelRatio || 1;
}

// The scores file: one JSON object, its files by path below the lesson's folder of the
// student's store, each in base64.
const kinetraScoresFormat = "kinetra-scores";
const kinetraScoresVersion = 1;
// A scores file larger than this is refused before it is read.
const kinetraScoresMaxBytes = 64 * 1024 * 1024;

// Why a scores file of this size is not read; null when it may be.
function kinetraScoresSizeProblem(bytes) {
  return bytes > kinetraScoresMaxBytes ? `larger than ${kinetraScoresMaxBytes >> 20} MB` : null;
}

function kinetraFromBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// A path of a scores file, checked: relative, no empty, "." or ".." part, no control
// character, so that no file lands outside the lesson's folder.
function kinetraSafeRelativePath(path) {
  if (typeof path !== "string" || path === "" || path.length > 1024) return null;
  if (/[\u0000-\u001f\\]/.test(path)) return null;
  const parts = path.split("/");
  if (parts.some((p) => p === "" || p === "." || p === "..")) return null;
  return parts;
}

// The files of a scores file after every check, or an Error whose message says what is wrong.
function kinetraReadScores(text, lesson) {
  let data;
  try {
    data = JSON.parse(text);
  } catch (error) {
    throw new Error(error.message);
  }
  if (data === null || typeof data !== "object" || data.format !== kinetraScoresFormat)
    throw new Error(`no "format": "${kinetraScoresFormat}"`);
  if (data.version !== kinetraScoresVersion)
    throw new Error(`version ${JSON.stringify(data.version)}, not ${kinetraScoresVersion}`);
  if (typeof data.lesson !== "string") throw new Error('no "lesson"');
  if (data.files === null || typeof data.files !== "object" || Array.isArray(data.files))
    throw new Error('no "files"');
  const files = [];
  for (const [path, content] of Object.entries(data.files)) {
    const parts = kinetraSafeRelativePath(path);
    if (parts === null) throw new Error(`the file name ${JSON.stringify(path)} is not allowed`);
    if (typeof content !== "string") throw new Error(`${path}: its content is no text`);
    let bytes;
    try {
      bytes = kinetraFromBase64(content);
    } catch {
      throw new Error(`${path}: its content is not base64`);
    }
    files.push([parts, bytes]);
  }
  return { lesson: data.lesson, files, otherLesson: data.lesson !== lesson };
}

// The scores file of a lesson's files (base64 by path), saved at a moment (a Date).
function kinetraScoresText(lesson, files, saved) {
  return JSON.stringify({ format: kinetraScoresFormat, version: kinetraScoresVersion, lesson,
    saved: saved.toISOString(), files }, null, 1);
}
