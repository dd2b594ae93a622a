// A damaged box inside one opaque fill (a page, a card under what changed),
// or under opaque cells that meet edge to edge (a grid's rows of days), is
// drawn from there up: what lies under it is left out, and the pixels stay
// those of a frame drawn whole.

#include <gtest/gtest.h>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/drawn_batches.h"
#include "vantrel_renderer/frame_encode.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {

constexpr float kCoverW = 64, kCoverH = 48;

/// A page, a card on it (opaque or not), and a small mark on the card whose
/// colour is `mark`, each its own group.
std::shared_ptr<const PreparedItems> card_scene(int mark, float card_alpha = 1) {
  const testing::Surface s{kCoverW, kCoverH};
  auto items = std::make_shared<PreparedItems>();
  RenderItem page = testing::item(1, {testing::shape(s, {0, 0, kCoverW, kCoverH}, {0.9f, 0.9f, 0.95f, 1})});
  RenderItem card = testing::item(2, {testing::shape(s, {8, 8, 56, 40}, {0.2f, 0.4f, 0.6f, card_alpha})});
  const Vec4 colour = mark % 2 ? Vec4{1, 0, 0, 1} : Vec4{0, 0.5f, 0, 0.5f};
  RenderItem spot = testing::item(3, {testing::shape(s, {20, 16, 30, 26}, colour)});
  spot.content_revision = static_cast<std::uint64_t>(mark + 1);
  page.group_order = 0, card.group_order = 1, spot.group_order = 2;
  for (RenderItem* it : {&page, &card, &spot}) items->push_back(*it);
  return items;
}

/// A page, two rows of cells on it (one edge at a pixel's centre, the rows
/// meeting at a fraction of a pixel) and a small mark across their edge.
/// `shade` turns the lower row's colours, as a grid's tint does, and the
/// mark's; `gap` leaves a sliver between two cells of the upper row, over a
/// column of pixels.
std::shared_ptr<const PreparedItems> grid_scene(int shade, float alpha = 1, bool gap = false) {
  const testing::Surface s{kCoverW, kCoverH};
  auto items = std::make_shared<PreparedItems>();
  RenderItem page = testing::item(1, {testing::shape(s, {0, 0, kCoverW, kCoverH}, {0.9f, 0.9f, 0.95f, 1})});
  const std::vector<float> edges{4, 17.5f, 31.25f, 45.5f, 60};
  RenderItem top = testing::item(2, {}, {}, testing::cells(s, edges, 6, 23.3f, 0, alpha, gap ? 1.0f : 0));
  RenderItem bottom = testing::item(3, {}, {}, testing::cells(s, edges, 23.3f, 42, shade, alpha));
  // What each row draws is told by its revision, as a widget's is.
  const std::uint64_t look = (gap ? 1u : 0u) + (alpha < 1 ? 2u : 0u);
  top.content_revision = 1 + look;
  bottom.content_revision = static_cast<std::uint64_t>(shade + 1) * 4 + look;
  // Across the cells' right edge onto the page, changing with the shade.
  RenderItem spot = testing::item(4, {testing::shape(s, {54, 30, 63, 36}, {shade % 2 ? 1.0f : 0.2f, 0, 0, 0.5f})});
  spot.content_revision = static_cast<std::uint64_t>(shade + 1);
  page.group_order = 0, top.group_order = 1, bottom.group_order = 2, spot.group_order = 3;
  for (RenderItem* it : {&page, &top, &bottom, &spot}) items->push_back(*it);
  return items;
}

struct CoverFrames : testing::KeptAndWholeFrames {
  CoverFrames() : KeptAndWholeFrames(64, 48, 1301) {}
  /// Draws `request` on the kept frame and again whole, and compares them.
  ::testing::AssertionResult kept_equals_whole(const RenderFrameRequest& request) {
    Renderer& r = *damaged->renderer;
    Renderer& w = *whole->renderer;
    renderer_render_frame(r, request);
    w.damage.invalidate();
    renderer_render_frame(w, request);
    if (*r.device->read_texture(*kept->acquire().texture) != *w.device->read_texture(*fresh->acquire().texture))
      return ::testing::AssertionFailure() << "the kept frame differs from the frame drawn whole";
    return ::testing::AssertionSuccess();
  }
};

TEST(PassCover, TheLastOpaqueFillOverTheWholeBoxIsWhereTheBoxStarts) {
  CoverFrames f;
  ASSERT_TRUE(f.damaged && f.whole);
  Renderer& r = *f.damaged->renderer;
  renderer_render_frame(r, testing::request(card_scene(0), kCoverW, kCoverH));
  const std::vector<DrawnBatch> drawn = drawn_batches(r, r.plan);
  ASSERT_EQ(drawn.size(), r.plan.drawn.size());
  // The card's fill lies at least two pixels inside its edges: [10, 10, 54, 38].
  struct Case {
    const char* what;
    PixelBox box;
    bool covered;
    PixelBox part;  // what the cover covers
  } cases[] = {
      {"inside the card", {18, 14, 32, 28}, true, {18, 14, 32, 28}},
      // Most of it on the card: the card's part is drawn from the card up.
      {"across the card's edge", {4, 14, 32, 28}, true, {10, 14, 32, 28}},
      // Most of it on the page, past the window: the page's part.
      {"past the window", {-4, 14, 12, 28}, true, {2, 14, 12, 28}},
  };
  for (const Case& c : cases) {
    const auto cover = pass_cover(r.plan, drawn, c.box);
    ASSERT_EQ(cover.has_value(), c.covered) << c.what;
    if (cover) EXPECT_EQ(cover->box, c.part) << c.what;
  }
  // Inside the card it is the card's rectangle, not the page's under it.
  const auto inside = pass_cover(r.plan, drawn, {18, 14, 32, 28});
  const auto on_page = pass_cover(r.plan, drawn, {4, 4, 8, 8});
  ASSERT_TRUE(inside && on_page);
  EXPECT_TRUE(inside->step > on_page->step || inside->instance > on_page->instance);

  // A card seen through covers nothing: the page under it shows.
  Renderer& w = *f.whole->renderer;
  renderer_render_frame(w, testing::request(card_scene(0, 0.5f), kCoverW, kCoverH));
  const auto see_through = pass_cover(w.plan, drawn_batches(w, w.plan), {18, 14, 32, 28});
  const auto page = pass_cover(w.plan, drawn_batches(w, w.plan), {4, 4, 8, 8});
  ASSERT_TRUE(see_through && page);
  EXPECT_EQ(see_through->step, page->step) << "the box starts at the page, under the translucent card";
  EXPECT_EQ(see_through->instance, page->instance);
}

TEST(PassCover, FramesOfAChangeOnAnOpaqueCardEqualWholeFramesDrawnAfresh) {
  CoverFrames f;
  ASSERT_TRUE(f.damaged && f.whole);
  std::uint64_t generation = 0;
  for (const float alpha : {1.0f, 0.5f})
    for (int frame = 0; frame < 6; ++frame)
      EXPECT_TRUE(f.kept_equals_whole(testing::request(card_scene(frame, alpha), kCoverW, kCoverH, ++generation)))
          << "frame " << frame << ", card alpha " << alpha;
}

/// A page, a text field on it (an opaque rounded box with a border, its
/// underline drawn after it by another program) and a mark in the field
/// standing for its text, whose colour is `mark`; a spot on the page by the
/// field's top left corner turns with `corner`.
std::shared_ptr<const PreparedItems> field_scene(int mark, int corner = 0) {
  const testing::Surface s{kCoverW, kCoverH};
  auto items = std::make_shared<PreparedItems>();
  RenderItem page = testing::item(1, {testing::shape(s, {0, 0, kCoverW, kCoverH}, {0.9f, 0.9f, 0.95f, 1})});
  ShapeDraw box = testing::shape(s, {8, 12, 56, 36}, {1, 1, 1, 1});
  box.radius = {8, 8, 8, 8};
  box.border = {0.3f, 0.3f, 0.4f, 1};
  box.border_width = 1;
  RenderItem field = testing::item(2, {box, testing::shape(s, {12, 32, 52, 33}, {0.2f, 0.4f, 0.9f, 1})});
  // From mark 7 on, the text runs into the field's top left corner, so its
  // box holds pixels the rounded corner leaves to the page.
  const Vec4 text_box = mark < 7 ? Vec4{18, 18, 18.0f + 3 * static_cast<float>(mark % 5), 28}
                                 : Vec4{10, 13, 30.0f + 2 * static_cast<float>(mark % 5), 24};
  RenderItem text = testing::item(3, {testing::shape(s, text_box, {mark % 2 ? 1.0f : 0.0f, 0, 0.3f, 0.8f})});
  text.content_revision = static_cast<std::uint64_t>(mark + 1);
  RenderItem spot = testing::item(4, {testing::shape(s, {5, 9, 12, 15}, {0, corner % 2 ? 0.8f : 0.2f, 0, 0.6f})});
  spot.content_revision = static_cast<std::uint64_t>(corner + 1);
  page.group_order = 0, spot.group_order = 1, field.group_order = 2, text.group_order = 3;
  for (RenderItem* it : {&page, &spot, &field, &text}) items->push_back(*it);
  return items;
}

// A field's rounded box covers, under its text, the band between its
// corners' columns at its full height inside the border; not its corners.
TEST(PassCover, ARoundedFieldBoxCoversBetweenItsCornersUnderItsText) {
  CoverFrames f;
  ASSERT_TRUE(f.damaged && f.whole);
  Renderer& r = *f.damaged->renderer;
  renderer_render_frame(r, testing::request(field_scene(0), kCoverW, kCoverH));
  const std::vector<DrawnBatch> drawn = drawn_batches(r, r.plan);
  const auto on_page = pass_cover(r.plan, drawn, {2, 2, 6, 6});
  ASSERT_TRUE(on_page);
  // Its fill at full strength: clear of the border's pixel and the ramp
  // (three pixels) and, across, of the corners' radius: [16, 15, 48, 33].
  struct Case {
    const char* what;
    PixelBox box;
    bool on_field;
    PixelBox part;  // what the cover covers
  } cases[] = {
      {"the text's line", {16, 15, 48, 33}, true, {16, 15, 48, 33}},
      {"a word of it", {18, 18, 30, 28}, true, {18, 18, 30, 28}},
      // Mostly beside the band: the page under all of it.
      {"into the top left corner", {10, 13, 20, 20}, false, {10, 13, 20, 20}},
      // Mostly on the band: its part is drawn from the field up.
      {"onto the border", {16, 12, 48, 20}, true, {16, 15, 48, 20}},
  };
  for (const Case& c : cases) {
    const auto cover = pass_cover(r.plan, drawn, c.box);
    ASSERT_TRUE(cover) << c.what;
    const bool above_page = cover->step > on_page->step || cover->instance > on_page->instance;
    EXPECT_EQ(above_page, c.on_field) << c.what;
    EXPECT_EQ(cover->box, c.part) << c.what;
  }
}

TEST(PassCover, FramesOfTypingInARoundedFieldEqualWholeFramesDrawnAfresh) {
  CoverFrames f;
  ASSERT_TRUE(f.damaged && f.whole);
  std::uint64_t generation = 0;
  // Text typed, the spot by the corner turning in the same frame, and alone;
  // then text reaching into the corner.
  const std::pair<int, int> edits[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {4, 2}, {5, 3}, {6, 3},
                                       {7, 3}, {8, 3}, {9, 4}};
  for (const auto& [mark, corner] : edits)
    EXPECT_TRUE(f.kept_equals_whole(testing::request(field_scene(mark, corner), kCoverW, kCoverH, ++generation)))
        << "mark " << mark << ", corner " << corner;
}

TEST(PassCover, OpaqueCellsMeetingEdgeToEdgeStartABoxAboveThePage) {
  CoverFrames f;
  ASSERT_TRUE(f.damaged && f.whole);
  struct Case {
    const char* what;
    float alpha;
    bool gap;
    PixelBox box;
    bool above_page;  // the box starts at the cells, not at the page under them
    PixelBox covered;
  } cases[] = {
      {"inside the rows", 1, false, {8, 10, 56, 38}, true, {8, 10, 56, 38}},
      {"across both rows' edges", 1, false, {0, 4, 64, 44}, true, {4, 6, 60, 42}},
      {"mostly page", 1, false, {2, 2, 62, 8}, false, {2, 2, 62, 8}},
      {"cells seen through", 0.5f, false, {8, 10, 56, 38}, false, {8, 10, 56, 38}},
      {"a sliver between two cells", 1, true, {8, 10, 56, 38}, true, {8, 23, 56, 38}},
  };
  std::uint64_t generation = 0;
  for (const Case& c : cases) {
    Renderer& r = *f.damaged->renderer;
    renderer_render_frame(r, testing::request(grid_scene(0, c.alpha, c.gap), kCoverW, kCoverH, ++generation));
    const std::vector<DrawnBatch> drawn = drawn_batches(r, r.plan);
    const auto page = pass_cover(r.plan, drawn, {2, 2, 3, 3});
    const auto cover = pass_cover(r.plan, drawn, c.box);
    ASSERT_TRUE(page && cover) << c.what;
    EXPECT_EQ(cover->step > page->step, c.above_page) << c.what;
    EXPECT_EQ(cover->box, c.covered) << c.what;
  }
}

TEST(PassCover, FramesOfATintOverOpaqueCellsEqualWholeFramesDrawnAfresh) {
  CoverFrames f;
  ASSERT_TRUE(f.damaged && f.whole);
  std::uint64_t generation = 0;
  // The sliver opens and closes: where it opens, the page shows again.
  for (int frame = 0; frame < 6; ++frame) {
    const bool gap = frame % 3 == 1;
    EXPECT_TRUE(f.kept_equals_whole(testing::request(grid_scene(frame, 1, gap), kCoverW, kCoverH, ++generation)))
        << "frame " << frame << (gap ? ", a sliver between cells" : "");
  }
}

// Named apart: the test files of a module share one unity translation unit.
namespace cover_parts {

constexpr float kW = 640, kH = 400;

/// A page, a row of opaque cells on it short of the page's sides, and a bar
/// across the row from side to side whose colour is `mark`'s.
std::shared_ptr<const PreparedItems> row_scene(int mark, const Vec4& bar) {
  const testing::Surface s{kW, kH};
  auto items = std::make_shared<PreparedItems>();
  RenderItem page = testing::item(1, {testing::shape(s, {0, 0, kW, kH}, {0.9f, 0.9f, 0.95f, 1})});
  RenderItem row = testing::item(2, {}, {}, testing::cells(s, {20, 170, 320, 470, 620}, 40, 200, 0));
  RenderItem spot = testing::item(3, {testing::shape(s, bar, {mark % 2 ? 1.0f : 0.2f, 0, 0, 0.5f})});
  spot.content_revision = static_cast<std::uint64_t>(mark + 1);
  page.group_order = 0, row.group_order = 1, spot.group_order = 2;
  for (RenderItem* it : {&page, &row, &spot}) items->push_back(*it);
  return items;
}

// The part of a box the cells cover is drawn from them up, and each part
// they leave in a pass of its own, only where the cells spare more pixels
// than those passes cost: a thin bar's box across the row is one pass.
TEST(PassCover, PartsLeftBesideTheCellsAreDrawnApartOnlyWhereTheCellsSpareEnough) {
  struct Case {
    const char* what;
    Vec4 bar;
    std::size_t passes;
  } cases[] = {
      {"a thin bar", {5, 100, 635, 102}, 1},
      {"a tall bar", {5, 60, 635, 180}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gpu::recording::Options options;
    options.keeps_frames = true;
    auto instance = std::make_shared<gpu::recording::RecordingInstance>(options);
    RenderContext context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, static_cast<std::uint32_t>(kW),
                      static_cast<std::uint32_t>(kH)},
        {std::make_shared<interop::DeviceHealth>(), 1311}));
    Renderer& r = *context.renderer;
    renderer_render_frame(r, testing::request(row_scene(0, c.bar), kW, kH, 1));
    instance->journal()->clear();
    renderer_render_frame(r, testing::request(row_scene(1, c.bar), kW, kH, 2));
    std::uint64_t drawn = 0;
    std::size_t passes = 0;
    for (const auto& call : instance->journal()->calls())
      if (call.kind == gpu::recording::CallKind::BeginRenderPass) {
        ++passes;
        drawn += call.amount;
      }
    EXPECT_EQ(passes, c.passes);
    const PixelBox box{4, static_cast<std::int32_t>(c.bar[1]) - 1, 636, static_cast<std::int32_t>(c.bar[3]) + 1};
    EXPECT_EQ(drawn, static_cast<std::uint64_t>(box.area())) << "the bar's box, whatever its passes";
  }
  // Either way the kept frame is the frame drawn whole.
  testing::KeptAndWholeFrames f(640, 400, 1321);
  ASSERT_TRUE(f.damaged && f.whole);
  std::uint64_t generation = 0;
  for (const Case& c : cases)
    for (int mark = 0; mark < 3; ++mark) {
      const auto request = testing::request(row_scene(mark, c.bar), kW, kH, ++generation);
      renderer_render_frame(*f.damaged->renderer, request);
      f.whole->renderer->damage.invalidate();
      renderer_render_frame(*f.whole->renderer, request);
      EXPECT_EQ(*f.damaged->renderer->device->read_texture(*f.kept->acquire().texture),
                *f.whole->renderer->device->read_texture(*f.fresh->acquire().texture))
          << c.what << ", mark " << mark;
    }
}

}  // namespace cover_parts

}  // namespace
}  // namespace qim::vantrel_renderer
