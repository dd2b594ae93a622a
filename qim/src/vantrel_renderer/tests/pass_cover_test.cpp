// A damaged box inside one opaque fill (a page, a card under what changed)
// is drawn from that fill up: what lies under it is left out, and the pixels
// stay those of a frame drawn whole.

#include <gtest/gtest.h>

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

struct CoverFrames : testing::KeptAndWholeFrames {
  CoverFrames() : KeptAndWholeFrames(64, 48, 1301) {}
};

TEST(PassCover, TheLastOpaqueFillOverTheWholeBoxIsWhereTheBoxStarts) {
  CoverFrames f;
  ASSERT_TRUE(f.damaged && f.whole);
  Renderer& r = *f.damaged->renderer;
  renderer_render_frame(r, testing::request(card_scene(0), kCoverW, kCoverH));
  const std::vector<DrawnBatch> drawn = drawn_batches(r, r.plan);
  ASSERT_EQ(drawn.size(), r.plan.drawn.size());
  struct Case {
    const char* what;
    PixelBox box;
    bool covered;
  } cases[] = {
      {"inside the card", {18, 14, 32, 28}, true},
      {"across the card's edge", {4, 14, 32, 28}, true},  // the page covers it
      {"past the window", {-4, 14, 32, 28}, false},
  };
  for (const Case& c : cases) {
    const auto cover = pass_cover(r.plan, drawn, c.box);
    EXPECT_EQ(cover.has_value(), c.covered) << c.what;
  }
  // Inside the card it is the card's rectangle, not the page's under it.
  const auto inside = pass_cover(r.plan, drawn, {18, 14, 32, 28});
  const auto across = pass_cover(r.plan, drawn, {4, 14, 32, 28});
  ASSERT_TRUE(inside && across);
  EXPECT_TRUE(inside->step > across->step || inside->instance > across->instance);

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
  Renderer& r = *f.damaged->renderer;
  Renderer& w = *f.whole->renderer;
  std::uint64_t generation = 0;
  for (const float alpha : {1.0f, 0.5f}) {
    for (int frame = 0; frame < 6; ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame << ", card alpha " << alpha);
      const auto request = testing::request(card_scene(frame, alpha), kCoverW, kCoverH, ++generation);
      renderer_render_frame(r, request);
      w.damage.invalidate();
      renderer_render_frame(w, request);
      EXPECT_EQ(*r.device->read_texture(*f.kept->acquire().texture),
                *w.device->read_texture(*f.fresh->acquire().texture));
    }
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
