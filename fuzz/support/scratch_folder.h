#pragma once
// One scratch folder for a whole fuzzing run, removed when the process exits. It is made on
// first use and stays reachable until the exit handler has removed it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kinetra::fuzzing {

inline const std::string& ScratchFolder() {
    static const std::string* const dir = [] {
        std::string pattern = "/tmp/kinetra-fuzz-XXXXXX";
        auto* made = new std::string(::mkdtemp(pattern.data()));
        std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
        return made;
    }();
    return *dir;
}

}  // namespace kinetra::fuzzing
