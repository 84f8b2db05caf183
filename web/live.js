// The lesson live in the page: the web host's page half. It shows what the host draws in the
// <canvas id="kinetra">, hands the page's pointer and keys to it, shows messages and printed
// pages in an in-page dialog, and keeps the student's files (variable files, Start.ini, the
// practice record) in the browser's IndexedDB: the player writes them to its memory file
// system at once, and each write is saved to IndexedDB right after the event that made it,
// and again when the page is hidden. A page control downloads them as one file and reads
// such a file back, to move them to another computer. What needs neither page nor player is
// in live-helpers.js; the numbers shared with the player are kinetraProtocol's.
//
// What the page did is kept in window.kinetraLive.log, one line each ("page 1 2", "cursor
// hand", "message TEXT", "print BYTES", "stored NAMES", "closed", ...), for those who test it.
"use strict";

// IndexedDB cannot save what a page writes while it is being closed: the lesson's last writes
// go into localStorage then, which keeps them synchronously, and the next start moves them
// into the store. At most this much of it (base64 characters): localStorage is small.
const kinetraJournalBudget = 2 * 1024 * 1024;

// Starts the lesson in the page. player: what kinetraLoad resolved to.
async function kinetraStartLive(player) {
  const page = kinetraLivePage(player);
  const dialog = kinetraDialog(page);
  const store = await kinetraOpenStore(page, dialog);
  page.module.kinetraLive = kinetraHostCalls(page, dialog, store);
  kinetraScoresControls(page, dialog, store);
  kinetraEndedPanel(page);
  kinetraPageEvents(page, dialog, store);
  if (store.works) await store.replayJournal();
  kinetraStartLesson(page, dialog);
  return page.live;
}

// What every part of the live page shares: the player, the canvas, the texts in the player's
// language and the page's log.
function kinetraLivePage(player) {
  const { module, lessonDir, manifest } = player;
  const canvas = document.getElementById("kinetra");
  const language = module.UTF8ToString(module.ccall("kinetra_live_language", "number", [], []));
  document.documentElement.lang = language;
  const log = [];
  const live = { log };
  window.kinetraLive = live;
  return {
    module, lessonDir, manifest, canvas, live,
    FS: module.FS,
    context: canvas.getContext("2d"),
    texts: kinetraTextsFor(language),
    say: (line) => log.push(line),
  };
}

// --- the dialog: messages, errors and printed pages, one at a time --------------------------

function kinetraDialog(page) {
  const dialog = document.getElementById("kinetra-dialog");
  const text = dialog.querySelector(".text");
  const links = dialog.querySelector(".links");
  const ok = dialog.querySelector("button.ok");
  ok.textContent = page.texts.ok;
  const waiting = [];
  const showNext = () => {
    if (!dialog.hidden || waiting.length === 0) return;
    const next = waiting.shift();
    text.textContent = next.text;
    dialog.classList.toggle("error", next.isError);
    links.replaceChildren(...next.links);
    dialog.hidden = false;
    ok.focus();
  };
  ok.addEventListener("click", () => {
    dialog.hidden = true;
    page.say("dialog closed");
    if (waiting.length > 0) showNext();
    else page.canvas.focus();
  });
  dialog.addEventListener("keydown", (event) => {
    if (event.key === "Escape") ok.click();
  });
  return {
    inform(message, isError, messageLinks = []) {
      waiting.push({ text: message, isError, links: messageLinks });
      showNext();
    },
    modal: () => !dialog.hidden,
  };
}

// --- the student's store ----------------------------------------------------------------------

// The store with what it can do: works (false where the browser keeps nothing), folder,
// save(names), saved(), journal() and replayJournal().
async function kinetraOpenStore(page, dialog) {
  const works = await kinetraMountStore(page, dialog);
  // The folder of this lesson's files in the store, as the player keys it by the lesson's
  // folder (which lies in a folder of the page's address): only this lesson's files are
  // downloaded, read back and journalled, whatever else of the site the store holds.
  const folder = page.module.UTF8ToString(
    page.module.ccall("kinetra_live_user_folder", "number", ["string"], [page.lessonDir]));
  if (works && navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  const store = { works, folder, ...kinetraSaver(page, works) };
  const journal = kinetraJournal(page, store);
  store.journal = journal.keep;
  store.replayJournal = journal.replay;
  page.live.saved = store.saved;
  return store;
}

// Mounts the IndexedDB file system and reads it; false, with the student told, where the
// browser refuses.
async function kinetraMountStore(page, dialog) {
  const FS = page.FS;
  try {
    FS.mount(page.module.IDBFS, {}, kinetraPaths.userData);
    await new Promise((resolve, reject) => FS.syncfs(true, (error) => (error ? reject(error) : resolve())));
    return true;
  } catch (error) {
    dialog.inform(kinetraFill(page.texts.noStore, error && error.message ? error.message : String(error)), true);
    return false;
  }
}

// One save at a time: IDBFS compares the whole tree with the database on each. Each save
// resolves to whether it worked; lastSaveStarted() is when the last one that worked began.
function kinetraSaver(page, works) {
  let saving = Promise.resolve(true);
  let lastSaveStarted = 0;
  const saveNow = (names) => new Promise((resolve) => {
    const started = Date.now();
    page.FS.syncfs(false, (error) => {
      const listed = names.trim().split("\n").join(" ");
      if (error) {
        page.say(`store failed ${listed}`);
        page.module.ccall("kinetra_live_store_failed", null, ["string", "string"],
          [names, error.message || String(error)]);
      } else {
        lastSaveStarted = Math.max(lastSaveStarted, started);
        page.say(`stored ${listed}`);
      }
      resolve(!error);
    });
  });
  return {
    save(names) {
      if (!works) return Promise.resolve(false);
      saving = saving.then(() => saveNow(names));
      return saving;
    },
    saved: () => saving,
    lastSaveStarted: () => lastSaveStarted,
  };
}

// The files changed since the last save that worked, kept where a closing page still can
// (keep), and put back into the store before the lesson reads it (replay).
function kinetraJournal(page, store) {
  const prefix = `kinetra-journal:${location.pathname}:`;
  const failed = (error) => page.say(`journal failed ${error.message}`);
  return {
    keep() {
      try {
        kinetraKeepJournal(page, store, prefix);
      } catch (error) {
        failed(error);
      }
    },
    replay: () => kinetraReplayJournal(page, store, prefix).catch(failed),
  };
}

function kinetraKeepJournal(page, store, prefix) {
  const FS = page.FS;
  let budget = kinetraJournalBudget;
  for (const [relative, path] of kinetraFilesBelow(FS, store.folder)) {
    if (FS.stat(path).mtime.getTime() < store.lastSaveStarted()) continue;
    const content = kinetraBase64(FS.readFile(path));
    if (content.length > budget) {
      page.say(`journal left out ${relative}`);
      continue;
    }
    try {
      localStorage.setItem(prefix + relative, content);
      budget -= content.length;
      page.say(`journal ${relative}`);
    } catch (error) {
      page.say(`journal left out ${relative}: ${error.message}`);
    }
  }
}

async function kinetraReplayJournal(page, store, prefix) {
  const keys = [];
  for (let i = 0; i < localStorage.length; ++i)
    if (localStorage.key(i).startsWith(prefix)) keys.push(localStorage.key(i));
  if (keys.length === 0) return;
  for (const key of keys) {
    const parts = kinetraSafeRelativePath(key.substring(prefix.length));
    if (parts === null) continue;
    try {
      kinetraWriteStoreFile(page.FS, store.folder, parts, kinetraFromBase64(localStorage.getItem(key)));
      page.say(`journal back ${parts.join("/")}`);
    } catch (error) {
      page.say(`journal refused ${key}: ${error.message}`);
    }
  }
  // Kept until the store has them.
  if (await store.save(keys.map((k) => k.substring(prefix.length)).join("\n") + "\n"))
    for (const key of keys) localStorage.removeItem(key);
}

// A file of the lesson's folder in the store, its folders made.
function kinetraWriteStoreFile(FS, folder, parts, bytes) {
  const path = `${folder}/${parts.join("/")}`;
  kinetraMakeFolders(FS, path.substring(0, path.lastIndexOf("/")));
  FS.writeFile(path, bytes);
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

// --- what the host calls ------------------------------------------------------------------------

function kinetraHostCalls(page, dialog, store) {
  const { canvas, say } = page;
  let printed = 0;
  return {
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
      page.context.putImageData(new ImageData(pixels, width, count), 0, first);
    },
    cursor(shape) {
      const name = kinetraCursorName(shape);
      canvas.style.cursor = kinetraCursorStyle(name);
      say(`cursor ${name}`);
    },
    caption(text) {
      document.title = text || "Kinetra";
    },
    message(text, isError) {
      say(`${isError ? "error" : "message"} ${text.replace(/\r?\n/g, "\\n")}`);
      dialog.inform(text, isError);
    },
    note(text) {
      console.warn(`kinetra: ${text}`);
      say(`note ${text}`);
    },
    printed(bytes) {
      const links = kinetraPrintedLinks(page, bytes, ++printed);
      say(`print ${bytes.length}`);
      dialog.inform(page.texts.printed, false, links);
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
      store.save(names);
    },
    closed() {
      say("closed");
      document.body.classList.add("ended");
    },
  };
}

// The dialog's links to a printed page: one saves the PDF, one opens it to print.
function kinetraPrintedLinks(page, bytes, number) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/pdf" }));
  const saveLink = document.createElement("a");
  saveLink.href = url;
  saveLink.download = `${page.manifest.lesson}-print-${number}.pdf`;
  saveLink.textContent = page.texts.savePdf;
  saveLink.className = "save-pdf";
  const openLink = document.createElement("a");
  openLink.href = url;
  openLink.target = "_blank";
  openLink.rel = "noopener";
  openLink.textContent = page.texts.openPdf;
  openLink.className = "open-pdf";
  return [saveLink, openLink];
}

// --- the page's controls: the scores --------------------------------------------------------

function kinetraScoresControls(page, dialog, store) {
  const controls = document.getElementById("kinetra-controls");
  const download = controls.querySelector(".download");
  const upload = controls.querySelector(".upload");
  const chooser = controls.querySelector("input[type=file]");
  download.textContent = page.texts.download;
  upload.textContent = page.texts.upload;
  download.addEventListener("click", () => kinetraDownloadScores(page, store));
  upload.addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", async () => {
    const file = chooser.files[0];
    chooser.value = "";
    if (file) await kinetraLoadScores(page, dialog, store, file);
  });
}

function kinetraDownloadScores(page, store) {
  const files = {};
  for (const [relative, path] of kinetraFilesBelow(page.FS, store.folder))
    files[relative] = kinetraBase64(page.FS.readFile(path));
  const text = kinetraScoresText(page.manifest.lesson, files, new Date());
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  link.download = `${page.manifest.lesson}-scores.json`;
  page.live.lastDownload = text;
  page.say(`download ${Object.keys(files).length}`);
  link.click();
}

// A scores file the student chose: refused with a message, or its files replace the stored
// ones and the lesson starts again with them.
async function kinetraLoadScores(page, dialog, store, file) {
  const { texts, say } = page;
  let scores;
  try {
    const sizeProblem = kinetraScoresSizeProblem(file.size);
    if (sizeProblem !== null) throw new Error(sizeProblem);
    scores = kinetraReadScores(await file.text(), page.manifest.lesson);
  } catch (error) {
    say(`upload refused ${error.message}`);
    dialog.inform(kinetraFill(texts.notScores, file.name, error.message), true);
    return;
  }
  if (scores.otherLesson) {
    say("upload refused other lesson");
    dialog.inform(kinetraFill(texts.otherLesson, file.name, scores.lesson, page.manifest.lesson), true);
    return;
  }
  // The lesson ends first, so that what it writes at its end does not overwrite what was
  // read; then the read files replace the stored ones and the lesson starts with them.
  page.module.ccall("kinetra_live_close", null, [], []);
  kinetraRemoveTree(page.FS, store.folder);
  for (const [parts, bytes] of scores.files) kinetraWriteStoreFile(page.FS, store.folder, parts, bytes);
  say(`upload ${scores.files.length}`);
  await store.save(scores.files.map(([parts]) => parts.join("/")).join("\n") + "\n");
  location.reload();
}

// --- the ended lesson -----------------------------------------------------------------------

function kinetraEndedPanel(page) {
  const ended = document.getElementById("kinetra-ended");
  ended.querySelector(".text").textContent = page.texts.ended;
  const again = ended.querySelector("button");
  again.textContent = page.texts.again;
  again.addEventListener("click", () => location.reload());
}

// --- the page's events --------------------------------------------------------------------------

function kinetraPageEvents(page, dialog, store) {
  const closed = () => page.module.ccall("kinetra_live_closed", "number", [], []) !== 0;
  kinetraPointerEvents(page, () => dialog.modal() || closed());
  kinetraKeyEvents(page, dialog, closed);
  window.addEventListener("resize", () => page.module.ccall("kinetra_live_viewport", null,
    ["number", "number", "number"],
    [window.innerWidth, window.innerHeight, kinetraPixelRatio(window.devicePixelRatio)]));
  // The student's files are saved when the page is hidden, and the lesson ends as on Alt+X when
  // the page is left, writing its files at its end.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") store.save("\n");
  });
  window.addEventListener("pagehide", () => {
    page.module.ccall("kinetra_live_close", null, [], []);
    if (store.works) store.journal();
  });
}

// The canvas' pointer, unless ignored() (the dialog is up, the lesson has ended).
function kinetraPointerEvents(page, ignored) {
  const { canvas } = page;
  const kinds = kinetraProtocol.pointerKinds;
  const pointer = (kind, event) => {
    if (ignored()) return;
    const [x, y] = kinetraCanvasPoint(event, canvas.getBoundingClientRect());
    page.module.ccall("kinetra_live_pointer", null, ["number", "number", "number", "number", "number"],
      [kind, event.button, kinetraShiftBits(event), x, y]);
  };
  canvas.addEventListener("pointerdown", (event) => {
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    event.preventDefault();
    pointer(kinds.down, event);
  });
  canvas.addEventListener("pointerup", (event) => pointer(kinds.up, event));
  canvas.addEventListener("pointermove", (event) => pointer(kinds.move, event));
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
}

// Keys anywhere in the page but on its controls, the ended panel and the dialog.
function kinetraKeyEvents(page, dialog, closed) {
  const controls = document.getElementById("kinetra-controls");
  const ended = document.getElementById("kinetra-ended");
  const ours = (event) => !dialog.modal() && !closed() && !controls.contains(event.target) &&
    !ended.contains(event.target);
  // A key pressed while the dialog was up (Enter on its OK button) is the dialog's: its
  // release does not reach the lesson.
  const dialogKeys = new Set();
  window.addEventListener("keydown", (event) => {
    if (dialog.modal()) dialogKeys.add(event.code);
    if (!ours(event)) return;
    if (kinetraKeptFromBrowser(kinetraVirtualKey(event), event.altKey)) event.preventDefault();
  });
  window.addEventListener("keyup", (event) => {
    if (dialogKeys.delete(event.code) || !ours(event)) return;
    const key = kinetraVirtualKey(event);
    if (key === 0) return;
    event.preventDefault();
    page.module.ccall("kinetra_live_key_up", null, ["number", "number"], [key, kinetraShiftBits(event)]);
  });
}

// --- the start ----------------------------------------------------------------------------------

function kinetraStartLesson(page, dialog) {
  const { module, texts, say } = page;
  const status = kinetraProtocol.startStatus;
  const seed = new URLSearchParams(location.search).get("seed");
  const started = module.ccall("kinetra_live_start", "number",
    ["string", "string", "number", "number", "number"],
    [page.lessonDir, seed === null ? "" : seed, window.innerWidth, window.innerHeight,
      kinetraPixelRatio(window.devicePixelRatio)]);
  if (started === status.badSeed) {
    dialog.inform(kinetraFill(texts.badSeed, seed), true);
    say("bad seed");
  } else if (started !== status.started) {
    const why = module.UTF8ToString(module.ccall("kinetra_live_failure", "number", [], []));
    dialog.inform(kinetraFill(texts.startFailed, why), true);
    say(`start failed ${why}`);
  } else {
    say("started");
    page.canvas.focus();
  }
}
