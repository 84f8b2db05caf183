/*
 * Turns the bytes of a standard MIDI file into a sorted event list and a tempo map, then cuts
 * timed segments out of them for playback. ReadSmf walks the chunks, collects events and tempos
 * from each track through a bounds-checked cursor and merges them by tick; unreadable input ends
 * in a thrown Error. ScheduleSegment then relies on that order and on a TempoClock to give each
 * message a time in nanoseconds from the segment's start. Positions are counted in quarter-ticks,
 * a fourth of a tick, so that a sixteenth note is exactly Division units even when Division is not
 * a multiple of four.
 */
#include "platform/sound/smf.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/error.h"
#include "platform/language/user_language.h"

namespace kinetra::sound {
namespace {

[[noreturn]] void Bad(const char* why) {
    throw Error(Translated("Keine lesbare MIDI-Datei: %1", {Translated(why)}));
}

// A cursor over the half-open range [from, to) of the file. pos_ never passes end_, so end_ - pos_
// in Skip cannot wrap around, and a damaged track cannot read into the chunk behind it.
class Bytes {
  public:
    Bytes(std::string_view data, std::size_t from, std::size_t to)
        : data_(data), pos_(from), end_(to) {}
    bool AtEnd() const { return pos_ >= end_; }
    std::size_t Pos() const { return pos_; }
    std::uint8_t Byte() {
        if (pos_ >= end_) Bad("eine Spur endet mitten in einem Ereignis");
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::uint8_t Peek() const {
        if (pos_ >= end_) Bad("eine Spur endet mitten in einem Ereignis");
        return static_cast<std::uint8_t>(data_[pos_]);
    }
    // Variable-length quantity: at most four bytes, 28 bits.
    std::uint32_t Vlq() {
        // Seven bits per byte, highest group first; a clear top bit marks the last byte. The bytes
        // 81 48 give (1 << 7) | 0x48 = 200.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = Byte();
            value = (value << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0) return value;
        }
        Bad("eine L\xE4"
            "ngenangabe hat mehr als vier Bytes");
    }
    void Skip(std::uint32_t n) {
        if (n > end_ - pos_) Bad("eine Spur endet mitten in einem Ereignis");
        pos_ += n;
    }

  private:
    std::string_view data_;
    std::size_t pos_;
    std::size_t end_;
};

std::uint32_t Be32(std::string_view data, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 3]));
}

struct TrackEvent {
    std::int64_t Tick;
    int Track;
    std::size_t Order;
    std::uint32_t Message;
};

int DataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// A set top bit here means a new status byte arrived before the current message was complete.
std::uint8_t DataByte(Bytes& in) {
    const std::uint8_t b = in.Byte();
    if (b & 0x80) Bad("einem Kanalereignis fehlen Datenbytes");
    return b;
}

// Delta times add up to absolute ticks, which makes events of different tracks comparable. The
// cursor is a copy, so the caller advances by the chunk length however much was read here.
void ReadTrack(Bytes in, int track, std::vector<TrackEvent>& events, std::vector<SmfTempo>& tempos,
               std::int64_t& endTick) {
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (!in.AtEnd()) {
        tick += in.Vlq();
        std::uint8_t status = in.Peek();
        if (status & 0x80) {
            in.Byte();
        } else if (running != 0) {
            // The peeked byte is already the first data byte, so it stays unread for DataByte
            // below.
            status = running;
        } else {
            Bad("ein Datenbyte ohne vorangehendes Statusbyte");
        }
        if (status < 0xF0) {
            running = status;
            // Status in the low byte, then the data bytes: 90 3C 64 becomes 0x00643C90.
            std::uint32_t message = status;
            message |= static_cast<std::uint32_t>(DataByte(in)) << 8;
            if (DataBytes(status) == 2) message |= static_cast<std::uint32_t>(DataByte(in)) << 16;
            events.push_back({tick, track, events.size(), message});
        } else if (status == 0xF0 || status == 0xF7) {
            // Strictly a SysEx or meta event cancels running status, but files that go on
            // with the channel status in effect before it are common and players accept
            // them; so do we.
            in.Skip(in.Vlq());
        } else if (status == 0xFF) {
            const std::uint8_t type = in.Byte();
            const std::uint32_t length = in.Vlq();
            // End of track: its delta time is already in tick, so a rest before it counts towards
            // the file's length. Bytes after it in the chunk are ignored.
            if (type == 0x2F) {
                in.Skip(length);
                break;
            }
            if (type == 0x51 && length == 3) {
                std::int64_t us = in.Byte();
                us = us << 8 | in.Byte();
                us = us << 8 | in.Byte();
                // A tempo of 0 would stop time; such a file keeps the tempo before it.
                if (us > 0) tempos.push_back({tick, us});
            } else {
                in.Skip(length);
            }
        } else {
            Bad("ein Systemereignis, das in MIDI-Dateien nicht vorkommen darf");
        }
    }
    // The longest track sets the end of the file.
    endTick = std::max(endTick, tick);
}

}  // namespace

SmfFile ReadSmf(std::string_view data) {
    if (data.size() < 14 || data.substr(0, 4) != "MThd") Bad("der Kopf \"MThd\" fehlt");
    const std::uint32_t headerLength = Be32(data, 4);
    // At least 6 bytes make the reads up to offset 13 valid; the upper limit keeps pos within the
    // data, so data.size() - pos below cannot wrap.
    if (headerLength < 6 || headerLength > data.size() - 8) Bad("der Kopf ist zu kurz");
    const auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<std::uint8_t>(data[at])) << 8 |
               static_cast<std::uint8_t>(data[at + 1]);
    };
    SmfFile file;
    file.Format = u16(8);
    const int tracks = u16(10);
    const int division = u16(12);
    if (file.Format > 1) Bad("nur die Formate 0 und 1 werden gespielt");
    if (division & 0x8000)
        Bad("SMPTE-Zeitteilung wird nicht unterst\xFC"
            "tzt");
    if (division == 0) Bad("die Zeitteilung ist 0");
    file.Division = division;

    std::vector<TrackEvent> events;
    std::vector<SmfTempo> tempos;
    std::size_t pos = 8 + headerLength;
    int track = 0;
    while (track < tracks && data.size() - pos >= 8) {
        const std::string_view id = data.substr(pos, 4);
        const std::uint32_t length = Be32(data, pos + 4);
        pos += 8;
        if (length > data.size() - pos)
            Bad("ein Block ist l\xE4"
                "nger als die Datei");
        // Only MTrk chunks count as tracks; chunks of other kinds are stepped over.
        if (id == "MTrk")
            ReadTrack(Bytes(data, pos, pos + length), track++, events, tempos, file.EndTick);
        pos += length;
    }
    if (track < tracks) Bad("es fehlen Spuren");

    // Stable, so events of one track at the same tick keep their file order, for example a program
    // change before the note that needs it.
    std::stable_sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
        if (a.Tick != b.Tick) return a.Tick < b.Tick;
        return a.Track < b.Track;
    });
    file.Events.reserve(events.size());
    for (const TrackEvent& e : events)
        file.Events.push_back({e.Tick, e.Message});
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const SmfTempo& a, const SmfTempo& b) { return a.Tick < b.Tick; });
    // 120 beats per minute until the file says otherwise. A tempo at tick 0 replaces this entry,
    // so the map starts at tick 0 and its ticks strictly increase.
    file.Tempos.push_back({0, 500000});
    for (const SmfTempo& t : tempos) {
        // The last tempo at a tick wins.
        if (t.Tick == file.Tempos.back().Tick)
            file.Tempos.back() = t;
        else
            file.Tempos.push_back(t);
    }
    return file;
}

// Rounded up, so a started sixteenth counts in full: with Division 480, EndTick 481 gives (1924 +
// 479) / 480 = 5.
std::int32_t SmfFile::LengthSixteenths() const {
    const std::int64_t quarters = EndTick * 4;
    const std::int64_t sixteenths = (quarters + Division - 1) / Division;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(sixteenths, std::numeric_limits<std::int32_t>::max()));
}

namespace {

// Time of a quarter-tick from the tempo map: the sum of (quarter-ticks x us per quarter) over
// the tempo segments, kept exact in 128 bits and divided once at the end.
class TempoClock {
  public:
    // prefix_[i] holds the sum up to the start of tempo i, so a lookup adds only the part inside
    // its own segment. The clock keeps a reference, so the file must outlive it.
    explicit TempoClock(const SmfFile& file) : file_(file) {
        prefix_.reserve(file.Tempos.size());
        __int128 sum = 0;
        for (std::size_t i = 0; i < file.Tempos.size(); ++i) {
            prefix_.push_back(sum);
            if (i + 1 < file.Tempos.size()) {
                sum += static_cast<__int128>(file.Tempos[i + 1].Tick - file.Tempos[i].Tick) * 4 *
                       file.Tempos[i].MicrosPerQuarter;
            }
        }
    }
    std::int64_t Nanos(std::int64_t quarterTicks) const {
        const auto& tempos = file_.Tempos;
        // The last tempo change at or before the point.
        std::size_t lo = 0, hi = tempos.size();
        while (hi - lo > 1) {
            const std::size_t mid = (lo + hi) / 2;
            if (tempos[mid].Tick * 4 <= quarterTicks)
                lo = mid;
            else
                hi = mid;
        }
        __int128 sum = 0;
        if (!tempos.empty()) {
            sum = prefix_[lo] + static_cast<__int128>(quarterTicks - tempos[lo].Tick * 4) *
                                    tempos[lo].MicrosPerQuarter;
        } else {
            sum = static_cast<__int128>(quarterTicks) * 500000;
        }
        const __int128 denominator = static_cast<__int128>(4) * file_.Division;
        // Adding half the denominator rounds to the nearest nanosecond. With Division 480 and
        // 500000 us per quarter, 480 quarter-ticks give 240000000 * 1000 / 1920 = 125000000 ns,
        // one sixteenth.
        const __int128 ns = (sum * 1000 + denominator / 2) / denominator;
        if (ns > std::numeric_limits<std::int64_t>::max())
            return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(ns);
    }

  private:
    const SmfFile& file_;
    std::vector<__int128> prefix_;
};

}  // namespace

// Builds the prefix sums anew on each call; for many lookups keep one TempoClock, as
// ScheduleSegment does.
std::int64_t SmfFile::NanosAtQuarterTick(std::int64_t quarterTicks) const {
    return TempoClock(*this).Nanos(quarterTicks);
}

// Takes the events in [from, to), with times relative to from. A note still held at the end gets
// no note-off in the schedule.
MidiSchedule ScheduleSegment(const SmfFile& file, std::int32_t fromSixteenth,
                             std::int32_t toSixteenth) {
    MidiSchedule schedule;
    const std::int64_t from = static_cast<std::int64_t>(fromSixteenth) * file.Division;
    const std::int64_t to = static_cast<std::int64_t>(toSixteenth) * file.Division;
    const TempoClock clock(file);
    const std::int64_t startNs = clock.Nanos(from);
    for (const SmfEvent& event : file.Events) {
        const std::int64_t at = event.Tick * 4;
        if (at >= to) break;
        if (at < from) {
            // Controllers, programs, channel pressure and pitch bend from before the start are
            // sent at time 0 in their old order, so the segment begins with the channel state it
            // would have had. Earlier notes are left out, even those still held at the start.
            const std::uint32_t kind = event.Message & 0xF0;
            if (kind == 0xB0 || kind == 0xC0 || kind == 0xD0 || kind == 0xE0)
                schedule.Messages.push_back({0, event.Message});
            continue;
        }
        schedule.Messages.push_back({clock.Nanos(at) - startNs, event.Message});
    }
    // With to before from the segment is empty and ends at 0 rather than at a negative time.
    schedule.EndNs = clock.Nanos(std::max(to, from)) - startNs;
    return schedule;
}

std::int64_t MidiPlayback::NextTimeNs() const {
    if (Done()) return std::numeric_limits<std::int64_t>::max();
    if (next_ < schedule_->Messages.size()) return schedule_->Messages[next_].TimeNs;
    // After the last message the end is still to come, so silence at the end belongs to the
    // segment.
    return schedule_->EndNs;
}

// Keeps one flag per channel and key for notes switched on and not yet off. A note-on with
// velocity 0 counts as a note-off; the masks hold the indices to 0-15 and 0-127. Other messages,
// controllers included, change no flag.
void MidiPlayback::Track(std::uint32_t message) {
    const std::uint32_t kind = message & 0xF0;
    const std::uint32_t channel = message & 0x0F;
    const std::uint32_t key = (message >> 8) & 0x7F;
    const std::uint32_t velocity = (message >> 16) & 0x7F;
    if (kind == 0x90 && velocity > 0)
        sounding_[channel][key] = true;
    else if (kind == 0x80 || kind == 0x90)
        sounding_[channel][key] = false;
}

}  // namespace kinetra::sound
