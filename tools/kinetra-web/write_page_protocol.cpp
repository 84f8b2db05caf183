// kinetra-page-protocol FILE: writes the page's kinetra-protocol.js (page_protocol_script.h).
#include <cstdio>
#include <fstream>

#include "tools/kinetra-web/page_protocol_script.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kinetra-page-protocol FILE\n");
        return 2;
    }
    // Binary mode writes the script's line ends unchanged, and an existing file is emptied first.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << kinetra::page::ProtocolScript(kinetra::page::ProtocolGroups());
    out.close();
    // Closing writes out the buffer, so this one test catches a failed open, write or flush.
    if (!out) {
        std::fprintf(stderr, "kinetra-page-protocol: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
