#include "platform/sound/worklet_synth.h"

#include <emscripten.h>

#include "platform/error.h"
#include "platform/sound/fluid_settings.h"
#include "platform/sound/worklet_protocol.h"

namespace kinetra::sound {
namespace {

// clang-format off
EM_JS(int, kinetra_fluid_create, (int sampleRate, double gain, int channels), {
    return Module["kinetraFluid"].create(sampleRate, gain, channels) ? 1 : 0;
});
EM_JS(void, kinetra_fluid_call, (int call, int channel, int data1, int data2), {
    Module["kinetraFluid"].call(call, channel, data1, data2);
});
EM_JS(void, kinetra_fluid_render, (float* out, int frames), {
    Module["kinetraFluid"].render(HEAPF32, out >> 2, frames);
});
// clang-format on

class WorkletSynth : public Synth {
  public:
    void Apply(std::uint32_t message) override {
        const std::optional<ChannelMessage> m = ChannelMessageOf(message);
        if (!m) return;
        // The kind's high nibble, 8 to E, in order.
        static constexpr FluidCall kCalls[] = {FluidCall::NoteOff,       FluidCall::NoteOn,
                                               FluidCall::KeyPressure,   FluidCall::ControlChange,
                                               FluidCall::ProgramChange, FluidCall::ChannelPressure,
                                               FluidCall::PitchBend};
        const FluidCall call = kCalls[(m->Kind >> 4) - 8];
        const int value = call == FluidCall::PitchBend ? (m->Data1 | m->Data2 << 7) : m->Data2;
        kinetra_fluid_call(static_cast<int>(call), m->Channel, m->Data1, value);
    }
    void Render(float* out, int frames) override { kinetra_fluid_render(out, frames); }
};

}  // namespace

std::unique_ptr<Synth> MakeWorkletSynth(int sampleRate) {
    // The whole SoundFont is in the bridge's memory already, so no program change reads
    // anything and the holding channels stay unused; the channel count stays the desktop's.
    if (kinetra_fluid_create(sampleRate, kFluidGain, kFluidMidiChannels + kFluidHoldingChannels) ==
        0)
        throw Error("FluidSynth: kein Synthesizer");
    return std::make_unique<WorkletSynth>();
}

}  // namespace kinetra::sound
