// What frame damage reads of each batch is kept from frame to frame: a frame
// after any change reads every batch as a reading from scratch would, so
// the pixels a frame redraws are never chosen from a stale reading.

#include <gtest/gtest.h>

#include <functional>

#include "vantrel_renderer/drawn_batches.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {
// Named apart: the test files of a module share one unity translation unit.
namespace kept_reading {

constexpr float kW = 96, kH = 64;
const testing::Surface kSurface{kW, kH};

/// A page with a backdrop, a row of dots (a spinner's ring) and a panel.
struct Page {
  Vec4 lit_dot_fill{0.2f, 0.4f, 0.9f, 1};
  std::size_t lit_dot = 0;
  Vec2 panel_translation{};
  float panel_opacity = 1.0f;
  Vec4 panel_box{50, 30, 90, 60};
  bool banner = false;  // an item put in before the others
};

std::shared_ptr<const PreparedItems> paint(const Page& page, std::uint64_t revision) {
  auto items = std::make_shared<PreparedItems>();
  if (page.banner) items->push_back(testing::item(9, {testing::shape(kSurface, {0, 0, kW, 6}, {0.9f, 0.8f, 0.1f, 1})}));
  items->push_back(testing::item(1, {testing::shape(kSurface, {0, 0, kW, kH}, {0.95f, 0.95f, 0.9f, 1})}));
  std::vector<ShapeDraw> dots;
  for (std::size_t k = 0; k < 4; ++k) {
    const float x = 8 + 10 * float(k);
    dots.push_back(testing::shape(kSurface, {x, 10, x + 6, 16},
                                  k == page.lit_dot ? page.lit_dot_fill : Vec4{0.6f, 0.6f, 0.6f, 0.5f}));
  }
  RenderItem ring = testing::item(2, dots);
  ring.content_revision = revision;
  items->push_back(std::move(ring));
  RenderItem panel = testing::item(3, {testing::shape(kSurface, page.panel_box, {0.1f, 0.5f, 0.2f, 1})});
  panel.translation = page.panel_translation;
  panel.opacity = page.panel_opacity;
  items->push_back(std::move(panel));
  for (std::size_t k = 0; k < items->size(); ++k) (*items)[k].paint_order = k;
  return items;
}

void expect_same(const DrawnBatch& kept, const DrawnBatch& fresh) {
  EXPECT_EQ(kept.key, fresh.key);
  EXPECT_EQ(kept.content, fresh.content) << "batch " << fresh.key;
  EXPECT_EQ(kept.shift, fresh.shift) << "batch " << fresh.key;
  EXPECT_EQ(kept.run, fresh.run);
  EXPECT_EQ(kept.box, fresh.box) << "batch " << fresh.key;
  EXPECT_EQ(kept.clip, fresh.clip);
  EXPECT_EQ(kept.uniform, fresh.uniform) << "batch " << fresh.key;
  EXPECT_EQ(kept.opaque, fresh.opaque) << "batch " << fresh.key;
  ASSERT_EQ(kept.pieces.size(), fresh.pieces.size()) << "batch " << fresh.key;
  for (std::size_t k = 0; k < kept.pieces.size(); ++k) {
    EXPECT_EQ(kept.pieces[k].box, fresh.pieces[k].box);
    EXPECT_EQ(kept.pieces[k].edge, fresh.pieces[k].edge);
    EXPECT_EQ(kept.pieces[k].plain, fresh.pieces[k].plain);
  }
}

TEST(KeptBatchReading, EveryChangeIsReadAsAFreshReadingWouldReadIt) {
  struct Case {
    const char* what;
    std::function<void(Page&)> change;
    bool ring_content_changes;  // the ring's reading names what it draws anew
  };
  const std::vector<Case> cases = {
      {"painted the same", [](Page&) {}, false},
      {"the ring's next step", [](Page& p) { p.lit_dot = 1; }, true},
      {"the lit dot's colour", [](Page& p) { p.lit_dot_fill = {0.9f, 0.2f, 0.2f, 1}; }, true},
      {"the panel moved", [](Page& p) { p.panel_translation = {0.25f, -0.125f}; }, false},
      {"the panel faded", [](Page& p) { p.panel_opacity = 0.5f; }, false},
      {"the panel grown", [](Page& p) { p.panel_box = {40, 24, 92, 62}; }, false},
      {"a banner before the rest", [](Page& p) { p.banner = true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::KeptAndWholeFrames f(96, 64, 1501);
    ASSERT_TRUE(f.damaged);
    Renderer& r = *f.damaged->renderer;
    Page page;
    renderer_render_frame(r, testing::request(paint(page, 1), kW, kH, 1));
    const std::vector<DrawnBatch> before = drawn_batches(r, r.plan);
    c.change(page);
    renderer_render_frame(r, testing::request(paint(page, 2), kW, kH, 2));

    const std::vector<DrawnBatch> kept = drawn_batches(r, r.plan);
    for (const SceneBatch& b : r.batches.batches()) b.drawn_memo.reset();
    const std::vector<DrawnBatch> fresh = drawn_batches(r, r.plan);
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t k = 0; k < kept.size(); ++k) expect_same(kept[k], fresh[k]);

    // The ring's reading tells its step from the last one.
    auto ring = [](const std::vector<DrawnBatch>& drawn) {
      for (const DrawnBatch& d : drawn)
        if (d.key == 2) return d.content;
      return std::uint64_t{0};
    };
    ASSERT_NE(ring(before), 0u);
    EXPECT_EQ(ring(before) != ring(kept), c.ring_content_changes);
  }
}

}  // namespace kept_reading
}  // namespace
}  // namespace qim::vantrel_renderer
