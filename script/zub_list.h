#pragma once
// TZubList: an ordered list of object references that owns its items. Entries may be null.
// Emptying the list or destroying it destroys every item, last-added first.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"

namespace kinetra {

[[noreturn]] void RaiseListIndexError(std::ptrdiff_t index);
[[noreturn]] void RaiseNullItemError();

template <class T>
class TZubList {
    using Storage = std::vector<std::unique_ptr<T>>;

  public:
    TZubList() = default;
    TZubList(const TZubList&) = delete;
    TZubList& operator=(const TZubList&) = delete;
    ~TZubList() { FreeItems(); }

    // Takes ownership of an item and gives it back as its own type.
    template <class U>
    U& Add(std::unique_ptr<U> item) {
        if (!item) RaiseNullItemError();
        U& added = *item;
        items_.push_back(std::move(item));
        return added;
    }
    // Takes ownership of an entry that may be null; returns its index.
    int AddEntry(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    T* Items(int index) const { return items_[Checked(index)].get(); }

    // The entry leaves the list before its object is destroyed, so a destructor that looks
    // at the list no longer finds itself.
    void FreeItem(int index) {
        const std::size_t at = Checked(index);
        std::unique_ptr<T> item = std::move(items_[at]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
        item.reset();
    }
    void FreeItems() {
        for (int i = Count() - 1; i >= 0; --i)
            FreeItem(i);
    }
    // FreeItems, then destroys the list itself and clears the caller's reference.
    static void FreeWithItems(std::unique_ptr<TZubList>& list) {
        if (!list) return;
        list->FreeItems();
        list.reset();
    }

    // Walks the entries as plain references (null entries included).
    class Iterator {
      public:
        explicit Iterator(typename Storage::const_iterator at) : at_(at) {}
        T* operator*() const { return at_->get(); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

      private:
        typename Storage::const_iterator at_;
    };
    Iterator begin() const { return Iterator(items_.begin()); }
    Iterator end() const { return Iterator(items_.end()); }

  private:
    std::size_t Checked(int index) const {
        if (index < 0 || index >= Count()) RaiseListIndexError(index);
        return static_cast<std::size_t>(index);
    }
    Storage items_;
};

}  // namespace kinetra
