#pragma once
// Standard MIDI Files: the reader, and the schedule of a segment for the player.
// Positions are sixteenth notes; every time is computed from the tick and the tempo map at
// once, so no rounding accumulates over a file.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kinetra::sound {

struct SmfEvent {
    std::int64_t Tick = 0;
    // A channel message packed as a short message (status in the low byte).
    std::uint32_t Message = 0;
};

struct SmfTempo {
    std::int64_t Tick = 0;
    std::int64_t MicrosPerQuarter = 500000;
};

struct SmfFile {
    int Format = 0;
    // Ticks per quarter note.
    int Division = 96;
    // Channel messages of all tracks merged by tick; at the same tick track order, then file
    // order. SysEx and meta events are not kept (tempo changes go to Tempos).
    std::vector<SmfEvent> Events;
    // Starts with the tick-0 entry (500,000 us per quarter unless the file sets another).
    std::vector<SmfTempo> Tempos;
    // The last end of track (or event) of all tracks.
    std::int64_t EndTick = 0;

    // Length in sixteenths, rounded up so that playing to it plays every event.
    std::int32_t LengthSixteenths() const;
    // Time of a point given in quarter-ticks (4 x tick; a sixteenth is Division of them), in
    // nanoseconds from the start, rounded to the nearest nanosecond.
    std::int64_t NanosAtQuarterTick(std::int64_t quarterTicks) const;
};

// Formats 0 and 1 with a metrical time division; running status; SysEx, unknown meta
// events and unknown chunks are skipped. Anything else raises kinetra::Error with a text that
// says what is wrong.
SmfFile ReadSmf(std::string_view bytes);

struct ScheduledMessage {
    std::int64_t TimeNs = 0;  // from the start of the segment
    std::uint32_t Message = 0;
};

// What the player sends for a segment from..to (sixteenths): first the program, controller,
// pitch-bend and channel-pressure messages before from (so the segment sounds with the
// file's instruments), then every message with from <= position < to. At EndNs the notes
// still sounding are released.
struct MidiSchedule {
    std::vector<ScheduledMessage> Messages;
    std::int64_t EndNs = 0;
};

MidiSchedule ScheduleSegment(const SmfFile& file, std::int32_t fromSixteenth,
                             std::int32_t toSixteenth);

// Walks a schedule and keeps track of the notes it has started, so that an end or a stop
// releases exactly those. Allocates nothing, so the audio thread may drive it.
class MidiPlayback {
  public:
    MidiPlayback() = default;
    explicit MidiPlayback(const MidiSchedule* schedule) : schedule_(schedule) {}

    bool Done() const { return done_ || schedule_ == nullptr; }
    // Time of the next step: the next message, or the end.
    std::int64_t NextTimeNs() const;
    // Sends the next message, or at the end the releases; send(uint32_t) per message.
    template <class Send>
    void Step(Send&& send) {
        if (Done()) return;
        if (next_ < schedule_->Messages.size()) {
            const std::uint32_t message = schedule_->Messages[next_++].Message;
            Track(message);
            send(message);
        } else {
            Release(send);
        }
    }
    template <class Send>
    void Release(Send&& send) {
        for (int channel = 0; channel < 16; ++channel) {
            for (int key = 0; key < 128; ++key) {
                if (!sounding_[channel][key]) continue;
                sounding_[channel][key] = false;
                send(static_cast<std::uint32_t>(0x80 | channel) | static_cast<std::uint32_t>(key)
                                                                      << 8);
            }
        }
        done_ = true;
    }

  private:
    void Track(std::uint32_t message);

    const MidiSchedule* schedule_ = nullptr;
    std::size_t next_ = 0;
    bool done_ = false;
    bool sounding_[16][128] = {};
};

}  // namespace kinetra::sound
