/*
 * Checks the cache of wrapped line heights: in which order and portions lines are measured, when
 * measuring waits, how a line's text is prepared and how heights are summed. Time comes from a
 * manual clock, and a frame is one call that brings the cache up to date. Such a call measures at
 * most one slice and leaves a deadline while lines remain, so several frames are needed for a long
 * text. The tests follow progress through the natural widths, which are NaN until measured, and
 * the height revision, which grows by one with each slice.
 */
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using std::chrono::milliseconds;

// There is a break between lines but none at the end, so the text has exactly count lines.
std::string lines_of(std::size_t count, std::size_t bytes_each) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) text += '\n';
    text += std::string(bytes_each, 'x');
  }
  return text;
}

struct WrapFixture {
  explicit WrapFixture(const std::string& text, bool read_only = false) {
    engine = use_fixed_engine(editor, clock);
    editor.rope = TextRope(text);
    editor.soft_wrap = 1;
    editor.read_only = read_only ? 1 : 0;
  }
  // One frame: the clock reaches any pending slice deadline, then the cache is brought up to date.
  void frame() {
    // The clock only ever moves forward; without this step a frame could come before its slice is
    // due and measure nothing.
    if (editor.layout_deadline && *editor.layout_deadline > clock.at) clock.at = *editor.layout_deadline;
    ensure_soft_wrap_cache(editor, 200, 15, 20);
  }
  std::vector<std::size_t> measured_blocks() {
    std::vector<std::size_t> out;
    auto cache = editor.soft_wrap_cache.read();
    for (std::size_t i = 0; i < (*cache)->blocks.size(); ++i)
      if (!std::isnan((*cache)->blocks[i].natural_width)) out.push_back(i);
    return out;
  }
  std::uint64_t height_revision() { return (*editor.soft_wrap_cache.read())->height_revision; }
  ManualClock clock;
  VantrelEditor editor;
  std::shared_ptr<FixedAdvanceEngine> engine;
};

TEST(SoftWrapCache, MeasuresInSlicesOfTwentyFourFromTheTopOfTheView) {
  WrapFixture f(lines_of(300, 3));
  std::vector<std::size_t> slice_sizes;
  std::size_t before = 0;
  // The first frame must run although no deadline exists yet. The limit of 20 frames turns a pass
  // that never ends into a failure and not a hang.
  for (int frame = 0; frame < 20 && (frame == 0 || f.editor.layout_deadline); ++frame) {
    f.frame();
    const std::size_t now = f.measured_blocks().size();
    slice_sizes.push_back(now - before);
    EXPECT_EQ(f.height_revision(), slice_sizes.size());
    before = now;
  }
  // 300 lines are 12 slices of 24, which make 288, and a last one of 12.
  std::vector<std::size_t> expected(12, 24);
  expected.push_back(12);
  EXPECT_EQ(slice_sizes, expected);
  EXPECT_EQ(f.editor.layout_pass.state, LayoutPass::kIdle);
  f.frame();
  EXPECT_EQ(f.height_revision(), 13u) << "a finished pass measures nothing more";
}

TEST(SoftWrapCache, PassStartsAtTheAnchorLineAndWrapsToTheStart) {
  WrapFixture f(lines_of(300, 3));
  f.editor.anchor_valid = 1;
  f.editor.anchor_line = 200;
  f.frame();
  std::vector<std::size_t> first;
  for (std::size_t i = 200; i < 224; ++i) first.push_back(i);
  EXPECT_EQ(f.measured_blocks(), first);
  for (int i = 0; i < 4; ++i) f.frame();
  const std::vector<std::size_t> measured = f.measured_blocks();
  EXPECT_EQ(measured.size(), 120u);
  EXPECT_EQ(measured.front(), 0u);
  EXPECT_EQ(measured[19], 19u);
  EXPECT_EQ(measured[20], 200u) << "after line 299 the pass continues at line 0";
}

TEST(SoftWrapCache, LargeReadOnlyDocumentWaitsBeforeItsFirstSlice) {
  struct Case {
    std::size_t lines, bytes_each, extra;
    bool waits;
  };
  // 120 lines of 66 bytes plus 119 line breaks and a tail make exactly 8,000 or 8,193 bytes.
  const std::vector<Case> cases = {{120, 66, 1, false}, {120, 66, 194, true}, {121, 10, 0, true}};
  for (const Case& c : cases) {
    std::string text = lines_of(c.lines, c.bytes_each) + std::string(c.extra, 'y');
    WrapFixture f(text, true);
    const Instant start = f.clock.at;
    ensure_soft_wrap_cache(f.editor, 200, 15, 20);
    SCOPED_TRACE(text.size());
    EXPECT_EQ(f.height_revision(), c.waits ? 0u : 1u);
    if (c.waits) {
      ASSERT_TRUE(f.editor.layout_deadline);
      EXPECT_EQ(*f.editor.layout_deadline - start, milliseconds(40));
      // frame() moves the clock to the deadline, and the slice held back is measured then.
      f.frame();
      EXPECT_EQ(f.height_revision(), 1u);
    }
  }
}

TEST(SoftWrapCache, NothingIsMeasuredWhileTheWidthSettles) {
  WrapFixture f(lines_of(30, 50));
  f.frame();
  const std::uint64_t revision = f.height_revision();
  f.editor.width_changed_at = f.clock.at;
  f.clock.advance(milliseconds(100));
  // 100 ms have passed and 20 remain, so a new width has to stand for 120 ms before lines are
  // measured for it.
  EXPECT_EQ(f.editor.next_deadline(), f.clock.at + milliseconds(20));
  ensure_soft_wrap_cache(f.editor, 100, 15, 20);
  EXPECT_EQ(f.height_revision(), revision);
  f.clock.advance(milliseconds(20));
  // With the slice deadline cleared, next_deadline can only report the width change, and that wait
  // is now over.
  f.editor.layout_deadline.reset();
  EXPECT_EQ(f.editor.next_deadline(), std::nullopt);
  ensure_soft_wrap_cache(f.editor, 100, 15, 20);
  EXPECT_EQ(f.height_revision(), revision + 1);
  // 50 characters of 10 px in 100 px make 5 rows.
  EXPECT_EQ((*f.editor.soft_wrap_cache.read())->blocks[0].height, 100.0f);
}

TEST(SoftWrapCache, BlockDisplayCleansControlsAndFlagsPlainAscii) {
  struct Case {
    const char* text;
    const char* shown;
    bool ascii;
  };
  // The flag describes the cleaned text: a form feed or the two-byte control C2 85 becomes one
  // space and leaves the line plain, while a tab is kept and makes it false.
  const std::vector<Case> cases = {
      {"a\tb", "a\tb", false}, {"a\fb", "a b", true}, {"caf\xC3\xA9", "caf\xC3\xA9", false},
      {"x\xC2\x85y", "x y", true}, {"plain", "plain", true}};
  for (const Case& c : cases) {
    VantrelEditor editor;
    editor.rope = TextRope(std::string(c.text) + "\r\nnext");
    SoftWrapBlock block;
    const BlockDisplay d = block_display(editor, block);
    EXPECT_EQ(d.text, std::string(c.shown) + " ") << "the carriage return stays, shown as a space";
    EXPECT_EQ(d.printable_ascii, c.ascii) << c.text;
  }
}

TEST(SoftWrapCache, ChunkSumsFollowChangedHeights) {
  WrapFixture f(lines_of(300, 1));
  f.frame();
  auto cache = f.editor.soft_wrap_cache.write();
  (*cache)->blocks[5].height = 60;
  (*cache)->blocks[200].height = 40;
  // The changed blocks are 5 and 200, so the half-open range ends at 201. Chunks hold 128 blocks:
  // block 5 adds 40 px before chunk 1, and block 200, which lies in chunk 1, adds another 20
  // before chunk 2.
  update_chunk_heights(**cache, 5, 201, 20);
  EXPECT_EQ((*cache)->chunks[1].top, 128 * 20 + 40.0f);
  EXPECT_EQ((*cache)->chunks[2].top, 256 * 20 + 60.0f);
  EXPECT_EQ((*cache)->total_height, 300 * 20 + 60.0f);
  // Block 200 is the 72nd after the start of chunk 1, since 128 + 72 = 200, and 5 px further down
  // is still inside it.
  EXPECT_EQ((*cache)->block_at(128 * 20 + 40.0f + 72 * 20 + 5), 200u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
