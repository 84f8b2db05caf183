// The lesson live in the page: the web host's page half. It shows what the host draws in the
// <canvas id="kinetra">, hands the page's pointer and keys to it, shows messages and printed
// pages in an in-page dialog, and keeps the student's files (variable files, Start.ini, the
// practice record) in the browser's IndexedDB: the player writes them to its memory file
// system at once, and each write is saved to IndexedDB right after the event that made it,
// and again when the page is hidden. A page control downloads them as one file and reads
// such a file back, to move them to another computer.
//
// What the page did is kept in window.kinetraLive.log, one line each ("page 1 2", "cursor
// hand", "message TEXT", "print BYTES", "stored NAMES", "closed", ...), for those who test it.
"use strict";

const kinetraLiveTexts = {
  en: {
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
  de: {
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

// The scores file: one JSON object, its files by path below the lesson's folder of the
// student's store, each in base64.
const kinetraScoresFormat = "kinetra-scores";
const kinetraScoresVersion = 1;
// A scores file larger than this is refused before it is read.
const kinetraScoresMaxBytes = 64 * 1024 * 1024;
// IndexedDB cannot save what a page writes while it is being closed: the lesson's last writes
// go into localStorage then, which keeps them synchronously, and the next start moves them
// into the store. At most this much of it (base64 characters): localStorage is small.
const kinetraJournalBudget = 2 * 1024 * 1024;

// The Windows virtual-key codes of the keys that are neither letters, digits nor F1 to F12,
// by KeyboardEvent.code.
const kinetraOtherKeys = {
  Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16,
  ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18, Escape: 27, Space: 32,
  PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
  ArrowDown: 40, Insert: 45, Delete: 46,
};
// Keys whose browser default (leaving the canvas, scrolling) would get in the lesson's way.
const kinetraKeptKeys = new Set([9, 13, 32, 33, 34, 35, 36, 37, 38, 39, 40, 8]);
const kinetraVkX = 88;
const kinetraCursors = ["default", "pointer", "wait"];

// The virtual-key code of a key event, 0 for a key the player has no use for. Letters and
// digits go by the character the layout gives, as on the desktop; by the key's place when
// a modifier changed the character.
function kinetraVirtualKey(event) {
  const key = event.key || "";
  if (/^[a-zA-Z0-9]$/.test(key)) return key.toUpperCase().charCodeAt(0);
  let m = /^Key([A-Z])$/.exec(event.code || "");
  if (m) return m[1].charCodeAt(0);
  m = /^(?:Digit|Numpad)([0-9])$/.exec(event.code || "");
  if (m) return m[1].charCodeAt(0);
  m = /^F([0-9]{1,2})$/.exec(key);
  if (m && Number(m[1]) >= 1 && Number(m[1]) <= 12) return 111 + Number(m[1]);
  return kinetraOtherKeys[event.code] || 0;
}

function kinetraShiftBits(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
}

function kinetraFill(text, ...values) {
  return values.reduce((t, v, i) => t.split(`%${i + 1}`).join(String(v)), text);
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

function kinetraRemoveTree(FS, path) {
  if (!FS.analyzePath(path).exists) return;
  for (const name of FS.readdir(path)) {
    if (name === "." || name === "..") continue;
    const child = `${path}/${name}`;
    if (FS.isDir(FS.stat(child).mode)) kinetraRemoveTree(FS, child);
    else FS.unlink(child);
  }
  FS.rmdir(path);
}

// Starts the lesson in the page. player: what kinetraLoad resolved to.
async function kinetraStartLive(player) {
  const { module, lessonDir, manifest } = player;
  const FS = module.FS;
  const canvas = document.getElementById("kinetra");
  const context = canvas.getContext("2d");
  const language = module.UTF8ToString(module.ccall("kinetra_live_language", "number", [], []));
  const texts = kinetraLiveTexts[language] || kinetraLiveTexts.en;
  document.documentElement.lang = language;
  const log = [];
  const live = { log };
  window.kinetraLive = live;
  const say = (line) => log.push(line);

  // --- the dialog: messages, errors and printed pages, one at a time ------------------------
  const dialog = document.getElementById("kinetra-dialog");
  const dialogText = dialog.querySelector(".text");
  const dialogLinks = dialog.querySelector(".links");
  const dialogOk = dialog.querySelector("button.ok");
  dialogOk.textContent = texts.ok;
  const waiting = [];
  const showNext = () => {
    if (!dialog.hidden || waiting.length === 0) return;
    const { text, isError, links } = waiting.shift();
    dialogText.textContent = text;
    dialog.classList.toggle("error", isError);
    dialogLinks.replaceChildren(...links);
    dialog.hidden = false;
    dialogOk.focus();
  };
  const inform = (text, isError, links = []) => {
    waiting.push({ text, isError, links });
    showNext();
  };
  const modal = () => !dialog.hidden;
  dialogOk.addEventListener("click", () => {
    dialog.hidden = true;
    say("dialog closed");
    if (waiting.length > 0) showNext();
    else canvas.focus();
  });
  dialog.addEventListener("keydown", (event) => {
    if (event.key === "Escape") dialogOk.click();
  });

  // --- the student's store ------------------------------------------------------------------
  let storeWorks = true;
  try {
    FS.mount(module.IDBFS, {}, kinetraPaths.userData);
    await new Promise((resolve, reject) => FS.syncfs(true, (error) => (error ? reject(error) : resolve())));
  } catch (error) {
    storeWorks = false;
    inform(kinetraFill(texts.noStore, error && error.message ? error.message : String(error)), true);
  }
  // The folder of this lesson's files in the store, as the player keys it by the lesson's
  // folder (which lies in a folder of the page's address): only this lesson's files are
  // downloaded, read back and journalled, whatever else of the site the store holds.
  const userFolder = module.UTF8ToString(
    module.ccall("kinetra_live_user_folder", "number", ["string"], [lessonDir]));
  if (storeWorks && navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  // One save at a time: IDBFS compares the whole tree with the database on each. Each save
  // resolves to whether it worked.
  let saving = Promise.resolve(true);
  const save = (names) => {
    if (!storeWorks) return Promise.resolve(false);
    saving = saving.then(() => new Promise((resolve) => {
      const started = Date.now();
      FS.syncfs(false, (error) => {
        if (!error) lastSaveStarted = Math.max(lastSaveStarted, started);
        if (error) {
          say(`store failed ${names.trim().split("\n").join(" ")}`);
          module.ccall("kinetra_live_store_failed", null, ["string", "string"],
            [names, error.message || String(error)]);
        } else {
          say(`stored ${names.trim().split("\n").join(" ")}`);
        }
        resolve(!error);
      });
    }));
    return saving;
  };
  live.saved = () => saving;
  let lastSaveStarted = 0;
  const journalKey = `kinetra-journal:${location.pathname}:`;
  // The files changed since the last save that worked, kept where a closing page still can.
  const journal = () => {
    try {
      journalChanged();
    } catch (error) {
      say(`journal failed ${error.message}`);
    }
  };
  const journalChanged = () => {
    let budget = kinetraJournalBudget;
    for (const [relative, path] of kinetraFilesBelow(FS, userFolder)) {
      if (FS.stat(path).mtime.getTime() < lastSaveStarted) continue;
      const content = kinetraBase64(FS.readFile(path));
      if (content.length > budget) {
        say(`journal left out ${relative}`);
        continue;
      }
      try {
        localStorage.setItem(journalKey + relative, content);
        budget -= content.length;
        say(`journal ${relative}`);
      } catch (error) {
        say(`journal left out ${relative}: ${error.message}`);
      }
    }
  };
  // What the last closing page kept goes into the store before the lesson reads it.
  const replayJournal = async () => {
    try {
      await replayJournalled();
    } catch (error) {
      say(`journal failed ${error.message}`);
    }
  };
  const replayJournalled = async () => {
    const keys = [];
    for (let i = 0; i < localStorage.length; ++i)
      if (localStorage.key(i).startsWith(journalKey)) keys.push(localStorage.key(i));
    if (keys.length === 0) return;
    for (const key of keys) {
      const parts = kinetraSafeRelativePath(key.substring(journalKey.length));
      if (parts !== null) {
        try {
          const path = `${userFolder}/${parts.join("/")}`;
          kinetraMakeFolders(FS, path.substring(0, path.lastIndexOf("/")));
          FS.writeFile(path, kinetraFromBase64(localStorage.getItem(key)));
          say(`journal back ${parts.join("/")}`);
        } catch (error) {
          say(`journal refused ${key}: ${error.message}`);
        }
      }
    }
    // Kept until the store has them.
    if (await save(keys.map((k) => k.substring(journalKey.length)).join("\n") + "\n"))
      for (const key of keys) localStorage.removeItem(key);
  };

  // --- what the host calls --------------------------------------------------------------------
  let printed = 0;
  module.kinetraLive = {
    canvasSize(width, height, cssWidth, cssHeight) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = `${cssWidth}px`;
      canvas.style.height = `${cssHeight}px`;
      say(`canvas ${width}x${height}`);
    },
    putRows(rgba, width, first, count) {
      // A view on the player's memory, not a copy: the canvas copies the pixels itself.
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, width, count), 0, first);
    },
    cursor(shape) {
      canvas.style.cursor = kinetraCursors[shape] || "default";
      say(`cursor ${["arrow", "hand", "hourglass"][shape]}`);
    },
    caption(text) {
      document.title = text || "Kinetra";
    },
    message(text, isError) {
      say(`${isError ? "error" : "message"} ${text.replace(/\r?\n/g, "\\n")}`);
      inform(text, isError);
    },
    note(text) {
      console.warn(`kinetra: ${text}`);
      say(`note ${text}`);
    },
    printed(bytes) {
      const url = URL.createObjectURL(new Blob([bytes], { type: "application/pdf" }));
      const name = `${manifest.lesson}-print-${++printed}.pdf`;
      const saveLink = document.createElement("a");
      saveLink.href = url;
      saveLink.download = name;
      saveLink.textContent = texts.savePdf;
      saveLink.className = "save-pdf";
      const openLink = document.createElement("a");
      openLink.href = url;
      openLink.target = "_blank";
      openLink.rel = "noopener";
      openLink.textContent = texts.openPdf;
      openLink.className = "open-pdf";
      say(`print ${bytes.length}`);
      inform(texts.printed, false, [saveLink, openLink]);
    },
    page(serial, id) {
      say(`page ${serial} ${id}`);
    },
    beep() {
      say("beep");
    },
    log(line) {
      say(line);
    },
    store(names) {
      save(names);
    },
    closed() {
      say("closed");
      document.body.classList.add("ended");
    },
  };

  // --- the page's controls: the scores ------------------------------------------------------
  const controls = document.getElementById("kinetra-controls");
  const download = controls.querySelector(".download");
  const upload = controls.querySelector(".upload");
  const chooser = controls.querySelector("input[type=file]");
  download.textContent = texts.download;
  upload.textContent = texts.upload;
  download.addEventListener("click", () => {
    const files = {};
    for (const [relative, path] of kinetraFilesBelow(FS, userFolder))
      files[relative] = kinetraBase64(FS.readFile(path));
    const text = JSON.stringify({ format: kinetraScoresFormat, version: kinetraScoresVersion,
      lesson: manifest.lesson, saved: new Date().toISOString(), files }, null, 1);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
    link.download = `${manifest.lesson}-scores.json`;
    live.lastDownload = text;
    say(`download ${Object.keys(files).length}`);
    link.click();
  });
  upload.addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", async () => {
    const file = chooser.files[0];
    chooser.value = "";
    if (!file) return;
    let scores;
    try {
      if (file.size > kinetraScoresMaxBytes) throw new Error(`larger than ${kinetraScoresMaxBytes >> 20} MB`);
      scores = kinetraReadScores(await file.text(), manifest.lesson);
    } catch (error) {
      say(`upload refused ${error.message}`);
      inform(kinetraFill(texts.notScores, file.name, error.message), true);
      return;
    }
    if (scores.otherLesson) {
      say("upload refused other lesson");
      inform(kinetraFill(texts.otherLesson, file.name, scores.lesson, manifest.lesson), true);
      return;
    }
    // The lesson ends first, so that what it writes at its end does not overwrite what was
    // read; then the read files replace the stored ones and the lesson starts with them.
    module.ccall("kinetra_live_close", null, [], []);
    kinetraRemoveTree(FS, userFolder);
    for (const [parts, bytes] of scores.files) {
      const path = `${userFolder}/${parts.join("/")}`;
      kinetraMakeFolders(FS, path.substring(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes);
    }
    say(`upload ${scores.files.length}`);
    await save(scores.files.map(([parts]) => parts.join("/")).join("\n") + "\n");
    location.reload();
  });

  // --- the ended lesson ---------------------------------------------------------------------
  const ended = document.getElementById("kinetra-ended");
  ended.querySelector(".text").textContent = texts.ended;
  const again = ended.querySelector("button");
  again.textContent = texts.again;
  again.addEventListener("click", () => location.reload());

  // --- the page's events ----------------------------------------------------------------------
  const closed = () => module.ccall("kinetra_live_closed", "number", [], []) !== 0;
  const viewport = () => module.ccall("kinetra_live_viewport", null, ["number", "number", "number"],
    [window.innerWidth, window.innerHeight, window.devicePixelRatio || 1]);
  const pointer = (kind, event) => {
    if (modal() || closed()) return;
    const box = canvas.getBoundingClientRect();
    module.ccall("kinetra_live_pointer", null, ["number", "number", "number", "number", "number"],
      [kind, event.button, kinetraShiftBits(event), event.clientX - box.left, event.clientY - box.top]);
  };
  canvas.addEventListener("pointerdown", (event) => {
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    event.preventDefault();
    pointer(0, event);
  });
  canvas.addEventListener("pointerup", (event) => pointer(1, event));
  canvas.addEventListener("pointermove", (event) => pointer(2, event));
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  const ours = (event) => !modal() && !closed() && !controls.contains(event.target) &&
    !ended.contains(event.target);
  // A key pressed while the dialog was up (Enter on its OK button) is the dialog's: its
  // release does not reach the lesson.
  const dialogKeys = new Set();
  window.addEventListener("keydown", (event) => {
    if (modal()) dialogKeys.add(event.code);
    if (!ours(event)) return;
    const key = kinetraVirtualKey(event);
    if (kinetraKeptKeys.has(key) || (key === kinetraVkX && event.altKey)) event.preventDefault();
  });
  window.addEventListener("keyup", (event) => {
    if (dialogKeys.delete(event.code) || !ours(event)) return;
    const key = kinetraVirtualKey(event);
    if (key === 0) return;
    event.preventDefault();
    module.ccall("kinetra_live_key_up", null, ["number", "number"], [key, kinetraShiftBits(event)]);
  });
  window.addEventListener("resize", viewport);
  // The student's files are saved when the page is hidden, and the lesson ends as on Alt+X when
  // the page is left, writing its files at its end.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") save("\n");
  });
  window.addEventListener("pagehide", () => {
    module.ccall("kinetra_live_close", null, [], []);
    if (storeWorks) journal();
  });

  // --- the start ------------------------------------------------------------------------------
  if (storeWorks) await replayJournal();
  const seed = new URLSearchParams(location.search).get("seed");
  const status = module.ccall("kinetra_live_start", "number",
    ["string", "string", "number", "number", "number"],
    [lessonDir, seed === null ? "" : seed, window.innerWidth, window.innerHeight, window.devicePixelRatio || 1]);
  if (status === 1) {
    inform(kinetraFill(texts.badSeed, seed), true);
    say("bad seed");
  } else if (status !== 0) {
    const why = module.UTF8ToString(module.ccall("kinetra_live_failure", "number", [], []));
    inform(kinetraFill(texts.startFailed, why), true);
    say(`start failed ${why}`);
  } else {
    say("started");
    canvas.focus();
  }
  return live;
}
