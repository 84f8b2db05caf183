// The mixer's stamp-to-sample mapping: a message sounds at the sample of its stamp plus the
// latency, wherever the audio buffers happen to fall.
#include "platform/sound/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kinetra::sound {
namespace {

TEST(Mixer, MessagesAreAppliedAtTheSampleOfTheirStampPlusTheLatency) {
    struct Case {
        std::int64_t stampNs;
        std::int64_t sample;
    };
    // Latency 5 ms = 220.5 frames; device origin at 1 s. Rounded to the nearest frame.
    const Case cases[] = {
        {1000000000, 221},          // 0 + 220.5 -> 221 (halves away from zero)
        {1000000000, 221},          // sent together: the same sample
        {1001000000, 265},          // 44.1 + 220.5 = 264.6
        {1010000000, 662},          // 441 + 220.5 = 661.5 -> 662
        {1010000000 + 22675, 662},  // a third of a frame later: same frame
        {1100000000, 4631},         // 4410 + 220.5
    };
    Mixer mixer;
    mixer.SetLatencyNs(5000000);
    std::vector<AppliedMessage> records(16);
    mixer.RecordApplied(records.data(), records.size());
    mixer.OnDeviceCallback(1000000000, 128);
    for (const Case& c : cases)
        ASSERT_TRUE(mixer.PostMidi(c.stampNs, 0x90));
    std::vector<float> out(2 * 100);
    // Odd buffer sizes: the sample does not depend on them.
    while (mixer.RenderedFrames() < 5000)
        mixer.Render(out.data(), 97);
    ASSERT_EQ(mixer.RecordedCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(records[i].Sample, cases[i].sample) << "message " << i;
}

TEST(Mixer, ALateMessageIsAppliedAtTheStartOfTheNextBuffer) {
    Mixer mixer;
    std::vector<AppliedMessage> records(4);
    mixer.RecordApplied(records.data(), records.size());
    mixer.OnDeviceCallback(0, 128);
    std::vector<float> out(2 * 128);
    mixer.Render(out.data(), 128);
    mixer.PostMidi(1000000, 0x90);  // sample 44, already rendered
    mixer.Render(out.data(), 128);
    ASSERT_EQ(mixer.RecordedCount(), 1u);
    EXPECT_EQ(records[0].Sample, 128);
}

TEST(Mixer, TheOriginFollowsTheEarliestCallback) {
    Mixer mixer;
    std::vector<AppliedMessage> records(4);
    mixer.RecordApplied(records.data(), records.size());
    std::vector<float> out(2 * 441);
    // Callbacks 441 frames (10 ms) apart; the second is 2 ms late, the third on time again.
    mixer.OnDeviceCallback(50000000, 441);
    mixer.Render(out.data(), 441);
    mixer.OnDeviceCallback(62000000, 441);
    mixer.PostMidi(70000000, 0x90);  // 20 ms after the origin: sample 882
    mixer.Render(out.data(), 441);
    mixer.OnDeviceCallback(70000000, 441);
    mixer.Render(out.data(), 441);
    ASSERT_EQ(mixer.RecordedCount(), 1u);
    EXPECT_EQ(records[0].Sample, 882);
}

// Messages posted out of the order of their stamps, as threads may post them, are applied in
// the order of the stamps; equal stamps keep the order they were posted in.
TEST(Mixer, MessagesAreAppliedInTheOrderOfTheirStampsWhateverOrderTheyCameIn) {
    Mixer mixer;
    std::vector<AppliedMessage> records(8);
    mixer.RecordApplied(records.data(), records.size());
    mixer.OnDeviceCallback(0, 128);
    const struct {
        std::int64_t stampNs;
        std::uint32_t message;
    } posted[] = {{30000000, 0x3090},
                  {10000000, 0x1090},
                  {20000000, 0x2090},
                  {10000000, 0x1190},
                  {10000000, 0x1290}};
    for (const auto& p : posted)
        ASSERT_TRUE(mixer.PostMidi(p.stampNs, p.message));
    std::vector<float> out(2 * 128);
    while (mixer.RenderedFrames() < 44100 / 10)
        mixer.Render(out.data(), 128);
    ASSERT_EQ(mixer.RecordedCount(), 5u);
    const std::uint32_t expected[] = {0x1090, 0x1190, 0x1290, 0x2090, 0x3090};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].Message, expected[i]) << i;
        EXPECT_FALSE(records[i].Late) << i;
    }
}

// The output's state events stamped by their owner (the browser's page) act at their stamps,
// not when they arrive: everything here is posted before the first buffer.
TEST(Mixer, OutputEventsStampedByTheirOwnerActAtTheirStamps) {
    constexpr std::int64_t kMs = 1000000;
    Mixer mixer;
    std::vector<AppliedMessage> records(16);
    mixer.RecordApplied(records.data(), records.size());
    mixer.OnDeviceCallback(0, 128);
    mixer.PostOutput(5 * kMs, 0x0190);  // before the output opens: dropped
    mixer.SetOutputOpenAt(10 * kMs, true);
    mixer.PostChain(20 * kMs, 0x0290);  // an earlier chain, before the cancel: sounds
    mixer.PostChain(60 * kMs, 0x0390);  // an earlier chain, after the cancel: dropped
    mixer.CancelChainsAt(40 * kMs);
    mixer.PostChain(70 * kMs, 0x0490);   // the new chain: sounds
    mixer.PostOutput(30 * kMs, 0x0590);  // sounds, in stamp order before the cancel
    mixer.SetOutputOpenAt(80 * kMs, false);
    mixer.PostOutput(90 * kMs, 0x0690);  // after the close: dropped
    std::vector<float> out(2 * 128);
    while (mixer.RenderedFrames() < 44100 / 5)
        mixer.Render(out.data(), 128);
    const struct {
        std::uint32_t message;
        std::int64_t sample;
    } expected[] = {{0x0290, 882}, {0x0590, 1323}, {0x0490, 3087}};
    ASSERT_EQ(mixer.RecordedCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(records[i].Message, expected[i].message) << i;
        EXPECT_EQ(records[i].Sample, expected[i].sample) << i;
    }
}

TEST(Mixer, AFullQueueRefusesMessages) {
    Mixer mixer;
    int taken = 0;
    while (mixer.PostMidi(0, 0x90) && taken < 100000)
        ++taken;
    EXPECT_EQ(taken, 4096);
    // A device that has stopped pulling does not hold the window thread for good.
    mixer.SetOutputOpen(true);
    mixer.CancelChains();
    EXPECT_FALSE(mixer.PostOutputNow(0x90));
}

}  // namespace
}  // namespace kinetra::sound
