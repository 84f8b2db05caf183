#pragma once
// What the objects of one page and its open script boxes keep in memory: animations'
// backdrops and strips, memory games' strips, placeholders, rendered SVG pictures and script
// boxes' page buffers. They share one budget, so that no page, however many elements it
// has, can take the machine's memory; an element whose memory would pass it is that
// element's error and draws nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kinetra {

class PageMemory {
  public:
    // Above the main page's own buffer; together with the picture cache (64 MiB unless
    // KINETRA_CACHE_MB says otherwise) and the kept fonts (32 MiB) a page holds at most about
    // 224 MiB more than a plain page does.
    static constexpr std::int64_t kBudgetBytes = std::int64_t{128} << 20;

    // A part of the budget, given back when it goes.
    class Share {
      public:
        Share() = default;
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share();

        std::int64_t Bytes() const { return bytes_; }

      private:
        friend class PageMemory;
        struct State;
        std::shared_ptr<State> state_;
        std::int64_t bytes_ = 0;
    };

    // A budget of its own; copies share it.
    explicit PageMemory(std::int64_t budget = kBudgetBytes);

    // Takes bytes for what (a text for the error, Windows-1252); raises kinetra::Error naming
    // what when they do not fit into what is left.
    Share Take(std::int64_t bytes, const std::string& what) const;
    // The bytes of a bitmap of width x height pixels, computed without overflow.
    static std::int64_t BitmapBytes(std::int64_t width, std::int64_t height);

    std::int64_t Used() const;
    std::int64_t Budget() const;

  private:
    std::shared_ptr<Share::State> state_;
};

}  // namespace kinetra
