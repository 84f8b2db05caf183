// Kinetra's sound on the page's main thread: globalThis.kinetraAudio, which the player's
// WebSound (platform/sound/web_sound.cpp) hands every MIDI event and media command to. They
// go by port messages to the AudioWorklet, where the audio side's module (mixer and
// FluidSynth) decides the sample of each from its stamp.
//
// The page includes this script before the player, after kinetra-protocol.js (the numbers and
// names the player shares with the page). The SoundFont (audio/TimGM6mb.sf2 beside
// the page) is fetched at once; the AudioContext starts with the student's first click or key,
// as browsers allow sound only after a gesture. Until then nothing sounds and what would have
// sounded is dropped; between the gesture and the moment the SoundFont is in, everything
// waits and sounds then. Without Web Audio the page stays silent; nothing here throws into the
// player.
(function () {
    "use strict";
    // The mixer's rate: the context resamples for the device.
    const sampleRate = 44100;
    // How often the page's clock and the audio clock are compared again: they drift apart by
    // a few parts per million.
    const clockIntervalMs = 10000;
    const { workletEvents, mediaCommands } = globalThis.kinetraProtocol;
    // The MIDI output's state events.
    const stateKinds = new Set([workletEvents.outputOpen, workletEvents.outputClose]);
    const script = document.currentScript;
    const here = new URL(".", script ? script.src : document.baseURI);
    const soundFontUrl = new URL("audio/TimGM6mb.sf2", document.baseURI);

    let context = null;
    let node = null;
    let failed = false;
    // Posted before the worklet's node exists; the processor itself keeps what arrives before
    // its module runs.
    let waiting = [];
    let running = false;
    let whenRunning = null;
    const started = new Promise((resolve) => (whenRunning = resolve));

    const soundFont = fetch(soundFontUrl).then((response) => {
        if (!response.ok) throw new Error(`${soundFontUrl}: ${response.status}`);
        return response.arrayBuffer();
    });
    soundFont.catch(() => {
        failed = true;
    });
    const audioSide = fetch(new URL("kinetra-audio-worklet.wasm", here))
        .then((response) => response.arrayBuffer())
        .then((bytes) => WebAssembly.compile(bytes));
    audioSide.catch(() => {});

    function post(message, transfer) {
        if (node) {
            node.port.postMessage(message, transfer || []);
            return;
        }
        // Before the first gesture no sound could be heard: only the output's last state and
        // the open medium are kept, so the first click brings no burst of old notes and a
        // page that never gets one keeps nothing.
        if (!context) {
            if (message.type === "event") {
                if (!stateKinds.has(message.kind)) return;
                waiting = waiting.filter((m) => !(m.type === "event" && stateKinds.has(m.kind)));
            } else if (message.type === "open" || message.type === mediaCommands.close) {
                waiting = waiting.filter((m) => m.type !== "open");
                if (message.type === mediaCommands.close) return;
            } else {
                return;
            }
        }
        waiting.push(message);
    }

    // The page time in ns at which the context's frame 0 is heard.
    function originNs() {
        const stamp = context.getOutputTimestamp();
        if (stamp.contextTime > 0) return stamp.performanceTime * 1e6 - stamp.contextTime * 1e9;
        const lead = (context.baseLatency || 0) + (context.outputLatency || 0);
        return performance.now() * 1e6 - (context.currentTime - lead) * 1e9;
    }

    function sendClock() {
        if (node && context.state === "running")
            node.port.postMessage({ type: "clock", originNs: originNs() });
    }

    async function connect() {
        await context.audioWorklet.addModule(new URL("libfluidsynth-2.3.0.js", here));
        await context.audioWorklet.addModule(new URL("kinetra-worklet.js", here));
        const worklet = new AudioWorkletNode(context, "kinetra-audio", {
            numberOfInputs: 0,
            numberOfOutputs: 1,
            outputChannelCount: [2],
        });
        worklet.port.onmessage = (event) => {
            const message = event.data;
            if (message.type === "ready") {
                running = true;
                whenRunning();
            } else if (message.type === "failed") {
                failed = true;
                whenRunning();
                console.warn(`kinetra: no sound (${message.text})`);
            } else if (message.type === "media-failed") {
                console.warn(`kinetra: ${message.text}`);
            }
        };
        worklet.connect(context.destination);
        const [wasm, bytes] = await Promise.all([audioSide, soundFont]);
        worklet.port.postMessage({ type: "start", wasm, soundFont: bytes }, [bytes]);
        node = worklet;
        sendClock();
        setInterval(sendClock, clockIntervalMs);
        for (const message of waiting) node.port.postMessage(message);
        waiting = [];
    }

    function gesture() {
        if (context) {
            if (context.state === "suspended") context.resume().catch(() => {});
            return;
        }
        const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
        if (!Context) return;
        try {
            context = new Context({ sampleRate, latencyHint: "interactive" });
        } catch (error) {
            console.warn(`kinetra: no sound (${error})`);
            return;
        }
        context.onstatechange = sendClock;
        context.resume().catch(() => {});
        connect().catch((error) => {
            failed = true;
            whenRunning();
            console.warn(`kinetra: no sound (${error})`);
        });
    }
    document.addEventListener("pointerdown", gesture, true);
    document.addEventListener("keydown", gesture, true);

    // An audio file the browser decodes (Ogg, MP3, FLAC, AAC, ... as far as it can) as a WAV
    // file of 32-bit floats, stereo at the mixer's rate, which the player's libsndfile reads:
    // the page may store it under the file's own name before the lesson opens it.
    async function decodeToWav(bytes) {
        const Offline = globalThis.OfflineAudioContext || globalThis.webkitOfflineAudioContext;
        if (!Offline) return null;
        let decoded;
        try {
            decoded = await new Offline(2, 1, sampleRate).decodeAudioData(bytes.slice(0));
        } catch (error) {
            return null;
        }
        const frames = decoded.length;
        const left = decoded.getChannelData(0);
        const right = decoded.numberOfChannels > 1 ? decoded.getChannelData(1) : left;
        const header = 44;
        const wav = new DataView(new ArrayBuffer(header + frames * 8));
        const text = (at, value) => [...value].forEach((c, i) => wav.setUint8(at + i, c.charCodeAt(0)));
        text(0, "RIFF");
        wav.setUint32(4, 36 + frames * 8, true);
        text(8, "WAVEfmt ");
        wav.setUint32(16, 16, true);
        wav.setUint16(20, 3, true); // IEEE float
        wav.setUint16(22, 2, true);
        wav.setUint32(24, sampleRate, true);
        wav.setUint32(28, sampleRate * 8, true);
        wav.setUint16(32, 8, true);
        wav.setUint16(34, 32, true);
        text(36, "data");
        wav.setUint32(40, frames * 8, true);
        for (let i = 0; i < frames; ++i) {
            wav.setFloat32(header + 8 * i, left[i], true);
            wav.setFloat32(header + 8 * i + 4, right[i], true);
        }
        return wav.buffer;
    }

    globalThis.kinetraAudio = {
        decodeToWav,
        // A MIDI output event (kinds: kinetraProtocol.workletEvents).
        event(kind, stampNs, message) {
            post({ type: "event", kind, stampNs, message });
        },
        // A medium's bytes, opened on the audio side as the player opened the file.
        open(midi, bytes, stampNs) {
            post({ type: "open", midi, bytes, stampNs }, [bytes]);
        },
        // One of kinetraProtocol.mediaCommands: play (from, to), stop or close.
        media(command, from, to, stampNs) {
            post({ type: command, from, to, stampNs });
        },
        // True once the SoundFont or the audio side has failed to load: the MIDI output then
        // refuses to open, as on the desktop.
        failed() {
            return failed;
        },
        // "waiting" for the first gesture, "loading" the audio side and the SoundFont,
        // "running", or "failed".
        state() {
            if (failed) return "failed";
            if (running) return "running";
            return context ? "loading" : "waiting";
        },
        // Resolves once the audio side runs with the SoundFont, or has failed to.
        running() {
            return started;
        },
    };
})();
