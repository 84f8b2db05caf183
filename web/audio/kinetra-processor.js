// The AudioWorklet processor of Kinetra's sound. This script is appended to the audio side's
// emscripten module (KinetraAudioModule, from platform/sound/audio_worklet.cpp), so both
// share one scope, which the page's kinetra-protocol.js opens (the numbers and names the
// player shares with the page's scripts, kinetraProtocol); js-synthesizer's libfluidsynth is
// added to the worklet before it and leaves its module on AudioWorkletGlobalScope.wasmModule.
//
// The page's main thread (kinetra-audio.js) sends, in this order: "start" with the audio
// side's compiled wasm module and the SoundFont's bytes, then "clock", MIDI events and media
// commands. Everything that arrives before the audio side is running waits, in order.

// FluidSynth's module once its runtime has started.
function kinetraFluidModule() {
    const fluid = AudioWorkletGlobalScope.wasmModule;
    if (!fluid) return Promise.reject(new Error("libfluidsynth is not loaded"));
    if (fluid.calledRun) return Promise.resolve(fluid);
    return new Promise((resolve) => {
        const add = fluid.addOnPostRun || AudioWorkletGlobalScope.addOnPostRun;
        add(() => resolve(fluid));
    });
}

// The bridge the audio side's synthesizer calls (platform/sound/worklet_synth.cpp): one
// FluidSynth with the SoundFont, rendering into a buffer of FluidSynth's own memory that is
// copied into the audio side's.
function kinetraFluidBridge(fluid, soundFont) {
    const setInt = fluid.cwrap("fluid_settings_setint", "number", ["number", "string", "number"]);
    const setNum = fluid.cwrap("fluid_settings_setnum", "number", ["number", "string", "number"]);
    const load = fluid.cwrap("fluid_synth_sfload", "number", ["number", "string", "number"]);
    const chunk = 128;
    let synth = 0;
    let buffer = 0;
    const kinds = kinetraProtocol.fluidCalls;
    const calls = [];
    calls[kinds.noteOff] = (c, a) => fluid._fluid_synth_noteoff(synth, c, a);
    calls[kinds.noteOn] = (c, a, b) => fluid._fluid_synth_noteon(synth, c, a, b);
    calls[kinds.keyPressure] = (c, a, b) => fluid._fluid_synth_key_pressure(synth, c, a, b);
    calls[kinds.controlChange] = (c, a, b) => fluid._fluid_synth_cc(synth, c, a, b);
    calls[kinds.programChange] = (c, a) => fluid._fluid_synth_program_change(synth, c, a);
    calls[kinds.channelPressure] = (c, a) => fluid._fluid_synth_channel_pressure(synth, c, a);
    calls[kinds.pitchBend] = (c, a, b) => fluid._fluid_synth_pitch_bend(synth, c, b);
    return {
        create(sampleRate, gain, channels) {
            const settings = fluid._new_fluid_settings();
            if (!settings) return false;
            setNum(settings, "synth.sample-rate", sampleRate);
            setNum(settings, "synth.gain", gain);
            setInt(settings, "synth.midi-channels", channels);
            setInt(settings, "synth.cpu-cores", 1);
            synth = fluid._new_fluid_synth(settings);
            if (!synth) return false;
            fluid.FS.writeFile("/soundfont.sf2", new Uint8Array(soundFont));
            if (load(synth, "/soundfont.sf2", 1) < 0) return false;
            buffer = fluid._malloc(chunk * 2 * 4);
            return buffer !== 0;
        },
        call(kind, channel, data1, data2) {
            calls[kind](channel, data1, data2);
        },
        render(heap, at, frames) {
            for (let done = 0; done < frames; done += chunk) {
                const n = Math.min(chunk, frames - done);
                fluid._fluid_synth_write_float(synth, n, buffer, 0, 2, buffer, 1, 2);
                heap.set(new Float32Array(fluid.HEAPF32.buffer, buffer, 2 * n), at + 2 * done);
            }
        },
    };
}

class KinetraProcessor extends AudioWorkletProcessor {
    constructor() {
        super();
        this.side = null;
        this.waiting = [];
        this.failed = false;
        // Page time in ns of the context's frame 0 as heard; set by "clock".
        this.originNs = 0;
        this.clockKnown = false;
        this.port.onmessage = (event) => this.receive(event.data);
    }

    receive(message) {
        if (message.type === "start") {
            this.start(message).catch((error) => {
                // Nothing will sound: what waits is let go.
                this.waiting = [];
                this.failed = true;
                this.port.postMessage({ type: "failed", text: String(error && error.message) });
            });
        } else if (message.type === "clock") {
            this.originNs = message.originNs;
            this.clockKnown = true;
            this.tellClock();
        } else if (message.type === "sync") {
            this.port.postMessage({ type: "synced", id: message.id });
        } else if (this.side) {
            this.apply(message);
        } else if (!this.failed) {
            this.waiting.push(message);
        }
    }

    async start(message) {
        const fluid = await kinetraFluidModule();
        const bridge = kinetraFluidBridge(fluid, message.soundFont);
        const side = await KinetraAudioModule({
            kinetraFluid: bridge,
            kinetraReport: (text) => this.port.postMessage({ type: "media-failed", text }),
            instantiateWasm(imports, done) {
                WebAssembly.instantiate(message.wasm, imports).then((instance) => done(instance));
                return {};
            },
        });
        const failure = side._kinetra_audio_start();
        if (failure) throw new Error(side.UTF8ToString(failure));
        this.side = side;
        this.tellClock();
        for (const waiting of this.waiting) this.apply(waiting);
        this.waiting = [];
        this.port.postMessage({ type: "ready", latencyNs: side._kinetra_audio_latency_ns() });
    }

    // The mixer maps what starts now (media, beeps) with the clock it has, so it learns the
    // clock as soon as it is known, not only with the next render quantum.
    tellClock() {
        if (this.side && this.clockKnown) this.side._kinetra_audio_clock(this.heardNs(), 0);
    }

    // The page time at which the next frame rendered is heard.
    heardNs() {
        return this.originNs + (currentFrame * 1e9) / sampleRate;
    }

    apply(message) {
        const side = this.side;
        const media = kinetraProtocol.mediaCommands;
        switch (message.type) {
            case "event":
                side._kinetra_audio_event(message.kind, message.stampNs, message.message >>> 0);
                break;
            case "open": {
                const bytes = new Uint8Array(message.bytes);
                const at = side._kinetra_audio_media_bytes(bytes.length);
                side.HEAPU8.set(bytes, at);
                side._kinetra_audio_media_open(message.midi ? 1 : 0, message.stampNs);
                break;
            }
            case media.play:
                side._kinetra_audio_media_play(message.from, message.to, message.stampNs);
                break;
            case media.stop:
                side._kinetra_audio_media_stop(message.stampNs);
                break;
            case media.close:
                side._kinetra_audio_media_close(message.stampNs);
                break;
            default:
                break;
        }
    }

    process(inputs, outputs) {
        const output = outputs[0];
        if (!this.side || output.length === 0) return true;
        const frames = output[0].length;
        const at = this.side._kinetra_audio_render(this.heardNs(), frames) >> 2;
        const mixed = this.side.HEAPF32;
        const left = output[0];
        const right = output.length > 1 ? output[1] : null;
        for (let i = 0; i < frames; ++i) {
            left[i] = mixed[at + 2 * i];
            if (right) right[i] = mixed[at + 2 * i + 1];
        }
        return true;
    }
}

registerProcessor("kinetra-audio", KinetraProcessor);
