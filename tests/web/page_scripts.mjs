// The page's classic scripts run in this process's global scope, as the page runs them in its
// own: first kinetra-protocol.js as the build wrote it (KINETRA_PAGE_PROTOCOL_JS, else the web
// build's site, else the native build's), then the scripts of web/ named. page(name) gives a
// name the scripts declared.
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

function protocolScript() {
  const candidates = [process.env.KINETRA_PAGE_PROTOCOL_JS,
    path.join(root, "build/web/site/kinetra-protocol.js"),
    path.join(root, "build/test/web/kinetra-protocol.js")].filter(Boolean);
  const found = candidates.find((file) => existsSync(file));
  if (!found) throw new Error(`no kinetra-protocol.js (${candidates.join(", ")}): build the player first`);
  return found;
}

export function loadPageScripts(...scripts) {
  for (const file of [protocolScript(), ...scripts.map((s) => path.join(root, "web", s))])
    vm.runInThisContext(readFileSync(file, "utf8"), { filename: file });
  return (name) => vm.runInThisContext(name);
}
