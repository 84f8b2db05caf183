// Reads arbitrary bytes as a variable file, changes the variables and writes them back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "objects/ram_box.h"
#include "platform/error.h"

namespace {

const std::string& Folder() {
    static const std::string* const dir = [] {
        std::string pattern = "/tmp/kinetra-fuzz-vars-XXXXXX";
        auto* made = new std::string(::mkdtemp(pattern.data()));
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return made;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(Folder() + "/vars.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    kinetra::TRamBoxObject box(0, 0, 0, 0, "box", 1);
    box.VarFileName = "vars.txt";
    box.LoadVariables(Folder());
    for (const kinetra::TRamObject* v : box.Variables) {
        const std::string name = v->VarName;
        try {
            box.AddToVariable(name, "7");
            box.SubtractFromVariable(name, v->VarValue);
            box.SetVariable(name, box.GetVariable(name));
        } catch (const kinetra::Error&) {
            // Values that are no whole numbers raise the conversion or overflow error.
        }
    }
    if (box.HasVariables()) {
        box.SaveVariables();
        kinetra::TRamBoxObject again(0, 0, 0, 0, "box", 1);
        again.VarFileName = "vars.txt";
        again.LoadVariables(Folder());
    }
    return 0;
}
