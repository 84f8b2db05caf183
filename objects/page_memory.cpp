/*
 * Counts the bytes that page objects hold against one budget. Take adds to the count and hands out
 * a Share, which takes the same bytes off again when it is destroyed or overwritten. A share holds
 * the counter jointly with PageMemory and may therefore outlive it.
 */
#include "objects/page_memory.h"

#include <algorithm>
#include <utility>

#include "platform/error.h"
#include "platform/language/user_language.h"
#include "script/small_functions.h"

namespace kinetra {

struct PageMemory::Share::State {
    std::int64_t budget = 0;
    std::int64_t used = 0;
};

PageMemory::Share::Share(Share&& other) noexcept
    : state_(std::move(other.state_)), bytes_(std::exchange(other.bytes_, 0)) {}

PageMemory::Share& PageMemory::Share::operator=(Share&& other) noexcept {
    if (this == &other) return *this;
    // In share = memory.Take(n) Take has already run, so old and new bytes must fit side by side
    // unless the share was emptied before.
    if (state_) state_->used -= bytes_;
    state_ = std::move(other.state_);
    bytes_ = std::exchange(other.bytes_, 0);
    return *this;
}

PageMemory::Share::~Share() {
    if (state_) state_->used -= bytes_;
}

PageMemory::PageMemory(std::int64_t budget) : state_(std::make_shared<Share::State>()) {
    state_->budget = std::max<std::int64_t>(budget, 0);
}

PageMemory::Share PageMemory::Take(std::int64_t bytes, const std::string& what) const {
    bytes = std::max<std::int64_t>(bytes, 0);
    // Subtracting avoids the overflow that used + bytes could run into; an exact fit is accepted.
    if (bytes > state_->budget - state_->used) {
        constexpr int kMegabyteShift = 20;
        const std::int64_t left = state_->budget - state_->used;
        throw Error(Translated(
            "%1 ist zu gro\xDF f\xFCr die Seite (%2 MB, frei %3 MB).",
            {what, IntToText((bytes >> kMegabyteShift) + 1), IntToText(left >> kMegabyteShift)}));
    }
    state_->used += bytes;
    Share share;
    share.state_ = state_;
    share.bytes_ = bytes;
    return share;
}

std::int64_t PageMemory::BitmapBytes(std::int64_t width, std::int64_t height) {
    // Past this a bitmap is refused anyway; the product stays far from overflowing.
    constexpr std::int64_t kLargestSide = std::int64_t{1} << 30;
    width = std::clamp<std::int64_t>(width, 0, kLargestSide);
    height = std::clamp<std::int64_t>(height, 0, kLargestSide);
    return width * height * 4;
}

std::int64_t PageMemory::Used() const {
    return state_->used;
}

std::int64_t PageMemory::Budget() const {
    return state_->budget;
}

}  // namespace kinetra
