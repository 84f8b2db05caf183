// Loads the page's player and the published lesson: every file the manifest lists is fetched
// and put into the player's memory file system before the player starts, where the lesson
// finds its files as it would on the desktop (folders and names as the author made them; the
// file layer finds names whatever their case or slashes).
"use strict";

// Where the page's file system keeps what the site ships. A lesson under XDG_DATA_DIRS is an
// installed one: what it writes goes to the user's own folder (XDG_DATA_HOME).
const kinetraPaths = {
  site: "/site",
  lessons: "/site/lessons",
  fonts: "/site/fonts",
  locale: "/site/locale",
  userData: "/scores",
};

async function kinetraFetch(url, what) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${what} ${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// Makes every folder of path in the file system.
function kinetraMakeFolders(FS, path) {
  let folder = "";
  for (const part of path.split("/").filter((p) => p !== "")) {
    folder += "/" + part;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  }
}

// Every file below folder as [its path relative to folder, its path]; none when it is missing.
function kinetraFilesBelow(FS, folder, prefix = "") {
  const found = [];
  if (!FS.analyzePath(folder).exists) return found;
  for (const name of FS.readdir(folder)) {
    if (name === "." || name === "..") continue;
    const path = `${folder}/${name}`;
    if (FS.isDir(FS.stat(path).mode)) found.push(...kinetraFilesBelow(FS, path, `${prefix}${name}/`));
    else found.push([`${prefix}${name}`, path]);
  }
  return found;
}

function kinetraBase64(bytes) {
  let text = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
  return btoa(text);
}

// Audio files the player's own decoder (libsndfile: WAV, AIFF, AU, ...) cannot read, by their
// first bytes: Ogg (Vorbis, Opus), FLAC, MP3, MPEG-4 audio.
function kinetraCompressedAudio(bytes) {
  const text = (at, length) => String.fromCharCode(...bytes.subarray(at, at + length));
  return text(0, 4) === "OggS" || text(0, 4) === "fLaC" || text(0, 3) === "ID3" ||
    (bytes[0] === 0xff && (bytes[1] & 0xe0) === 0xe0) || text(4, 4) === "ftyp";
}

// A decoded file takes 8 bytes a frame (two channels of floats at 44.1 kHz): one decoding to
// more than this (about three minutes) is left as it is, which the player then refuses.
const kinetraDecodedMaxBytes = 64 * 1024 * 1024;

// The lesson's compressed audio files decoded by the browser into WAV files under their own
// names, so that the media player opens them as it opens a WAV file (it tells the kind of a
// file by its content). Without the page's audio, or where the browser cannot decode a file,
// the file stays as it is.
async function kinetraDecodeAudio(files) {
  const audio = globalThis.kinetraAudio;
  if (!audio || !audio.decodeToWav) return;
  await Promise.all(files.map(async (entry) => {
    if (!kinetraCompressedAudio(entry[1])) return;
    // The fetched bytes fill their buffer; the decoder decodes a copy of it.
    const wav = await audio.decodeToWav(entry[1].buffer);
    if (wav && wav.byteLength <= kinetraDecodedMaxBytes) entry[1] = new Uint8Array(wav);
    else console.warn(`kinetra: ${entry[0]} is left as it is: the browser did not decode it`);
  }));
}

// The folder of the page's address as a folder name. The lesson lies in it, so that the
// student's files, kept by the lesson folder's path, are the lesson's at this address: two
// lessons of one name published at two addresses of one site keep their own scores.
function kinetraSiteKey(pathname) {
  const folder = pathname.substring(0, pathname.lastIndexOf("/") + 1);
  let hash = 0x811c9dc5;  // FNV-1a, 32 bits
  for (const byte of new TextEncoder().encode(folder)) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return "at-" + hash.toString(16).padStart(8, "0");
}

// Resolves to { module, lessonDir, manifest } once the player runs with the lesson in place.
// options.audio: a promise of the page's audio script; once it is there (the files fetched
// meanwhile), the lesson's compressed audio files are decoded by the browser first.
async function kinetraLoad(options = {}) {
  const manifest = JSON.parse(
    new TextDecoder().decode(await kinetraFetch("manifest.json", "the manifest")));
  const lessonDir = `${kinetraPaths.lessons}/${kinetraSiteKey(location.pathname)}/${manifest.lesson}`;
  const files = [];
  const fetchAll = (list, urlOf, pathOf) =>
    list.map(async (name) => files.push([pathOf(name), await kinetraFetch(urlOf(name), "file")]));
  await Promise.all([
    ...fetchAll(manifest.files, (f) => "lesson/" + f.split("/").map(encodeURIComponent).join("/"),
      (f) => `${lessonDir}/${f}`),
    ...fetchAll(manifest.fonts, (f) => "fonts/" + encodeURIComponent(f),
      (f) => `${kinetraPaths.fonts}/${f}`),
    ...fetchAll(manifest.catalogs, (lang) => `locale/${lang}/kinetra.mo`,
      (lang) => `${kinetraPaths.locale}/${lang}/LC_MESSAGES/kinetra.mo`),
  ]);
  if (options.audio) {
    await options.audio;
    await kinetraDecodeAudio(files);
  }
  const module = await KinetraPlayer({
    canvas: document.getElementById("kinetra"),
    preRun: [(m) => {
      for (const [path, bytes] of files) {
        kinetraMakeFolders(m.FS, path.substring(0, path.lastIndexOf("/")));
        m.FS.writeFile(path, bytes);
      }
      for (const folder of manifest.folders || []) kinetraMakeFolders(m.FS, `${lessonDir}/${folder}`);
      kinetraMakeFolders(m.FS, kinetraPaths.userData);
      Object.assign(m.ENV, {
        KINETRA_FONT_MAP: `${kinetraPaths.fonts}/fonts.map`,
        KINETRA_LOCALE_DIR: kinetraPaths.locale,
        XDG_DATA_DIRS: kinetraPaths.site,
        XDG_DATA_HOME: kinetraPaths.userData,
        HOME: "/home/student",
      });
    }],
  });
  return { module, lessonDir, manifest };
}
