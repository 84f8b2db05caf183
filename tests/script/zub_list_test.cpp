/*
 * Tests a list that owns its objects and may also hold null entries. The objects write their names
 * to a shared log when they are destroyed, so the log shows which ones went and in what order.
 * Objects that were given their list also record what it still holds at that moment, which proves
 * that an entry leaves the list before its destructor runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "error_text.h"
#include "script/zub_list.h"

namespace kinetra {
namespace {

using test::ErrorText;
using Log = std::vector<std::string>;

// Logs its destruction; when it knows its list, also what the list holds at that moment.
class Tracked {
  public:
    Tracked(std::string name, Log& log, const TZubList<Tracked>* owner = nullptr)
        : name_(std::move(name)), log_(log), owner_(owner) {}
    // A copy would log a second destruction under the same name and spoil the expected order.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() {
        std::string entry = name_;
        if (owner_ != nullptr) {
            entry += " sees [";
            // This walks the list while it is removing an entry, so the list must be iterable at
            // that point and must not hold the dying object any more.
            for (const Tracked* item : *owner_)
                entry += item ? item->name_ : "null";
            entry += "]";
        }
        log_.push_back(entry);
    }

  private:
    std::string name_;
    // The log must outlive the objects that write to it; the tests therefore declare it before the
    // list, which is destroyed first.
    Log& log_;
    const TZubList<Tracked>* owner_;
};

TEST(TZubList, AddKeepsOrderAndGivesBackTheItemOrItsIndex) {
    Log log;
    TZubList<Tracked> list;
    Tracked& a = list.Add(std::make_unique<Tracked>("A", log));
    EXPECT_EQ(list.AddEntry(nullptr), 1);
    auto b = std::make_unique<Tracked>("B", log);
    // The address is taken before the move, which leaves b null.
    Tracked* bAddress = b.get();
    EXPECT_EQ(list.AddEntry(std::move(b)), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0), &a);
    EXPECT_EQ(list.Items(1), nullptr);
    EXPECT_EQ(list.Items(2), bAddress);
    EXPECT_TRUE(log.empty());
    // Add gives back a reference, so it refuses to take nothing.
    EXPECT_EQ(ErrorText([&] { list.Add(std::unique_ptr<Tracked>()); }),
              "Der Liste wurde kein Objekt übergeben");
    EXPECT_EQ(list.Count(), 3);
}

TEST(TZubList, FreeItemsDestroysLastAddedFirstAndLeavesAUsableList) {
    Log log;
    TZubList<Tracked> list;
    // Freeing an empty list is allowed and changes nothing.
    list.FreeItems();
    EXPECT_EQ(list.Count(), 0);

    for (const char* name : {"A", "B", "C"})
        list.Add(std::make_unique<Tracked>(name, log, &list));
    list.FreeItems();
    // Each object is already gone from the list when its destructor runs.
    EXPECT_EQ(log, (Log{"C sees [AB]", "B sees [A]", "A sees []"}));
    EXPECT_EQ(list.Count(), 0);

    log.clear();
    // Indexes start again at 0 after the list was emptied.
    EXPECT_EQ(list.AddEntry(std::make_unique<Tracked>("D", log)), 0);
    EXPECT_EQ(list.Count(), 1);
    list.FreeItems();
    EXPECT_EQ(log, Log{"D"});
}

TEST(TZubList, DestructorDestroysLastAddedFirst) {
    Log log;
    {
        // The inner scope ends the list's life before the log is checked. The objects get no list
        // here, so they log bare names.
        TZubList<Tracked> list;
        for (const char* name : {"A", "B", "C"})
            list.Add(std::make_unique<Tracked>(name, log));
    }
    EXPECT_EQ(log, (Log{"C", "B", "A"}));
}

TEST(TZubList, FreeItemMovesTheLaterEntriesDown) {
    Log log;
    TZubList<Tracked> list;
    for (const char* name : {"A", "B", "C"})
        list.Add(std::make_unique<Tracked>(name, log, &list));
    Tracked* c = list.Items(2);
    list.FreeItem(1);
    // B was at index 1 and is already out when its destructor runs, so it sees A and C. C then
    // moves from index 2 to 1.
    EXPECT_EQ(log, Log{"B sees [AC]"});
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), c);
}

TEST(TZubList, NullEntriesLeaveWithoutADestructorCall) {
    Log log;
    TZubList<Tracked> list;
    list.AddEntry(nullptr);
    Tracked* a = &list.Add(std::make_unique<Tracked>("A", log));
    list.AddEntry(nullptr);
    // Removing the null at index 0 logs nothing but still moves A down to 0; the other null stays
    // behind it, which leaves two entries.
    list.FreeItem(0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0), a);
    list.FreeItems();
    EXPECT_EQ(log, Log{"A"});
    EXPECT_EQ(list.Count(), 0);
}

TEST(TZubList, IndexOutsideTheListRaisesAndChangesNothing) {
    Log log;
    TZubList<Tracked> list;
    for (const char* name : {"A", "B", "C"})
        list.Add(std::make_unique<Tracked>(name, log));
    // The number in the message is the index passed in, as the negative cases show. With three
    // entries, 3 is the first index past the end.
    const std::vector<std::pair<std::function<void()>, const char*>> cases = {
        {[&] { list.Items(3); }, "Listenindex überschreitet das Maximum (3)"},
        {[&] { list.Items(-1); }, "Listenindex überschreitet das Maximum (-1)"},
        {[&] { list.FreeItem(3); }, "Listenindex überschreitet das Maximum (3)"},
        {[&] { list.FreeItem(-2); }, "Listenindex überschreitet das Maximum (-2)"},
    };
    for (const auto& [action, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorText(action), text);
    }
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(log.empty());
}

TEST(TZubList, FreeWithItemsDestroysItemsThenListAndClearsTheReference) {
    Log log;
    auto list = std::make_unique<TZubList<Tracked>>();
    list->Add(std::make_unique<Tracked>("A", log));
    list->AddEntry(nullptr);
    list->Add(std::make_unique<Tracked>("B", log));
    TZubList<Tracked>::FreeWithItems(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(log, (Log{"B", "A"}));

    // The reference is null after the first call, so a second call must accept null and leave it
    // so.
    TZubList<Tracked>::FreeWithItems(list);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace kinetra
