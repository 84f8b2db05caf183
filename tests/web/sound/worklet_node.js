// A page script of the sound's tests and benchmark: the audio side in a given (offline) audio
// context, started with the site's module and SoundFont. Resolves to its node, the replies it
// sent, until(test) (the first reply that meets the test; a failure of the audio side throws
// its text) and fetched(url) (a file of the site as an ArrayBuffer).
globalThis.kinetraTestWorklet = async function (context) {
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
    const until = async (test) => {
        for (;;) {
            const failed = replies.find((r) => r.type === "failed");
            if (failed) throw new Error(failed.text);
            const found = replies.find(test);
            if (found) return found;
            await new Promise((resolve) => (wake = resolve));
        }
    };
    const fetched = async (url) => (await fetch(url)).arrayBuffer();
    const wasm = await WebAssembly.compile(await fetched("audio/kinetra-audio-worklet.wasm"));
    const soundFont = await fetched("audio/TimGM6mb.sf2");
    node.port.postMessage({ type: "start", wasm, soundFont }, [soundFont]);
    const ready = await until((r) => r.type === "ready");
    // The page time of frame 0 as heard: a stamp then sounds at its own time.
    node.port.postMessage({ type: "clock", originNs: ready.latencyNs });
    return { node, replies, until, fetched };
};
