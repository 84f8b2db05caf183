// kinetra-play under node reads the environment of its process, as the native program does
// (KINETRA_LANG, LANG, KINETRA_CACHE_MB, XDG_DATA_HOME, ...): emscripten otherwise gives the
// program a fixed environment of its own.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
    Object.assign(ENV, process.env);
});
