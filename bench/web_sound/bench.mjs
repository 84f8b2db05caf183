// bench/web_sound/run.sh [SECONDS] [REPETITIONS]: renders SECONDS (default 30) of a
// six-note chord every 100 ms, each held 400 ms (up to 24 voices, plus their releases), and
// reports the wall time of each rendering and the real-time factor of the median.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../../web/package.json"));
const puppeteer = require("puppeteer-core");
const [root, secondsText = "30", repetitionsText = "5"] = process.argv.slice(2);
const seconds = Number(secondsText);
const repetitions = Number(repetitionsText);

const chordEveryMs = 100;
const holdMs = 400;
const chord = [48, 55, 60, 64, 67, 72];
const messages = [{ kind: 2, stampNs: -1, message: 0 }];
for (let t = 0; t + holdMs < seconds * 1000; t += chordEveryMs) {
    for (const key of chord) messages.push({ kind: 0, stampNs: t * 1e6, message: 0x90 | key << 8 | 90 << 16 });
    for (const key of chord) messages.push({ kind: 0, stampNs: (t + holdMs) * 1e6, message: 0x80 | key << 8 });
}
messages.sort((a, b) => a.stampNs - b.stampNs);

async function renderInPage({ messages, seconds }) {
    const context = new OfflineAudioContext(2, seconds * 44100, 44100);
    await context.audioWorklet.addModule("audio/libfluidsynth-2.3.0.js");
    await context.audioWorklet.addModule("audio/kinetra-worklet.js");
    const node = new AudioWorkletNode(context, "kinetra-audio", {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
    });
    node.connect(context.destination);
    const replies = [];
    let wake = null;
    node.port.onmessage = (event) => {
        replies.push(event.data);
        if (wake) wake();
    };
    const until = async (type) => {
        for (;;) {
            const found = replies.find((r) => r.type === type || r.type === "failed");
            if (found) return found;
            await new Promise((resolve) => (wake = resolve));
        }
    };
    const fetched = async (url) => (await fetch(url)).arrayBuffer();
    const wasm = await WebAssembly.compile(await fetched("audio/kinetra-audio-worklet.wasm"));
    const soundFont = await fetched("audio/TimGM6mb.sf2");
    node.port.postMessage({ type: "start", wasm, soundFont }, [soundFont]);
    const ready = await until("ready");
    node.port.postMessage({ type: "clock", originNs: ready.latencyNs });
    // All of them fit the mixer's queue of 4096 before the first quantum takes them.
    for (const message of messages) node.port.postMessage({ type: "event", ...message });
    node.port.postMessage({ type: "sync", id: 1 });
    await until("synced");
    const start = performance.now();
    await context.startRendering();
    return performance.now() - start;
}

const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    try {
        const body = readFileSync(path.join(root, name.endsWith("/") ? `${name}index.html` : name));
        const type = name.endsWith(".wasm") ? "application/wasm" : name.endsWith(".js") ? "text/javascript" : "text/html";
        response.writeHead(200, { "Content-Type": type });
        response.end(body);
    } catch {
        response.writeHead(404);
        response.end();
    }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox"] });
const times = [];
try {
    for (let i = 0; i < repetitions; ++i) {
        const page = await browser.newPage();
        await page.goto(`http://127.0.0.1:${server.address().port}/`);
        times.push(await page.evaluate(renderInPage, { messages, seconds }));
        await page.close();
    }
} finally {
    await browser.close();
    server.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
const quanta = (seconds * 44100) / 128;
console.log(`rendered ${seconds} s (${messages.length} messages) in ${times.map((t) => t.toFixed(0)).join(", ")} ms`);
console.log(`median: ${(seconds * 1000 / median).toFixed(1)} x real time, ${((median * 1000) / quanta).toFixed(1)} us per 128-frame quantum (the quantum lasts 2902 us)`);
