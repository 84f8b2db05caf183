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

// Resolves to { module, lessonDir, manifest } once the player runs with the lesson in place.
async function kinetraLoad() {
  const manifest = JSON.parse(
    new TextDecoder().decode(await kinetraFetch("manifest.json", "the manifest")));
  const lessonDir = `${kinetraPaths.lessons}/${manifest.lesson}`;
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
