// What a back buffer of a given age lacks: the frame's changes and those of
// the presents since the back buffer was shown, or the whole frame.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "gpu/present_history.h"

namespace qim::gpu {
namespace {

// All expected areas are worked out against this size.
constexpr Extent kFrame{100, 80};
const std::vector<PixelArea> kWhole{{0, 0, 100, 80}};
// All three lie inside the frame, so none is cut: kC spans rows 70 to 79, ending exactly at the
// bottom edge.
const PixelArea kA{10, 10, 5, 5}, kB{50, 20, 10, 4}, kC{0, 70, 100, 10};

using Change = std::optional<std::vector<PixelArea>>;

TEST(PresentHistory, ABackBufferLacksWhatChangedSinceItWasShown) {
  struct Case {
    const char* what;
    // An entry of nullopt stands for a present whose whole frame changed.
    std::vector<Change> earlier;  // presents before this frame, oldest first
    Extent earlier_size;
    int age;
    // Nullopt means the change may be anywhere, while an empty list means nothing changed; the two
    // give opposite results.
    Change now;
    // Compared as a vector, so order and repeats count: this frame's areas first, then those of
    // earlier presents from newest to oldest.
    std::vector<PixelArea> stale;
  };
  // Age n adds the newest n - 1 presents to this frame's areas: age 1 adds none, and age 3 adds kB
  // and then kC. With five presents recorded, age 5 still gets its list but age 6 falls back to
  // the whole frame.
  const std::vector<Case> cases = {
      {"unknown contents", {Change{{kB}}}, kFrame, 0, Change{{kA}}, kWhole},
      {"this frame changed anywhere", {Change{{kB}}}, kFrame, 1, std::nullopt, kWhole},
      {"the last frame", {Change{{kB}}}, kFrame, 1, Change{{kA}}, {kA}},
      {"nothing changed", {Change{{kB}}}, kFrame, 1, Change{std::vector<PixelArea>{}}, {}},
      {"two frames back", {Change{{kC}}, Change{{kB}}}, kFrame, 2, Change{{kA}}, {kA, kB}},
      {"three frames back", {Change{{kC}}, Change{{kB}}}, kFrame, 3, Change{{kA}}, {kA, kB, kC}},
      {"older than the presents seen", {Change{{kB}}}, kFrame, 3, Change{{kA}}, kWhole},
      {"a whole present since", {std::nullopt, Change{{kB}}}, kFrame, 3, Change{{kA}}, kWhole},
      {"a whole present before the buffer's frame", {std::nullopt, Change{{kB}}}, kFrame, 2, Change{{kA}}, {kA, kB}},
      {"the window was resized since", {Change{{kB}}}, {90, 80}, 1, Change{{kA}}, kWhole},
      {"nothing presented yet", {}, kFrame, 1, Change{{kA}}, kWhole},
      {"areas past the edge are cut", {Change{{kB}}}, kFrame, 1, Change{{{90, 75, 20, 20}}}, {{90, 75, 10, 5}}},
      {"beyond the presents kept",
       {Change{{kC}}, Change{{kC}}, Change{{kC}}, Change{{kC}}, Change{{kB}}}, kFrame, 6, Change{{kA}}, kWhole},
      {"as far back as the presents kept",
       {Change{{kC}}, Change{{kC}}, Change{{kC}}, Change{{kC}}, Change{{kB}}}, kFrame, 5, Change{{kA}},
       {kA, kB, kC, kC, kC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresentHistory history;
    // The spans view vectors owned by the case, which outlives the history.
    for (const Change& e : c.earlier)
      history.presented(e ? std::optional<std::span<const PixelArea>>(*e) : std::nullopt, c.earlier_size);
    // The current size is always kFrame, so an earlier size of 90 by 80 counts as a resize.
    const auto stale =
        history.stale(c.age, c.now ? std::optional<std::span<const PixelArea>>(*c.now) : std::nullopt, kFrame);
    EXPECT_EQ(stale, c.stale);
  }
}

}  // namespace
}  // namespace qim::gpu
