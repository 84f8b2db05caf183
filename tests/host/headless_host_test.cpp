#include "platform/host/headless_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/watch/settling_changes.h"

namespace kinetra {
namespace {

// Window events that run whatever the test puts in them and log what arrived.
struct ScriptedEvents : WindowEvents {
    explicit ScriptedEvents(HeadlessHost& h) : host(h) {}
    void FormCreate() override { Run(onCreate); }
    void FormShow() override { Run(onShow); }
    void FormResize() override {
        Seen("resize " + std::to_string(host.ClientArea().Width()) + "x" +
             std::to_string(host.ClientArea().Height()));
    }
    void FormPaint() override {}
    void FormKeyUp(int key, ShiftState shift) override {
        Seen("key " + std::to_string(key));
        if (key == vk::X && shift.Alt) host.Close();
    }
    void MouseDown(MouseButton, ShiftState, int x, int y) override {
        Seen("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(MouseButton, ShiftState, int x, int y) override {
        Seen("up " + std::to_string(x) + "," + std::to_string(y));
        Run(onUp);
    }
    void MouseMove(ShiftState, int x, int y) override {
        Seen("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void DelayTimerTimer() override {
        ticks.push_back(host.Now());
        Seen("tick");
        Run(onTick);
    }
    void PauseTimerTimer() override { Seen("pause over"); }
    void WMStopScript(StopMessage m) override {
        stops.push_back(m.Serial);
        if (m.IsMain) host.Close();
    }
    void FilesChanged(const std::vector<std::string>& names) override { changed.push_back(names); }
    void FormDestroy() override {
        destroyed = true;
        Seen("destroy");
    }

    void Run(const std::function<void()>& f) {
        if (f) f();
    }
    // What arrived, with its virtual time: "TIME EVENT".
    void Seen(const std::string& event) {
        seen.push_back(std::to_string(host.Now()) + " " + event);
    }
    HeadlessHost& host;
    std::function<void()> onCreate, onShow, onTick, onUp;
    std::vector<std::string> seen;
    std::vector<std::uint64_t> ticks;
    std::vector<int> stops;
    std::vector<std::vector<std::string>> changed;
    bool destroyed = false;
};

struct HostFixture : ::testing::Test {
    std::ostringstream log;
    HeadlessHost host{HeadlessOptions{}, log};
    ScriptedEvents events{host};
};

// A watcher whose changes the test sets.
struct SetWatcher : ChangeWatcher {
    std::vector<std::string> TakeChanges() override {
        std::vector<std::string> names;
        names.swap(pending);
        return names;
    }
    bool WaitForChange(int) override { return !pending.empty(); }
    std::vector<std::string> pending;
};

TEST_F(HostFixture, WatchedChangesArriveAsOneEventOnceTheyHaveSettled) {
    SetWatcher watcher;
    host.WatchFiles(watcher);
    host.Start(events);
    watcher.pending = {"b.txt", "a.txt"};
    host.Wait(kChangesSettleMs / 2);
    watcher.pending = {"a.txt"};
    host.Wait(kChangesSettleMs - 1);
    EXPECT_TRUE(events.changed.empty());
    host.Wait(1);
    ASSERT_EQ(events.changed.size(), 1u);
    EXPECT_EQ(events.changed[0], (std::vector<std::string>{"a.txt", "b.txt"}));
    host.Wait(10 * kChangesSettleMs);
    EXPECT_EQ(events.changed.size(), 1u);
}

TEST_F(HostFixture, DelayTimerRestartsOnlyForAChangedIntervalOrWhenEnabledAgain) {
    events.onCreate = [&] { host.SetDelayTimer(200, true); };
    host.Start(events);
    host.Wait(450);
    EXPECT_EQ(events.ticks, (std::vector<std::uint64_t>{200, 400}));
    host.SetDelayTimer(200, true);  // at 450, the same interval: the phase stays
    host.Wait(200);
    EXPECT_EQ(events.ticks, (std::vector<std::uint64_t>{200, 400, 600}));
    host.SetDelayTimer(300, true);  // at 650, a new interval: the countdown starts again
    host.Wait(300);
    EXPECT_EQ(events.ticks, (std::vector<std::uint64_t>{200, 400, 600, 950}));
    host.SetDelayTimer(300, false);  // at 950: stopped, then enabled at 1050 afresh
    host.Wait(100);
    host.SetDelayTimer(300, true);
    host.Wait(350);
    EXPECT_EQ(events.ticks, (std::vector<std::uint64_t>{200, 400, 600, 950, 1350}));
    EXPECT_EQ(host.Now(), 1400u);
}

TEST_F(HostFixture, DelayTimerWithIntervalZeroOrDisabledNeverTicks) {
    events.onCreate = [&] { host.SetDelayTimer(0, true); };
    host.Start(events);
    host.Wait(10000);
    host.SetDelayTimer(100, false);
    host.Wait(10000);
    EXPECT_TRUE(events.ticks.empty());
}

TEST_F(HostFixture, TicksHeldBackByAPauseDoNotPileUp) {
    events.onCreate = [&] { host.SetDelayTimer(100, true); };
    int calls = 0;
    events.onTick = [&] {
        if (++calls == 1) host.StartPause(550);
    };
    host.Start(events);
    host.Wait(800);
    // The tick at 100 paused the window until 650: the ticks that came due meanwhile are
    // delivered as one, when the pause is over, and the timer counts on from there.
    EXPECT_EQ(events.ticks, (std::vector<std::uint64_t>{100, 650, 750}));
}

// The window thread never waits: input given during a pause is handled after it, in the
// order it came, behind the pause's own event and the delay tick that came due meanwhile.
TEST_F(HostFixture, InputDuringAPauseWaitsForItsEndInArrivalOrder) {
    events.onCreate = [&] { host.SetDelayTimer(400, true); };
    host.Start(events);
    host.Wait(100);
    host.StartPause(1000);  // from 100 to 1100; the tick due at 400 waits
    host.PointerMove(10, 20);
    host.Wait(50);
    host.PointerDown(10, 20, MouseButton::Left);
    host.PointerUp(10, 20, MouseButton::Left);
    host.Wait(300);
    host.KeyUp(vk::A, {});
    host.UserResize(500, 400);
    EXPECT_EQ(host.ClientArea().Width(), 403) << "a resize waits like the rest";
    host.Wait(649);
    EXPECT_TRUE(events.seen.empty()) << "1099: nothing yet";
    EXPECT_TRUE(events.ticks.empty());
    host.Wait(1);
    EXPECT_EQ(events.seen, (std::vector<std::string>{
                               "1100 pause over", "1100 tick", "1100 move 10,20", "1100 down 10,20",
                               "1100 up 10,20", "1100 key 65", "1100 resize 500x400"}));
    events.seen.clear();
    // The delay timer counts on from the tick it gave late; input goes straight through.
    host.PointerMove(1, 2);
    host.Wait(400);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"1100 move 1,2", "1500 tick"}));
}

// A click that starts a new pause keeps the rest of what waited waiting, behind that pause.
TEST_F(HostFixture, AnEventThatPausesAgainHoldsBackTheRest) {
    int ups = 0;
    events.onUp = [&] {
        if (++ups <= 2) host.StartPause(200);
    };
    host.Start(events);
    host.PointerUp(1, 1, MouseButton::Left);  // pauses from 0 to 200
    host.PointerUp(2, 2, MouseButton::Left);  // pauses again, from 200 to 400
    host.PointerMove(3, 3);
    host.Wait(300);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"0 up 1,1", "200 pause over", "200 up 2,2"}));
    host.Wait(100);
    EXPECT_EQ(events.seen.back(), "400 move 3,3");
    EXPECT_EQ(events.seen.size(), 5u);
}

// Closing the window does not wait out a pause: it ends at once, what waited is handled,
// then the window closes; virtual time stands still.
TEST_F(HostFixture, FinishingDuringAPauseEndsItAtOnce) {
    host.Start(events);
    host.Wait(10);
    host.StartPause(1000);
    host.PointerMove(5, 6);
    host.Finish();
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"10 pause over", "10 move 5,6", "10 destroy"}));
    EXPECT_EQ(host.Now(), 10u);
    EXPECT_EQ(log.str(), "10 close\n");
}

// Alt+X during a pause is a key like any other: it closes the window once the pause is over.
TEST_F(HostFixture, AltXDuringAPauseClosesAfterIt) {
    host.Start(events);
    host.StartPause(300);
    ShiftState alt;
    alt.Alt = true;
    host.KeyUp(vk::X, alt);
    host.PointerMove(1, 1);
    EXPECT_FALSE(host.IsClosed());
    host.WaitForPauseEnd();
    EXPECT_TRUE(host.IsClosed());
    EXPECT_EQ(host.Now(), 300u);
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"300 pause over", "300 key 88", "300 destroy"}));
}

TEST_F(HostFixture, AnErrorLeavingAHandlerIsLoggedAndTheLoopGoesOn) {
    events.onCreate = [&] { host.SetDelayTimer(100, true); };
    events.onTick = [&] { throw Error("'1.5' ist kein g\xFCltiger Integerwert"); };
    host.Start(events);
    host.Wait(200);
    EXPECT_EQ(log.str(),
              "100 error '1.5' ist kein g\xC3\xBCltiger Integerwert\n"
              "200 error '1.5' ist kein g\xC3\xBCltiger Integerwert\n");
}

TEST_F(HostFixture, PostedStopMessagesArriveAfterTheCurrentEvent) {
    events.onCreate = [&] {
        host.PostStopMessage({3, false});
        EXPECT_TRUE(events.stops.empty());
    };
    host.Start(events);
    EXPECT_EQ(events.stops, std::vector<int>{3});
}

TEST_F(HostFixture, ClosingRunsDestroyOnceAndEndsTheLog) {
    events.onShow = [&] { host.PostStopMessage({1, true}); };
    host.Start(events);
    EXPECT_TRUE(events.destroyed);
    EXPECT_TRUE(host.IsClosed());
    host.Wait(1000);
    host.KeyUp(vk::X, {.Alt = true});
    host.Finish();
    EXPECT_EQ(log.str(), "0 close\n");
}

TEST_F(HostFixture, CursorIsLoggedOnlyWhenItChanges) {
    events.onCreate = [&] {
        host.SetCursor(Cursor::Arrow);
        host.SetCursor(Cursor::Hourglass);
        host.SetCursor(Cursor::Hourglass);
        host.SetCursor(Cursor::Hand);
        host.ShowMessage("Zeile 1\r\nZeile 2");
        host.Beep();
        host.PageBuilt(2, 7);
    };
    host.Start(events);
    host.Wait(5);
    host.KeyUp(vk::X, {});  // X without Alt: nothing
    host.KeyUp(vk::X, {.Alt = true});
    EXPECT_EQ(log.str(),
              "0 cursor hourglass\n0 cursor hand\n0 message Zeile 1\\nZeile 2\n0 beep\n"
              "0 page 2 7\n5 close\n");
}

TEST_F(HostFixture, AWindowNeverGrowsBeyondTheScreen) {
    struct Case {
        const char* name;
        std::function<void()> shape;
        int width, height;
        const char* logged;
    };
    const Case cases[] = {
        {"a page setting larger than the screen",
         [&] { host.ShapeWindow(BorderStyle::Sizeable, false, 16384, 16384); }, 1024, 768,
         "window style=2 width=1024 height=768 maximized=0"},
        {"one side larger", [&] { host.ShapeWindow(BorderStyle::Single, false, 800, 5000); }, 800,
         768, "window style=1 width=800 height=768 maximized=0"},
        {"the user's resize", [&] { host.UserResize(3000, 500); }, 1024, 500, nullptr},
        {"a window that fits", [&] { host.ShapeWindow(BorderStyle::None, false, 640, 480); }, 640,
         480, "window style=0 width=640 height=480 maximized=0"},
    };
    host.Start(events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.str("");
        c.shape();
        EXPECT_EQ(host.OuterWidth(), c.width);
        EXPECT_EQ(host.OuterHeight(), c.height);
        EXPECT_EQ(host.ClientArea().Width(), c.width);
        if (c.logged != nullptr) {
            EXPECT_NE(log.str().find(c.logged), std::string::npos) << log.str();
        }
    }
}

}  // namespace
}  // namespace kinetra
