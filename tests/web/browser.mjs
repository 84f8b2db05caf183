// Debian's chromium, headless, through puppeteer-core: the browser of the web tests.
// puppeteer-core is the one web/package-lock.json pins (scripts/setup.sh installs it).
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const fromWeb = createRequire(new URL("../../web/package.json", import.meta.url));
const { default: puppeteer } = await import(pathToFileURL(fromWeb.resolve("puppeteer-core")).href);

export function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.KINETRA_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // Root in a container has no user namespaces for chromium's sandbox. Sound may start
    // without a gesture, as the tests have no user to make one.
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
  });
}
