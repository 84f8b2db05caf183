# The web build (KINETRA_WEB, with emcmake): the C libraries come from scripts/build-web.sh,
# one install prefix each in KINETRA_WEB_LIBRARIES, and nothing is looked up on the host.
if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "KINETRA_WEB needs emscripten: configure with emcmake (scripts/build-web.sh)")
endif()
set(KINETRA_WEB_LIBRARIES "" CACHE STRING "Install prefixes of the web's C libraries")
set(KINETRA_WEB_MEMORY_MAX 536870912 CACHE STRING "The wasm memory's fixed maximum in bytes")
set(KINETRA_WEB_FONT_MAP "" CACHE FILEPATH "The fonts' name-to-file map the web player reads")

# The engine reports errors by exceptions, which emscripten only catches when asked to.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Pixel loops (fills, copies, the canvas' RGBA rows) four pixels at a time: every browser of
# the last years runs wasm SIMD. Integer lanes give the same pixels as the scalar code.
add_compile_options(-msimd128)
# Copies and fills as the memory.copy and memory.fill instructions, in place: emscripten's C
# library hands every copy of 512 bytes or more to a JavaScript function, a call out of the
# module for each row of a page.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

# kinetra_web_library(TARGET FILE [INCLUDE_SUFFIX] [DEPS ...]): FILE from one of the prefixes
# as an imported target.
function(kinetra_web_library target file include_suffix)
    find_library(${target}_LIBRARY NAMES ${file} PATHS ${KINETRA_WEB_LIBRARIES}
                 PATH_SUFFIXES lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    get_filename_component(lib_dir ${${target}_LIBRARY} DIRECTORY)
    get_filename_component(prefix ${lib_dir} DIRECTORY)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION ${${target}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include${include_suffix}
        INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

kinetra_web_library(kinetra_web_zlib libz.a "")
kinetra_web_library(kinetra_web_png libpng16.a "" kinetra_web_zlib)
kinetra_web_library(kinetra_web_jpeg libjpeg.a "")
kinetra_web_library(kinetra_web_freetype libfreetype.a /freetype2 kinetra_web_zlib)
kinetra_web_library(kinetra_web_sndfile libsndfile.a "")

# One thread: the engine's single-thread modes serve the web, and pthreads would need
# SharedArrayBuffer. The memory does not grow past its maximum; the stack is the 8 MiB a
# Linux program has, for runs nested as deep as the engine allows.
# kinetra_web_program(TARGET): a node program that reads and writes the real file system.
function(kinetra_web_program target)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
        -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1
        -sMAXIMUM_MEMORY=${KINETRA_WEB_MEMORY_MAX} -sTOTAL_STACK=8388608)
endfunction()

# kinetra_web_page_program(TARGET): a module for the browser page, started by the page's own
# script (KinetraPlayer(), no main run), with its files in the page's memory file system and
# IndexedDB behind it for what must outlive the page.
function(kinetra_web_page_program target)
    target_link_options(${target} PRIVATE -sENVIRONMENT=web -sMODULARIZE=1
        -sEXPORT_NAME=KinetraPlayer -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
        -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=${KINETRA_WEB_MEMORY_MAX}
        -sTOTAL_STACK=8388608
        "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','cwrap','UTF8ToString','ENV']")
endfunction()
