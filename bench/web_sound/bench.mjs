// bench/web_sound/run.sh [SECONDS] [REPETITIONS]: renders SECONDS (default 30) of a
// six-note chord every 100 ms, each held 400 ms (up to 24 voices, plus their releases), and
// reports the wall time of each rendering and the real-time factor of the median.
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser } from "../../tests/web/browser.mjs";
import { loadPageScripts } from "../../tests/web/page_scripts.mjs";
import { serve } from "../../tests/web/static_server.mjs";

const { workletEvents } = loadPageScripts()("kinetraProtocol");

const here = path.dirname(fileURLToPath(import.meta.url));
const [root, secondsText = "30", repetitionsText = "5"] = process.argv.slice(2);
const seconds = Number(secondsText);
const repetitions = Number(repetitionsText);

const chordEveryMs = 100;
const holdMs = 400;
const chord = [48, 55, 60, 64, 67, 72];
const messages = [{ kind: workletEvents.outputOpen, stampNs: -1, message: 0 }];
for (let t = 0; t + holdMs < seconds * 1000; t += chordEveryMs) {
    for (const key of chord) messages.push({ kind: workletEvents.output, stampNs: t * 1e6, message: 0x90 | key << 8 | 90 << 16 });
    for (const key of chord) messages.push({ kind: workletEvents.output, stampNs: (t + holdMs) * 1e6, message: 0x80 | key << 8 });
}
messages.sort((a, b) => a.stampNs - b.stampNs);

async function renderInPage({ messages, seconds }) {
    const context = new OfflineAudioContext(2, seconds * 44100, 44100);
    const { node, until } = await kinetraTestWorklet(context);
    // All of them fit the mixer's queue of 4096 before the first quantum takes them.
    for (const message of messages) node.port.postMessage({ type: "event", ...message });
    node.port.postMessage({ type: "sync", id: 1 });
    await until((r) => r.type === "synced");
    const start = performance.now();
    await context.startRendering();
    return performance.now() - start;
}

const server = await serve(root);
const browser = await launchBrowser();
const times = [];
try {
    for (let i = 0; i < repetitions; ++i) {
        const page = await browser.newPage();
        await page.goto(server.url);
        await page.addScriptTag({ path: path.join(here, "../../tests/web/sound/worklet_node.js") });
        times.push(await page.evaluate(renderInPage, { messages, seconds }));
        await page.close();
    }
} finally {
    await browser.close();
    await server.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
const quanta = (seconds * 44100) / 128;
console.log(`rendered ${seconds} s (${messages.length} messages) in ${times.map((t) => t.toFixed(0)).join(", ")} ms`);
console.log(`median: ${(seconds * 1000 / median).toFixed(1)} x real time, ${((median * 1000) / quanta).toFixed(1)} us per 128-frame quantum (the quantum lasts 2902 us)`);
