#pragma once
// The page's kinetra-protocol.js: the numbers and names the page's player shares with the
// page's scripts (page_protocol.h, the virtual keys of input.h, worklet_protocol.h, the
// language codes), written by the build as one frozen object, globalThis.kinetraProtocol,
// which the page's scripts and the audio side's processor read.
#include <string>
#include <variant>
#include <vector>

namespace kinetra::page {

struct ProtocolEntry {
    std::string Name;
    std::variant<int, std::string> Value;
};

// One object of kinetraProtocol: its entries by their names in the scripts.
struct ProtocolGroup {
    std::string Name;
    std::vector<ProtocolEntry> Entries;
};

std::vector<ProtocolGroup> ProtocolGroups();

// The script that gives the page the groups.
std::string ProtocolScript(const std::vector<ProtocolGroup>& groups);

}  // namespace kinetra::page
