// Frame damage: which boxes of the kept frame a new list of drawn batches
// changes, and when the whole frame must be drawn instead.

#include <gtest/gtest.h>

#include <functional>

#include "vantrel_renderer/frame_damage.h"

namespace qim::vantrel_renderer {
namespace {

const PixelBox kSurface{0, 0, 1000, 1000};

std::vector<DrawnBatch> page() {
  return {{1, 10, 0, {0, 0, 1000, 100}},
          {2, 20, 0, {10, 200, 60, 220}},
          {3, 30, 0, {500, 600, 560, 620}},
          {4, 40, 1, {700, 900, 760, 920}}};
}

/// The damage of `page()` followed by its changed form.
std::optional<std::vector<PixelBox>> damage_after(const std::function<void(std::vector<DrawnBatch>&)>& change,
                                                  std::uint64_t identity = 7) {
  FrameDamage damage;
  EXPECT_FALSE(damage.next(page(), 7, kSurface)) << "the first frame is drawn whole";
  auto next = page();
  change(next);
  return damage.next(next, identity, kSurface);
}

std::int64_t area(const std::vector<PixelBox>& boxes) {
  std::int64_t a = 0;
  for (const PixelBox& b : boxes) a += b.area();
  return a;
}

bool covers(const std::vector<PixelBox>& boxes, const PixelBox& box) {
  for (const PixelBox& b : boxes)
    if (b.intersected(box) == box) return true;
  return false;
}

TEST(FrameDamage, ChangesDamageTheBoxesTheyTouch) {
  struct Case {
    const char* what;
    std::function<void(std::vector<DrawnBatch>&)> change;
    std::vector<PixelBox> must_cover;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](auto&) {}, {}},
      {"recoloured", [](auto& d) { d[1].identity = 21; }, {{10, 200, 60, 220}}},
      {"moved", [](auto& d) { d[2].box = {500, 640, 560, 660}; }, {{500, 600, 560, 620}, {500, 640, 560, 660}}},
      {"removed", [](auto& d) { d.erase(d.begin() + 2); }, {{500, 600, 560, 620}}},
      {"added", [](auto& d) { d.push_back({9, 90, 1, {100, 300, 120, 320}}); }, {{100, 300, 120, 320}}},
      {"two far apart", [](auto& d) {
         d[1].identity = 22;
         d[3].identity = 41;
       }, {{10, 200, 60, 220}, {700, 900, 760, 920}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto damage = damage_after(c.change);
    ASSERT_TRUE(damage);
    for (const PixelBox& box : c.must_cover) EXPECT_TRUE(covers(*damage, box));
    std::int64_t wanted = 0;
    for (const PixelBox& box : c.must_cover) wanted += box.area();
    EXPECT_EQ(area(*damage), wanted) << "nothing beyond the changed boxes";
  }
}

TEST(FrameDamage, WholeFrameWhenKeptPixelsCannotBeTrusted) {
  struct Case {
    const char* what;
    std::function<void(std::vector<DrawnBatch>&)> change;
    std::uint64_t identity = 7;
  };
  const std::vector<Case> cases = {
      {"new target or clear colour", [](auto&) {}, 8},
      {"order swapped", [](auto& d) { std::swap(d[1], d[2]); }},
      {"runs regrouped", [](auto& d) { d[3].run = 0; }},
      {"a key twice", [](auto& d) { d.push_back(d[1]); }},
      {"most of the frame", [](auto& d) { d.push_back({9, 90, 1, {0, 0, 1000, 800}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(damage_after(c.change, c.identity));
  }
}

TEST(FrameDamage, InvalidatedFrameIsDrawnWholeThenTrackedAgain) {
  FrameDamage damage;
  damage.next(page(), 7, kSurface);
  damage.invalidate();
  EXPECT_FALSE(damage.next(page(), 7, kSurface));
  const auto again = damage.next(page(), 7, kSurface);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->empty());
}

TEST(FrameDamage, ManyBoxesMergeIntoFewThatCoverThemAll) {
  std::vector<PixelBox> boxes;
  for (int i = 0; i < 12; ++i) boxes.push_back({i * 80, (i % 3) * 300, i * 80 + 20, (i % 3) * 300 + 20});
  boxes.push_back({});
  const auto merged = merge_boxes(boxes, FrameDamage::kMaxBoxes);
  EXPECT_LE(merged.size(), FrameDamage::kMaxBoxes);
  for (const PixelBox& b : boxes)
    if (!b.empty()) EXPECT_TRUE(covers(merged, b));
  // Overlapping boxes become one even under the limit.
  const auto overlapping = merge_boxes({{0, 0, 10, 10}, {5, 5, 15, 15}}, 4);
  ASSERT_EQ(overlapping.size(), 1u);
  EXPECT_EQ(overlapping[0], (PixelBox{0, 0, 15, 15}));
}

}  // namespace
}  // namespace qim::vantrel_renderer
