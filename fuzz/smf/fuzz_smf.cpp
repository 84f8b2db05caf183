// Reads arbitrary bytes as a Standard MIDI File, then schedules and walks a few segments of
// whatever it read.
#include <cstdint>
#include <string_view>

#include "platform/error.h"
#include "platform/sound/smf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra::sound;
    try {
        const SmfFile file = ReadSmf(std::string_view(reinterpret_cast<const char*>(data), size));
        const std::int32_t length = file.LengthSixteenths();
        const std::int32_t segments[][2] = {{0, length}, {length / 3, length / 2}, {1, 3}};
        for (const auto& segment : segments) {
            const MidiSchedule schedule = ScheduleSegment(file, segment[0], segment[1]);
            MidiPlayback playback(&schedule);
            std::int64_t last = 0;
            while (!playback.Done()) {
                last = playback.NextTimeNs();
                playback.Step([](std::uint32_t) {});
            }
            if (last < 0) __builtin_trap();  // times run forward from the segment's start
        }
    } catch (const kinetra::Error&) {
    }
    return 0;
}
