// The browser side of tests/web/sound/run.sh, which serves SITE with a folder per lesson
// holding the lesson's files and the desktop's render and log: replays each log through the
// audio side in an OfflineAudioContext and compares the renders.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchBrowser } from "../browser.mjs";
import { loadPageScripts } from "../page_scripts.mjs";
import { serve } from "../static_server.mjs";

const { workletEvents } = loadPageScripts()("kinetraProtocol");

const here = path.dirname(fileURLToPath(import.meta.url));

const site = process.argv[2];
const lessons = process.argv.slice(3).map((folder) => path.basename(folder));
const rate = 44100;
// FluidSynth starts a note at the next of its 64-frame blocks: 1.45 ms at 44.1 kHz.
const toleranceFrames = Math.floor(0.00145 * rate);
// The onset search: the level before a stamp, and how far around it an onset may lie.
const quietFromMs = 20;
const quietToMs = 5;
const searchAfterMs = 30;
// A frame is an onset when it is this much louder than the quiet before (or above this floor).
const onsetRatio = 2;
const onsetFloor = 0.002;
// An audio file, mixed by the same code on both sides, must match the desktop's to this
// fraction of its level; decoded and resampled by the browser, to the second.
const bellTolerance = 0.01;
const decodedBellTolerance = 0.03;

function fail(text) {
    console.error(`tests/web/sound: ${text}`);
    process.exit(1);
}

// The desktop's 16-bit stereo WAV as two channels of floats.
function readWav(file) {
    const bytes = readFileSync(file);
    let at = 12;
    while (at + 8 <= bytes.length) {
        const id = bytes.toString("ascii", at, at + 4);
        const size = bytes.readUInt32LE(at + 4);
        if (id === "data") {
            const frames = Math.floor(size / 4);
            const left = new Float32Array(frames);
            const right = new Float32Array(frames);
            for (let i = 0; i < frames; ++i) {
                left[i] = bytes.readInt16LE(at + 8 + 4 * i) / 32767;
                right[i] = bytes.readInt16LE(at + 10 + 4 * i) / 32767;
            }
            return { left, right };
        }
        at += 8 + size + (size & 1);
    }
    fail(`${file} has no data`);
}

// The log's sound lines as the audio side's port messages, stamped with their virtual time.
// The notes of a MIDI file are not replayed: the audio side plays the file itself.
function messagesOf(log, lesson) {
    const messages = [];
    const noteOns = new Set();
    let midiFile = false;
    let filePlays = false;
    for (const line of log.split("\n")) {
        const [time, kind, ...rest] = line.split(" ");
        const stampNs = Number(time) * 1e6;
        if (kind === "midi") {
            const [status, data1, data2] = rest.map((b) => parseInt(b, 16));
            if (!filePlays)
                messages.push({ type: "event", kind: workletEvents.output, stampNs, message: status | data1 << 8 | data2 << 16 });
            if ((status & 0xf0) === 0x90 && data2 > 0) noteOns.add(Number(time));
        } else if (kind === "media" && rest[0] === "open") {
            midiFile = /\.mid$/i.test(rest[1]);
            filePlays = false;
            messages.push({ type: "open", file: `${lesson}/${rest[1]}`, midi: midiFile, stampNs });
        } else if (kind === "media" && rest[0] === "play") {
            messages.push({ type: "play", from: Number(rest[1]), to: Number(rest[2]), midi: midiFile, stampNs });
            filePlays = midiFile;
            if (!midiFile) noteOns.add(Number(time));
        } else if (kind === "media" && (rest[0] === "stop" || rest[0] === "close")) {
            messages.push({ type: rest[0], stampNs });
            filePlays = false;
        }
    }
    return { messages, onsets: [...noteOns].sort((a, b) => a - b) };
}

// In the page: the audio side in an OfflineAudioContext, fed the messages before rendering.
async function renderInPage({ messages, frames, decode }) {
    const context = new OfflineAudioContext(2, frames, 44100);
    const { node, replies, until, fetched } = await kinetraTestWorklet(context);
    node.port.postMessage({ type: "event", kind: kinetraProtocol.workletEvents.outputOpen, stampNs: -1, message: 0 });
    for (const message of messages) {
        if (message.type === "open") {
            let bytes = await fetched(message.file);
            if (decode && !message.midi) bytes = await kinetraAudio.decodeToWav(bytes);
            node.port.postMessage({ type: "open", midi: message.midi, bytes, stampNs: message.stampNs }, [bytes]);
        } else {
            node.port.postMessage(message);
        }
    }
    // Everything posted before has been taken, and everything it answered has come.
    const synced = (id) => {
        node.port.postMessage({ type: "sync", id });
        return until((r) => r.type === "synced" && r.id === id);
    };
    await synced(1);
    const rendered = await context.startRendering();
    // What the audio side reported while rendering came before its answer to this.
    await synced(2);
    const media = replies.filter((r) => r.type === "media-failed").map((r) => r.text);
    const pack = (samples) => {
        const bytes = new Uint8Array(samples.buffer);
        let text = "";
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
        return btoa(text);
    };
    return { media, left: pack(rendered.getChannelData(0)), right: pack(rendered.getChannelData(1)) };
}

// In a page without Web Audio: the page's audio is there, takes everything and throws nothing.
function silentInPage() {
    const audio = globalThis.kinetraAudio;
    if (!audio) return "no kinetraAudio";
    document.dispatchEvent(new PointerEvent("pointerdown"));
    audio.event(2, 0, 0);
    audio.event(0, 1e6, 0x643c90);
    audio.open(true, new ArrayBuffer(4), 2e6);
    audio.media("play", 0, 4, 3e6);
    audio.media("stop", 0, 0, 4e6);
    return audio.failed() ? "failed" : "ok";
}

function unpack(text) {
    const bytes = Buffer.from(text, "base64");
    return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
}

function onsetFrame(render, ms) {
    const frames = (ms) => Math.round((ms * rate) / 1000);
    const at = frames(ms);
    const level = (n) => Math.max(Math.abs(render.left[n]), Math.abs(render.right[n]));
    let quiet = 0;
    for (let n = Math.max(0, at - frames(quietFromMs)); n < at - frames(quietToMs); ++n)
        quiet = Math.max(quiet, level(n));
    const threshold = onsetRatio * quiet + onsetFloor;
    const end = Math.min(render.left.length, at + frames(searchAfterMs));
    for (let n = Math.max(0, at - frames(quietToMs)); n < end; ++n)
        if (level(n) > threshold) return n;
    return null;
}

// Events of equal stamps take effect in the order they were posted, each in a port message of
// its own, and the output's state events act at their stamps: whether a note sounds.
const ms = 1e6;
const note = 0x643c90;
const orderings = [
    { name: "a note, then the output closes, at one stamp", sounds: true,
        events: [[0, 10 * ms, note], [3, 10 * ms, 0]] },
    { name: "the output closes, then a note, at one stamp", sounds: false,
        events: [[3, 10 * ms, 0], [0, 10 * ms, note]] },
    { name: "a chain's note after a cancel stamped before it", sounds: false,
        events: [[1, 50 * ms, note], [4, 20 * ms, 0]] },
    { name: "a new chain's note after the cancel", sounds: true,
        events: [[4, 20 * ms, 0], [1, 50 * ms, note]] },
];
const orderingFrames = Math.round(0.3 * rate);

const replays = lessons.map((lesson) => {
    const desktop = readWav(path.join(site, lesson, "desktop.wav"));
    const log = readFileSync(path.join(site, lesson, "desktop.log"), "utf8");
    const { messages, onsets } = messagesOf(log, lesson);
    if (onsets.length < 3) fail(`the log of ${lesson} has too few notes`);
    return { lesson, desktop, messages, onsets };
});

const server = await serve(site);
const url = server.url;
const browser = await launchBrowser();
let silent;
let live;
let missing;
try {
    const page = await browser.newPage();
    page.on("pageerror", (error) => console.error(`page: ${error}`));
    await page.goto(url);
    await page.addScriptTag({ path: path.join(here, "worklet_node.js") });
    for (const ordering of orderings) {
        const messages = ordering.events.map(([kind, stampNs, message]) => ({ type: "event", kind, stampNs, message }));
        ordering.web = await page.evaluate(renderInPage, { messages, frames: orderingFrames });
    }
    for (const replay of replays) {
        const { messages, desktop } = replay;
        replay.web = await page.evaluate(renderInPage, { messages, frames: desktop.left.length });
        // The audio file once more, decoded by the browser instead of libsndfile.
        if (messages.some((m) => m.type === "play" && !m.midi)) {
            replay.decoded = await page.evaluate(renderInPage,
                { messages, frames: desktop.left.length, decode: true });
        }
    }
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => {
        delete globalThis.AudioContext;
        delete globalThis.webkitAudioContext;
        delete globalThis.AudioWorkletNode;
    });
    await bare.goto(url);
    silent = await bare.evaluate(silentInPage);
    // A page with Web Audio waits for the first gesture, then starts the audio side.
    const player = await browser.newPage();
    player.on("pageerror", (error) => console.error(`page: ${error}`));
    await player.goto(url);
    const before = await player.evaluate(() => kinetraAudio.state());
    await player.mouse.click(10, 10);
    const after = await player.evaluate(async () => {
        await kinetraAudio.running();
        kinetraAudio.event(2, performance.now() * 1e6, 0);
        kinetraAudio.event(0, performance.now() * 1e6, 0x643c90);
        return kinetraAudio.state();
    });
    live = `${before}, then ${after}`;
    const lacking = await browser.newPage();
    await lacking.goto(`${url}no-soundfont/`);
    await lacking.mouse.click(10, 10);
    missing = await lacking.evaluate(async () => {
        await kinetraAudio.running();
        return kinetraAudio.state();
    });
} finally {
    await browser.close();
    await server.close();
}

let failures = 0;
const check = (ok, text) => {
    console.log(`${ok ? "ok  " : "FAIL"} ${text}`);
    if (!ok) ++failures;
};
let worst = 0;
for (const replay of replays) {
    const { lesson, desktop, messages, onsets, web } = replay;
    check(web.media.length === 0, `${lesson}: its media open on the audio side ${web.media.join("; ")}`);
    const rendered = { left: unpack(web.left), right: unpack(web.right) };
    for (const ms of onsets) {
        const a = onsetFrame(desktop, ms);
        const b = onsetFrame(rendered, ms);
        const ok = a !== null && b !== null && Math.abs(a - b) <= toleranceFrames;
        if (a !== null && b !== null) worst = Math.max(worst, Math.abs(a - b));
        check(ok, `${lesson}: onset at ${ms} ms: desktop frame ${a}, web frame ${b}`);
    }
    // An audio file, mixed by the same code on both sides, sounds as on the desktop; decoded
    // by the browser too, though its resampler is not ours.
    const play = messages.find((m) => m.type === "play" && !m.midi);
    if (!play) continue;
    const end = messages.find((m) => m.type === "stop" && m.stampNs > play.stampNs);
    const from = Math.round((play.stampNs / 1e9) * rate);
    const to = Math.min(Math.round(((end ? end.stampNs : Infinity) / 1e9) * rate), desktop.left.length);
    const decoded = { left: unpack(replay.decoded.left), right: unpack(replay.decoded.right) };
    for (const [how, render, tolerance] of [["libsndfile", rendered, bellTolerance],
        ["the browser's decoder", decoded, decodedBellTolerance]]) {
        let difference = 0;
        let level = 0;
        for (let n = from; n < to; ++n) {
            for (const channel of ["left", "right"]) {
                difference += (render[channel][n] - desktop[channel][n]) ** 2;
                level += desktop[channel][n] ** 2;
            }
        }
        const relative = Math.sqrt(difference / level);
        check(level > 0 && relative < tolerance,
            `${lesson}: its audio file through ${how} as on the desktop: difference ${(relative * 100).toFixed(2)} % of its level`);
    }
}
console.log(`largest onset difference: ${((worst / rate) * 1000).toFixed(3)} ms`);
check(live === "waiting, then running", `the page's audio starts with the first click (${live})`);
check(missing === "failed", `without its SoundFont the page's audio says it failed (${missing})`);
check(silent === "ok", `without Web Audio the page's audio takes everything silently (${silent})`);
process.exit(failures === 0 ? 0 : 1);
