#pragma once
// TZubList: an ordered list of object references that owns its items. Entries may be null.
// Emptying the list or destroying it destroys every item, last-added first.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/error.h"

namespace kinetra {

[[noreturn]] void RaiseListIndexError(std::ptrdiff_t index);

template <class T>
class TZubList {
  public:
    TZubList() = default;
    TZubList(const TZubList&) = delete;
    TZubList& operator=(const TZubList&) = delete;
    ~TZubList() { FreeItems(); }

    // Takes ownership of item (may be null); returns its index.
    int Add(T* item) {
        items_.push_back(item);
        return static_cast<int>(items_.size()) - 1;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    T* Items(int index) const { return items_[Checked(index)]; }

    // The entry leaves the list before its object is destroyed, so a destructor that looks
    // at the list no longer finds itself.
    void FreeItem(int index) {
        const std::size_t at = Checked(index);
        T* item = items_[at];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
        delete item;
    }
    void FreeItems() {
        for (int i = Count() - 1; i >= 0; --i)
            FreeItem(i);
    }
    // FreeItems, then destroys the list itself and clears the caller's reference.
    static void FreeWithItems(TZubList*& list) {
        if (list == nullptr) return;
        list->FreeItems();
        delete list;
        list = nullptr;
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::size_t Checked(int index) const {
        if (index < 0 || index >= Count()) RaiseListIndexError(index);
        return static_cast<std::size_t>(index);
    }
    std::vector<T*> items_;
};

}  // namespace kinetra
