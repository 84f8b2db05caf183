// Reads arbitrary bytes as a variable file, changes the variables and writes them back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/scratch_folder.h"
#include "objects/ram_box.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(kinetra::fuzzing::ScratchFolder() + "/vars.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    kinetra::TRamBoxObject box(0, 0, 0, 0, "box", 1);
    box.VarFileName = "vars.txt";
    box.LoadVariables(kinetra::fuzzing::ScratchFolder());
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
        again.LoadVariables(kinetra::fuzzing::ScratchFolder());
    }
    return 0;
}
