// Debian's chromium, headless, through puppeteer-core: the browser of the web tests.
// puppeteer-core is the one web/package-lock.json pins (scripts/setup.sh installs it).
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const fromWeb = createRequire(new URL("../../web/package.json", import.meta.url));
const { default: puppeteer } = await import(pathToFileURL(fromWeb.resolve("puppeteer-core")).href);

// KINETRA_BROWSER=firefox tries Debian's Firefox ESR instead (firefox-esr, not installed by
// the set-up script: the tests' browser is chromium).
export function launchBrowser() {
  if (process.env.KINETRA_BROWSER === "firefox") {
    return puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true });
  }
  return puppeteer.launch({
    executablePath: process.env.KINETRA_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // Root in a container has no user namespaces for chromium's sandbox. Sound may start
    // without a gesture, as the tests have no user to make one.
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
  });
}

// Serves the site on the loopback address and opens its page at index.html + query in a
// fresh browser; with ?play, once kinetra.play is offered. close() ends both.
export async function openSite(site, query = "?play") {
  const { serve } = await import("./static_server.mjs");
  const server = await serve(site);
  let browser;
  try {
    browser = await launchBrowser();
    const page = await browser.newPage();
    const problems = [];
    page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    await page.goto(server.url + "index.html" + query);
    if (query.includes("play")) await page.waitForFunction(() => window.kinetraReady === true, { timeout: 0 });
    return {
      browser, page, server, problems,
      close: async () => {
        await browser.close();
        await server.close();
      },
    };
  } catch (error) {
    if (browser) await browser.close();
    await server.close();
    throw error;
  }
}
