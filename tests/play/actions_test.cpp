// kinetra-play's action lines: keys by name with their Windows codes, and what is refused.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/input.h"
#include "tools/kinetra-play/play.h"

namespace kinetra {
namespace {

// For lines that have to parse. A refused line throws UsageError through here and fails the test;
// a false result is noted, and the action is returned as it stands.
Action Parsed(const std::string& line) {
    Action action;
    EXPECT_TRUE(ParseAction(line, action)) << line;
    return action;
}

// Key names and modifiers are read without regard to case, and modifiers can be joined with plus
// signs. A modifier named alone is a key of its own: "key shift" gives 16 with no shift state set.
// Digits carry their ASCII code, so 7 gives 55.
TEST(Actions, KeysCarryTheirVirtualKeyAndModifiers) {
    struct Case {
        const char* line;
        int virtualKey;
        ShiftState shift;
    } cases[] = {
        {"key x", vk::X, {}},
        {"key X", vk::X, {}},
        {"key alt+x", vk::X, {.Alt = true}},
        {"key Alt+X", vk::X, {.Alt = true}},
        {"key ctrl+shift+a", vk::A, {.Shift = true, .Ctrl = true}},
        {"key shift+tab", vk::Tab, {.Shift = true}},
        {"key tab", 9, {}},
        {"key enter", 13, {}},
        {"key return", 13, {}},
        {"key space", 32, {}},
        {"key shift", 16, {}},
        {"key 7", 55, {}},
        {"key f1", 112, {}},
        {"key F12", 123, {}},
        {"key escape", 27, {}},
    };
    for (const Case& c : cases) {
        const Action action = Parsed(c.line);
        EXPECT_EQ(action.Kind, Action::Type::Key) << c.line;
        EXPECT_EQ(action.VirtualKey, c.virtualKey) << c.line;
        EXPECT_EQ(action.Shift.Shift, c.shift.Shift) << c.line;
        EXPECT_EQ(action.Shift.Ctrl, c.shift.Ctrl) << c.line;
        EXPECT_EQ(action.Shift.Alt, c.shift.Alt) << c.line;
    }
}

// A plus sign with no key after it is itself reported as the unknown key. For resize, one side out
// of range is enough: 0 by 10 is refused for its 0.
TEST(Actions, BadLinesAreRefusedWithTheirReason) {
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"key alt+nokey", "unknown key 'nokey'"},
        {"key f13", "unknown key 'f13'"},
        {"key f0", "unknown key 'f0'"},
        {"key +", "unknown key '+'"},
        {"key hyper+x", "unknown modifier 'hyper'"},
        {"key", "key takes one argument"},
        {"click 1 2 top", "unknown button 'top'"},
        {"move 1", "move takes X Y"},
        {"wait 1.5", "'1.5' is not a number of milliseconds"},
        {"resize 0 10", "resize wants a size from 1 to 16384"},
        {"shot", "shot takes FILE"},
        {"jump 1 2", "unknown action 'jump'"},
    };
    for (const Case& c : cases) {
        Action action;
        try {
            // Reaching the next line means that nothing was thrown, whatever the call returned.
            // ADD_FAILURE lets the loop go on to the other cases.
            ParseAction(c.line, action);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const UsageError& error) {
            // Only a part of the message is compared, so text around the reason may change.
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.line << ": " << error.what();
        }
    }
}

TEST(Actions, CommentsAndBlankLinesAreSkippedAndBadLinesNamed) {
    // Covers a comment, an empty line, one of spaces only and a line ending in \r\n, whose \r must
    // not become part of the word right. Two of the five lines are actions.
    std::istringstream input("# start\n\n   \nclick 10 20 right\r\nwait 5\n");
    const std::vector<Action> actions = ParseActions(input);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].Kind, Action::Type::Click);
    EXPECT_EQ(actions[0].Button, MouseButton::Right);
    EXPECT_EQ(actions[0].X, 10);
    EXPECT_EQ(actions[0].Y, 20);
    EXPECT_EQ(actions[1].Milliseconds, 5u);

    // The bad line is the second action but the third line of the text: comments count towards the
    // number in the message.
    std::istringstream bad("wait 1\n# fine\nkey alt+\n");
    try {
        ParseActions(bad);
        ADD_FAILURE() << "a bad line was accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "action line 3: unknown key '+'");
    }
}

}  // namespace
}  // namespace kinetra
