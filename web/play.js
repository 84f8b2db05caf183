// The page's automation, offered when its address has ?play:
//   kinetra.play(actionsText, { seed, screen: "WxH" or [W, H], lang: a code of
//   kinetraProtocol.languages })
// runs kinetra-play's action lines on the headless host and its virtual clock, on a fresh copy
// of the published lesson (so one run never sees what another wrote), and resolves to
//   { log, shots, status, notes }
// log: kinetra-play's log, one "TIME EVENT DETAILS" line each; shots: the PNG files the run
// wrote (shot FILE, and printed pages: "print FILE" lines) as data URLs by file name; status:
// kinetra-play's exit status (0 ran, 1 the run failed, 2 a bad action line or option); notes:
// what kinetra-play would have written to standard error; memory: the player's memory in bytes
// after the run (wasm memory only grows: the peak so far).
"use strict";

function kinetraCopyTree(FS, from, to) {
  FS.mkdir(to);
  for (const name of FS.readdir(from)) {
    if (name === "." || name === "..") continue;
    const source = `${from}/${name}`;
    if (FS.isDir(FS.stat(source).mode)) kinetraCopyTree(FS, source, `${to}/${name}`);
    else FS.writeFile(`${to}/${name}`, FS.readFile(source));
  }
}

function kinetraScreen(screen) {
  if (screen === undefined) return [1024, 768];
  const [w, h] = Array.isArray(screen) ? screen : String(screen).split("x").map(Number);
  if (!(Number.isInteger(w) && Number.isInteger(h) && w > 0 && h > 0 && w <= 16384 && h <= 16384))
    throw new Error(`screen wants WxH, e.g. 1024x768, not '${screen}'`);
  return [w, h];
}

function kinetraOfferPlay(player) {
  const { module, lessonDir, manifest } = player;
  const FS = module.FS;
  let runs = 0;
  const play = async (actionsText, options = {}) => {
    const [width, height] = kinetraScreen(options.screen);
    const seed = options.seed === undefined ? String(Date.now()) : String(options.seed);
    const lang = options.lang === undefined ? "" : String(options.lang);
    const languages = Object.values(kinetraProtocol.languages);
    if (lang !== "" && !languages.includes(lang))
      throw new Error(`lang wants ${languages.join(" or ")}, not '${lang}'`);
    const run = `/play/${++runs}`;
    kinetraMakeFolders(FS, run);
    const lesson = `${run}/${manifest.lesson}`;
    kinetraCopyTree(FS, lessonDir, lesson);
    const out = `${run}/out`;
    const status = module.ccall("kinetra_play", "number",
      ["string", "string", "string", "string", "number", "number", "string"],
      [lesson, String(actionsText), out, seed, width, height, lang]);
    const log = module.UTF8ToString(module.ccall("kinetra_play_log", "number", [], []));
    const notes = module.UTF8ToString(module.ccall("kinetra_play_notes", "number", [], []));
    const shots = {};
    for (const [name, path] of kinetraFilesBelow(FS, out))
      if (name.toLowerCase().endsWith(".png"))
        shots[name] = "data:image/png;base64," + kinetraBase64(FS.readFile(path));
    const memory = module.ccall("kinetra_memory_bytes", "number", [], []);
    return { log, shots, status, notes, memory, lessonDir: lesson };
  };
  window.kinetra = Object.assign(window.kinetra || {}, { play });
  window.kinetraReady = true;
}
