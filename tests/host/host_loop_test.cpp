#include "platform/host/host_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/error.h"

namespace kinetra {
namespace {

// The loop on a clock the test sets, attached to window events; what reaches the window and
// the host's hooks is written down as "TIME EVENT".
struct Harness {
    struct Events : WindowEvents {
        explicit Events(Harness& h) : harness(h) {}
        void FormCreate() override { harness.Seen("create"); }
        void FormShow() override { harness.Seen("show"); }
        void FormResize() override { harness.Seen("resize"); }
        void FormPaint() override { harness.Seen("paint"); }
        void FormKeyUp(int key, ShiftState) override { harness.Seen("key " + std::to_string(key)); }
        void MouseDown(MouseButton, ShiftState, int, int) override { harness.Seen("down"); }
        void MouseUp(MouseButton, ShiftState, int, int) override { harness.Seen("up"); }
        void MouseMove(ShiftState, int, int) override { harness.Seen("move"); }
        void DelayTimerTimer() override {
            harness.Seen("tick");
            if (onTick) onTick();
        }
        void PauseTimerTimer() override { harness.Seen("pause timer"); }
        void WMStopScript(StopMessage message) override {
            harness.Seen("stop " + std::to_string(message.Serial));
        }
        void FilesChanged(const std::vector<std::string>& names) override {
            std::string line = "files";
            for (const std::string& name : names)
                line += " " + name;
            harness.Seen(line);
        }
        void FormDestroy() override { harness.Seen("destroy"); }
        Harness& harness;
        std::function<void()> onTick;
    };

    Harness() { loop.Attach(events); }

    void Seen(const std::string& what) { seen.push_back(std::to_string(now) + " " + what); }
    // The user's input as a host hands it on: held during a pause, then delivered.
    void Input(const std::function<void()>& event) {
        loop.Input([this, event] { loop.Deliver(event); });
    }
    void Key(int key) {
        Input([this, key] { events.FormKeyUp(key, {}); });
    }
    void Move() {
        Input([this] { events.MouseMove({}, 0, 0); });
    }

    std::uint64_t now = 0;
    std::vector<std::string> seen;
    HostLoop loop{{.Now = [this] { return now; },
                   .ShowError = [this](const std::string& text) { Seen("error " + text); },
                   .BeforeEvent = [this] { ++eventsBegun; },
                   .AfterEvent =
                       [this](bool closed) {
                           ++eventsEnded;
                           if (closed) Seen("closed");
                       },
                   .PauseOver = [this] { Seen("pause over"); }},
                  gfx::PicturePrefetch::Mode::OnDemand};
    Events events{*this};
    int eventsBegun = 0;
    int eventsEnded = 0;
    // Steps the look-ahead's work took, which outlive the work.
    int stepsRead = 0;
};

struct HostLoopTest : ::testing::Test, Harness {};

// A window thread that slept through the pause would have handled the same, in this order:
// the pause's own event, the delay tick that came due meanwhile, then the input as it came.
TEST_F(HostLoopTest, APausesEndServesItsEventTheOverdueTickThenWhatWaitedInArrivalOrder) {
    loop.SetDelayTimer(100, true);
    now = 50;
    loop.StartPause(500);
    Key(65);
    now = 300;
    Move();
    EXPECT_EQ(loop.NextDue(), std::optional<std::uint64_t>(550)) << "the tick at 100 waits";
    now = 549;
    EXPECT_FALSE(loop.ServeDue());
    EXPECT_TRUE(seen.empty());
    now = 550;
    EXPECT_TRUE(loop.ServeDue());
    EXPECT_EQ(seen, (std::vector<std::string>{"550 pause over", "550 pause timer", "550 tick",
                                              "550 key 65", "550 move"}));
    EXPECT_FALSE(loop.Paused());
    EXPECT_EQ(loop.NextDue(), std::optional<std::uint64_t>(650))
        << "the delay timer counts on from the tick it gave late";
}

TEST_F(HostLoopTest, InputOutsideAPauseIsHandledAtOnce) {
    Key(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"0 key 1"}));
}

// An event that starts a pause of its own keeps the rest of what waited waiting behind it.
TEST_F(HostLoopTest, AnEventThatPausesAgainKeepsTheRestWaiting) {
    loop.StartPause(100);
    Input([this] {
        Seen("up");
        loop.StartPause(100);
    });
    Move();
    now = 100;
    loop.ServeDue();
    EXPECT_EQ(seen, (std::vector<std::string>{"100 pause over", "100 pause timer", "100 up"}));
    EXPECT_EQ(loop.NextDue(), std::optional<std::uint64_t>(200));
    now = 200;
    loop.ServeDue();
    EXPECT_EQ(seen, (std::vector<std::string>{"100 pause over", "100 pause timer", "100 up",
                                              "200 pause over", "200 pause timer", "200 move"}));
}

TEST(HostLoop, WhatComesDueNextAndWhatIsServedForIt) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> arrange;
        std::optional<std::uint64_t> due;
        // What ServeNext then does, at time 0 whatever is due.
        std::vector<std::string> served;
    };
    const Case cases[] = {
        {"nothing waited for", [](Harness&) {}, std::nullopt, {}},
        {"a delay timer of interval 0",
         [](Harness& h) { h.loop.SetDelayTimer(0, true); },
         std::nullopt,
         {}},
        {"a disabled delay timer",
         [](Harness& h) { h.loop.SetDelayTimer(10, false); },
         std::nullopt,
         {}},
        {"the delay tick", [](Harness& h) { h.loop.SetDelayTimer(200, true); }, 200, {"0 tick"}},
        {"changed files before the tick, each name once",
         [](Harness& h) {
             h.loop.SetDelayTimer(200, true);
             h.loop.AddChangedFiles({"b.txt", "a.txt", "b.txt"});
         },
         kChangesSettleMs,
         {"0 files a.txt b.txt"}},
        {"the tick before changed files",
         [](Harness& h) {
             h.loop.SetDelayTimer(20, true);
             h.loop.AddChangedFiles({"a.txt"});
         },
         20,
         {"0 tick"}},
        {"changed files and the tick at once: the files first",
         [](Harness& h) {
             h.loop.SetDelayTimer(kChangesSettleMs, true);
             h.loop.AddChangedFiles({"a.txt"});
         },
         kChangesSettleMs,
         {"0 files a.txt"}},
        {"a pause holds back an earlier tick and changed files",
         [](Harness& h) {
             h.loop.SetDelayTimer(10, true);
             h.loop.AddChangedFiles({"a.txt"});
             h.loop.StartPause(1000);
         },
         1000,
         {"0 pause over", "0 pause timer"}},
        {"a closed window waits for nothing",
         [](Harness& h) {
             h.loop.SetDelayTimer(10, true);
             h.loop.AddChangedFiles({"a.txt"});
             h.loop.RequestClose();
             h.loop.Deliver([] {});
         },
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.arrange(h);
        h.seen.clear();
        EXPECT_EQ(h.loop.NextDue(), c.due);
        h.loop.ServeNext();
        EXPECT_EQ(h.seen, c.served);
    }
}

// A handler slower than the delay timer's interval never keeps the loop from its events:
// each call serves what was due when it began, and a tick taken late comes an interval later.
TEST_F(HostLoopTest, ASlowTickHandlerNeverStarvesTheLoop) {
    loop.SetDelayTimer(10, true);
    // The first few ticks each take 25 ms (a few, so that a loop that kept serving ends).
    int slowTicks = 3;
    events.onTick = [&] {
        if (slowTicks-- > 0) now += 25;
    };
    now = 10;
    EXPECT_TRUE(loop.ServeDue());
    EXPECT_EQ(seen, (std::vector<std::string>{"10 tick"}));
    EXPECT_EQ(loop.NextDue(), std::optional<std::uint64_t>(20));
    EXPECT_TRUE(loop.ServeDue());
    EXPECT_EQ(seen.size(), 2u) << "one tick a call, though the next one is due by its end";
    EXPECT_EQ(loop.NextDue(), std::optional<std::uint64_t>(45));
}

// Closing does not wait out a pause: it ends at once (its time is not up, so the host's
// pause-over note does not come), what waited is handled, then the window is destroyed.
TEST_F(HostLoopTest, ClosingDuringAPauseEndsItAtOnceWithWhatWaited) {
    loop.SetDelayTimer(5, true);
    now = 10;
    loop.StartPause(1000);
    Move();
    loop.CloseNow();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"10 pause timer", "10 move", "10 destroy", "10 closed"}));
    EXPECT_TRUE(loop.IsClosed());
    EXPECT_EQ(loop.NextDue(), std::nullopt) << "the overdue tick never comes";
    // Nothing reaches a closed window, and the host's input handling runs no more.
    loop.Input([this] { Seen("input"); });
    loop.CloseNow();
    loop.ServeNext();
    EXPECT_EQ(seen.size(), 4u);
}

TEST(HostLoop, ClosingBeforeTheWindowIsAttachedDoesNothing) {
    HostLoopHooks hooks;
    hooks.Now = [] { return std::uint64_t{0}; };
    HostLoop loop{hooks, gfx::PicturePrefetch::Mode::OnDemand};
    loop.CloseNow();
    EXPECT_FALSE(loop.IsClosed());
}

// Every event passes the host's hooks once, the dispatch's rules inside them: the error that
// left a handler is shown, the stop messages it posted follow it, a close destroys the window
// with the delay timer stopped.
TEST_F(HostLoopTest, EveryEventPassesTheHostsHooksAndTheDispatchsRules) {
    loop.SetDelayTimer(100, true);
    Input([this] {
        loop.PostStopMessage({7, false});
        throw Error("kaputt");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0 error kaputt", "0 stop 7"}));
    EXPECT_EQ(eventsBegun, 1);
    EXPECT_EQ(eventsEnded, 1);
    Input([this] { loop.RequestClose(); });
    EXPECT_EQ(seen.back(), "0 closed");
    EXPECT_EQ(eventsEnded, 2);
    EXPECT_EQ(loop.NextDue(), std::nullopt);
}

// Work that finds one picture a step and lets the clock run on by stepMs each step.
struct CountedWork : LookAheadWork {
    CountedWork(Harness& h, int steps, std::uint64_t stepMs, int throwsAt = -1)
        : harness(h), steps(steps), stepMs(stepMs), throwsAt(throwsAt) {}
    bool Step(std::vector<gfx::PictureRequest>& pictures) override {
        if (done == throwsAt) throw std::runtime_error("unreadable");
        harness.now += stepMs;
        ++harness.stepsRead;
        gfx::PictureRequest picture;
        picture.Path = "p";
        picture.Path += std::to_string(++done);
        pictures.push_back(picture);
        return done < steps;
    }
    Harness& harness;
    int steps;
    std::uint64_t stepMs;
    int throwsAt;
    int done = 0;
};

TEST(HostLoop, ALookAheadSliceGivesWayToTheClockEventsAndTimers) {
    constexpr std::uint64_t kStepMs = 3;
    struct Case {
        const char* name;
        int steps;
        std::function<void(Harness&)> arrange;
        bool eventsWait;
        int expectedSteps;
        bool more;
    };
    // A slice is kLookAheadSliceMs (8 ms): three steps of 3 ms fill it.
    static_assert(kLookAheadSliceMs == 8);
    const Case cases[] = {
        {"the slice is over", 10, [](Harness&) {}, false, 3, true},
        {"the work is done first", 2, [](Harness&) {}, false, 2, false},
        {"an event waits: one step only", 10, [](Harness&) {}, true, 1, true},
        {"the delay tick comes due", 10, [](Harness& h) { h.loop.SetDelayTimer(5, true); }, false,
         2, true},
        {"changed files come due", 10,
         [](Harness& h) {
             h.now = 100 - kChangesSettleMs;
             h.loop.AddChangedFiles({"a.txt"});
             h.now = 99;
         },
         false, 1, true},
        {"a pause's end comes due", 10, [](Harness& h) { h.loop.StartPause(4); }, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.arrange(h);
        h.loop.LookAhead(std::make_unique<CountedWork>(h, c.steps, kStepMs));
        std::vector<std::string> found;
        h.loop.ReadAheadSlice([&] { return c.eventsWait; },
                              [&](std::vector<gfx::PictureRequest>&& pictures) {
                                  for (const gfx::PictureRequest& picture : pictures)
                                      found.push_back(picture.Path);
                              });
        EXPECT_EQ(h.stepsRead, c.expectedSteps);
        EXPECT_EQ(found.size(), static_cast<std::size_t>(c.expectedSteps));
        EXPECT_EQ(h.loop.LookingAhead(), c.more);
    }
}

TEST_F(HostLoopTest, TheNextSliceGoesOnWhereTheLastGaveWay) {
    loop.LookAhead(std::make_unique<CountedWork>(*this, 5, 3));
    std::vector<std::string> found;
    const auto collect = [&](std::vector<gfx::PictureRequest>&& pictures) {
        for (const gfx::PictureRequest& picture : pictures)
            found.push_back(picture.Path);
    };
    loop.ReadAheadSlice({}, collect);
    loop.ReadAheadSlice({}, collect);
    EXPECT_EQ(found, (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
    EXPECT_FALSE(loop.LookingAhead());
    EXPECT_EQ(stepsRead, 5);
}

// Read to its end at once, the work ignores the clock and the timers; what it finds goes to
// the decoder, and a page change drops both the work and what is still to decode.
TEST_F(HostLoopTest, ReadingToTheEndFillsTheDecoderAndAPageChangeDropsIt) {
    loop.SetDelayTimer(1, true);
    loop.LookAhead(std::make_unique<CountedWork>(*this, 6, 100));
    loop.ReadAheadToEnd();
    EXPECT_FALSE(loop.LookingAhead());
    EXPECT_EQ(loop.Decoder().Pending(), 6u);
    loop.LookAhead(std::make_unique<CountedWork>(*this, 6, 100));
    EXPECT_EQ(loop.Decoder().Pending(), 0u) << "new work replaces what the last found";
    loop.ReadAheadSlice({});
    EXPECT_EQ(loop.Decoder().Pending(), 1u);
    loop.PageChanging();
    EXPECT_FALSE(loop.LookingAhead());
    EXPECT_EQ(loop.Decoder().Pending(), 0u);
    loop.ReadAheadToEnd();
    EXPECT_EQ(loop.Decoder().Pending(), 0u);
}

TEST_F(HostLoopTest, AStepThatFailsEndsTheWorkAndKeepsWhatWasFound) {
    loop.LookAhead(std::make_unique<CountedWork>(*this, 6, 0, 2));
    loop.ReadAheadToEnd();
    EXPECT_FALSE(loop.LookingAhead());
    EXPECT_EQ(loop.Decoder().Pending(), 2u);
}

}  // namespace
}  // namespace kinetra
