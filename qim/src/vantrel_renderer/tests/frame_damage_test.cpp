// Frame damage: which boxes of the kept frame a new list of drawn batches
// changes, and when the whole frame must be drawn instead.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "vantrel_renderer/frame_damage.h"

namespace qim::vantrel_renderer {
namespace {

const PixelBox kSurface{0, 0, 1000, 1000};

DrawnBatch batch(std::uint64_t key, std::uint64_t run, PixelBox box) { return {key, key * 10, {}, run, box, {}, {}}; }

std::vector<DrawnBatch> page() {
  return {batch(1, 0, {0, 0, 1000, 100}), batch(2, 0, {10, 200, 60, 220}), batch(3, 0, {500, 600, 560, 620}),
          batch(4, 1, {700, 900, 760, 920})};
}

/// The damage of `page()` followed by its changed form.
std::optional<Damage> damage_after(const std::function<void(std::vector<DrawnBatch>&)>& change,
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
      {"recoloured", [](auto& d) { d[1].content = 21; }, {{10, 200, 60, 220}}},
      {"moved", [](auto& d) { d[2].box = {500, 640, 560, 660}; }, {{500, 600, 560, 620}, {500, 640, 560, 660}}},
      {"removed", [](auto& d) { d.erase(d.begin() + 2); }, {{500, 600, 560, 620}}},
      {"added", [](auto& d) { d.push_back(batch(9, 1, {100, 300, 120, 320})); }, {{100, 300, 120, 320}}},
      // One box is one pass however large: fewer pixels than the whole frame.
      {"most of the frame, in one box", [](auto& d) { d.push_back(batch(9, 1, {0, 150, 1000, 850})); },
       {{0, 150, 1000, 850}}},
      {"two far apart", [](auto& d) {
         d[1].content = 22;
         d[3].content = 41;
       }, {{10, 200, 60, 220}, {700, 900, 760, 920}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto damage = damage_after(c.change);
    ASSERT_TRUE(damage);
    EXPECT_FALSE(damage->shift);
    for (const PixelBox& box : c.must_cover) EXPECT_TRUE(covers(damage->boxes, box));
    std::int64_t wanted = 0;
    for (const PixelBox& box : c.must_cover) wanted += box.area();
    EXPECT_EQ(area(damage->boxes), wanted) << "nothing beyond the changed boxes";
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
      {"a key twice", [](auto& d) { d.push_back(d[1]); }},
      {"most of the frame, in two boxes", [](auto& d) {
         d.push_back(batch(9, 1, {0, 0, 1000, 350}));
         d.push_back(batch(10, 1, {0, 450, 1000, 800}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(damage_after(c.change, c.identity));
  }
}

TEST(FrameDamage, RunsRegroupedRedrawWhereTheirPartsOverlap) {
  // Drawn as one run, kinds interleave across batches; as two, one batch's
  // kinds all lie under the next's. That differs only where they overlap.
  struct Case {
    const char* what;
    std::function<void(std::vector<DrawnBatch>&)> before, after;
    PixelBox overlap;  // empty: nothing to redraw
  };
  const auto overlapping = [](auto& d) { d[3].box = {520, 610, 760, 920}; };
  const std::vector<Case> cases = {
      {"apart, joined", [](auto&) {}, [](auto& d) { d[3].run = 0; }, {}},
      {"overlapping, joined", overlapping, [&](auto& d) {
         overlapping(d);
         d[3].run = 0;
       }, {520, 610, 560, 620}},
      {"overlapping, split", [&](auto& d) {
         overlapping(d);
         d[3].run = 0;
       }, overlapping, {520, 610, 560, 620}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDamage damage;
    auto before = page(), after = page();
    c.before(before);
    c.after(after);
    damage.next(before, 7, kSurface);
    const auto d = damage.next(after, 7, kSurface);
    ASSERT_TRUE(d) << "drawn whole";
    if (!c.overlap.empty()) EXPECT_TRUE(covers(d->boxes, c.overlap));
    EXPECT_LE(area(d->boxes), c.overlap.area()) << "nothing beyond the overlap";
  }
}

TEST(FrameDamage, InvalidatedFrameIsDrawnWholeThenTrackedAgain) {
  FrameDamage damage;
  damage.next(page(), 7, kSurface);
  damage.invalidate();
  EXPECT_FALSE(damage.next(page(), 7, kSurface));
  const auto again = damage.next(page(), 7, kSurface);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->boxes.empty());
  EXPECT_FALSE(again->shift);
}

/// A scrolling list: a background painting one colour over the list's clip,
/// rows moving inside it, and a header outside it.
std::vector<DrawnBatch> list(float scrolled, std::uint64_t first_row = 0) {
  const PixelBox clip{0, 100, 1000, 1000};
  DrawnBatch background = batch(1, 0, {0, 100, 1000, 1000});
  background.uniform = clip;
  std::vector<DrawnBatch> out{background, batch(2, 0, {0, 0, 1000, 100})};
  for (std::uint64_t row = first_row; row < first_row + 9; ++row) {
    const auto top = static_cast<std::int32_t>(100 + 100 * row + static_cast<std::int32_t>(scrolled));
    DrawnBatch b = batch(10 + row, 0, PixelBox{0, top, 1000, top + 90}.intersected(clip));
    b.shift = {0, scrolled};
    b.clip = clip;
    out.push_back(b);
  }
  return out;
}

TEST(FrameDamage, AScrollMovesThePixelsAndRedrawsTheUncoveredStrip) {
  FrameDamage damage;
  damage.next(list(0), 7, kSurface);
  const auto scrolled = damage.next(list(-30), 7, kSurface);
  ASSERT_TRUE(scrolled);
  ASSERT_TRUE(scrolled->shift);
  EXPECT_EQ(*scrolled->shift, (DamageShift{{0, 130, 1000, 1000}, 0, -30}));
  EXPECT_TRUE(covers(scrolled->boxes, {0, 970, 1000, 1000}));
  EXPECT_EQ(area(scrolled->boxes), 1000 * 30) << "only the strip the move uncovered";
  // Half pixels cannot be moved: the rows are redrawn where they are.
  const auto half = damage.next(list(-30.5f), 7, kSurface);
  EXPECT_TRUE(!half || !half->shift);
}

// Inside the moved clip, the old pixels of what changed went with the move:
// it is redrawn where they landed and where it draws now, and its old place
// holds only what moved in (a recoloured row costs its own box, not two).
TEST(FrameDamage, WhatElseChangesUnderAScrollIsRedrawnWhereItsPixelsLandAndWhereItDraws) {
  using Edit = std::function<void(std::vector<DrawnBatch>&)>;
  struct Case {
    const char* what;
    Edit before, after;
    std::vector<PixelBox> must_cover;  // with the move: redrawn
    std::int64_t most = 0;             // pixels redrawn at most, strip included; 0: not checked
  };
  const Edit none = [](auto&) {};
  const Edit badge = [](auto& d) { d.push_back(batch(5, 0, {900, 500, 950, 520})); };
  const std::vector<Case> cases = {
      {"a row recoloured", none, [](auto& d) { d[4].content = 99; }, {{0, 270, 1000, 360}}, 1000 * (30 + 90)},
      {"a row recoloured and grown", none,
       [](auto& d) {
         d[4].content = 99;
         d[4].box.y1 += 20;
       },
       {{0, 270, 1000, 380}}, 1000 * (30 + 110)},
      {"a stationary badge over the rows", badge, badge, {{900, 500, 950, 520}, {900, 470, 950, 490}}},
      {"a row added", none, [](auto& d) { d.push_back(batch(40, 0, {0, 900, 1000, 960})); }, {{0, 900, 1000, 960}}},
      {"a row gone", none, [](auto& d) { d.erase(d.begin() + 4); }, {{0, 270, 1000, 360}}, 1000 * (30 + 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto before = list(0), after = list(-30);
    c.before(before);
    c.after(after);
    FrameDamage damage;
    damage.next(before, 7, kSurface);
    const auto d = damage.next(after, 7, kSurface);
    ASSERT_TRUE(d && d->shift);
    for (const PixelBox& box : c.must_cover) EXPECT_TRUE(covers(d->boxes, box));
    if (c.most) EXPECT_LE(area(d->boxes), c.most);
  }
  // A background of one colour over only part of the clip would move with
  // the rows: no move then.
  auto before = list(0), after = list(-30);
  before[0].uniform = after[0].uniform = {0, 100, 1000, 500};
  FrameDamage damage;
  damage.next(before, 7, kSurface);
  const auto d = damage.next(after, 7, kSurface);
  EXPECT_TRUE(!d || !d->shift);
}

TEST(FrameDamage, WhatStaysPutOverAScrollIsRedrawnOnlyWhereItDiffersFromWhereThePixelsCameFrom) {
  // A batch standing still inside the scrolled clip, by its parts: plain
  // fills and rules are alike all along the move but near their ends; a
  // part of unknown content (a label) is redrawn where it is and where the
  // moved pixels under it land.
  const PixelBox column{0, 100, 100, 1000}, rule{400, 100, 402, 1000}, label{600, 500, 700, 520};
  struct Case {
    const char* what;
    std::vector<DrawnPiece> pieces;
    std::vector<PixelBox> must_cover;
    std::int64_t at_most;  // beyond the uncovered strip
  };
  // Near the clip's far end, the strip a part leaves there merges with the
  // uncovered strip: two more rows of it.
  constexpr std::int64_t kStripMerge = 1000 * 2;
  const std::vector<Case> cases = {
      {"a column's fill", {{column, 2, true}}, {{0, 100, 100, 132}}, 2 * 100 * 32 + kStripMerge},
      {"a rule along the move", {{rule, 2, true}}, {{400, 100, 402, 132}}, 2 * 2 * 32 + kStripMerge},
      {"a label", {{label, 0, false}}, {label, label.moved(0, -30)}, 2 * label.area()},
      {"fill, rule and label", {{column, 2, true}, {rule, 2, true}, {label, 0, false}}, {label}, 1'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto before = list(0), after = list(-30);
    for (auto* frame : {&before, &after}) {
      DrawnBatch still = batch(5, 0, {0, 100, 1000, 1000});
      still.pieces = c.pieces;
      frame->insert(frame->begin() + 2, still);
    }
    FrameDamage damage;
    damage.next(before, 7, kSurface);
    const auto d = damage.next(after, 7, kSurface);
    ASSERT_TRUE(d && d->shift) << "the rows are not moved";
    for (const PixelBox& box : c.must_cover) EXPECT_TRUE(covers(d->boxes, box));
    if (c.at_most < 1'000'000) EXPECT_LE(area(d->boxes), 1000 * 30 + c.at_most);
  }
  // Without its parts, such a batch is redrawn over the whole clip.
  auto before = list(0), after = list(-30);
  for (auto* frame : {&before, &after}) frame->insert(frame->begin() + 2, batch(5, 0, {0, 100, 1000, 1000}));
  FrameDamage damage;
  damage.next(before, 7, kSurface);
  const auto d = damage.next(after, 7, kSurface);
  EXPECT_TRUE(!d || !d->shift);
}

TEST(FrameDamage, ManyBoxesMergeIntoFewThatCoverThemAll) {
  std::vector<PixelBox> boxes;
  for (int i = 0; i < 12; ++i) boxes.push_back({i * 80, (i % 3) * 300, i * 80 + 20, (i % 3) * 300 + 20});
  boxes.push_back({});
  const auto merged = merge_boxes(boxes, FrameDamage::kMaxBoxes);
  EXPECT_LE(merged.size(), FrameDamage::kMaxBoxes);
  for (const PixelBox& b : boxes) {
    if (!b.empty()) {
      EXPECT_TRUE(covers(merged, b));
    }
  }
  // Overlapping boxes become one even under the limit.
  const auto overlapping = merge_boxes({{0, 0, 10, 10}, {5, 5, 15, 15}}, 4);
  ASSERT_EQ(overlapping.size(), 1u);
  EXPECT_EQ(overlapping[0], (PixelBox{0, 0, 15, 15}));
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

/// The damage a comparison of `now` with `before` alone gives.
std::optional<Damage> fresh_damage(const std::vector<DrawnBatch>& before, const std::vector<DrawnBatch>& now) {
  FrameDamage damage;
  damage.next(before, 7, kSurface);
  return damage.next(now, 7, kSurface);
}

std::string damage_text(const std::optional<Damage>& d) {
  if (!d) return "whole";
  std::string out = d->shift ? "shift " + std::to_string(d->shift->dx) + "," + std::to_string(d->shift->dy) : "";
  for (const PixelBox& b : d->boxes)
    out += " " + std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) + "," +
           std::to_string(b.y1);
  return out;
}

// Whatever the frames before it, a frame's damage is what comparing it with
// the one frame before gives: lists that come back in their order are paired
// by place, and a key given twice still makes the frame whole.
TEST(FrameDamage, AFramesDamageDependsOnTheFrameBeforeAlone) {
  auto recoloured = [](std::uint64_t content) {
    auto d = page();
    d[1].content = content;
    return d;
  };
  auto twice = [] {
    auto d = page();
    d.push_back(d[1]);
    return d;
  };
  auto without = [](std::size_t i) {
    auto d = page();
    d.erase(d.begin() + static_cast<std::ptrdiff_t>(i));
    return d;
  };
  auto swapped = [] {
    auto d = page();
    std::swap(d[1], d[2]);
    return d;
  };
  const std::vector<std::vector<DrawnBatch>> frames = {
      page(),         page(),     recoloured(21), recoloured(22), recoloured(22), twice(),  twice(), page(),
      recoloured(23), without(2), without(2),     page(),         swapped(),      swapped(), page(),  recoloured(24)};
  FrameDamage damage;
  damage.next(frames[0], 7, kSurface);
  for (std::size_t f = 1; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const std::string got = damage_text(damage.next(frames[f], 7, kSurface));
    EXPECT_EQ(got, damage_text(fresh_damage(frames[f - 1], frames[f])));
    std::set<std::uint64_t> keys;
    for (const DrawnBatch& b : frames[f]) keys.insert(b.key);
    if (keys.size() < frames[f].size()) EXPECT_EQ(got, "whole") << "a key given twice";
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
