// A batch built again draws what it drew, or not: a page painted again whole
// (a clock's tick) damages only where its drawing changed, and the frames it
// makes equal frames drawn afresh.

#include <gtest/gtest.h>

#include <functional>

#include "vantrel_renderer/drawn_batches.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {
// Named apart: the test files of a module share one unity translation unit.
namespace repaint {

constexpr float kW = 128, kH = 64;
const testing::Surface kSurface{kW, kH};

// Where each part of the page draws, in pixels (left, top, right, bottom).
constexpr Vec4 kClockBox{4, 4, 60, 28};
constexpr Vec4 kLabelBox{64, 4, 124, 28};
constexpr Vec4 kImageBox{4, 36, 20, 52};
constexpr Vec4 kMeshBox{40, 36, 80, 52};

/// What a tick may change of the page; everything else is painted again the same.
struct Page {
  std::string clock = "12:00";
  std::uint32_t label_colour = 0xff202020u;
  // Decoded once and kept, as an image widget keeps its picture.
  std::shared_ptr<const SceneImage> image = testing::solid_image(40, 4, 4, {20, 120, 220, 255});
  Vec4 mesh_colour{0.8f, 0.1f, 0.1f, 1};
};

TextDraw text_in(const Vec4& box, std::string text, std::uint32_t colour) {
  TextDraw t;
  t.text = std::make_shared<const std::string>(std::move(text));  // a new string each paint
  t.position = kSurface.centre(box[0], box[1], box[0], box[1]);
  t.size = kSurface.size(box[0], box[1], box[2], box[3]);
  t.font_size = 16;
  t.line_height = 20;
  t.colour = colour;
  return t;
}

std::shared_ptr<const SceneMesh> quad_mesh(const Vec4& px, const Vec4& colour) {
  auto mesh = std::make_shared<SceneMesh>();
  const Vec2 c = kSurface.centre(px[0], px[1], px[2], px[3]), z = kSurface.size(px[0], px[1], px[2], px[3]);
  for (const Vec2 corner : {Vec2{-1, 1}, Vec2{1, 1}, Vec2{1, -1}, Vec2{-1, -1}})
    mesh->vertices.push_back({{c[0] + corner[0] * z[0] / 2, c[1] + corner[1] * z[1] / 2}, colour,
                              {-1e6f, -1e6f, 1e6f, 1e6f}, {}});
  mesh->indices = {0, 1, 2, 2, 3, 0};
  return mesh;
}

/// The page as a widget tree painted again whole gives it: every item a new
/// revision and new payloads, whether or not it looks different.
std::shared_ptr<const PreparedItems> paint(const Page& page, std::uint64_t revision) {
  auto items = std::make_shared<PreparedItems>();
  items->push_back(testing::item(1, {testing::shape(kSurface, {0, 0, kW, kH}, {0.95f, 0.95f, 0.9f, 1})}));
  RenderItem clock = testing::item(2);
  clock.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{text_in(kClockBox, page.clock, 0xff000000u)});
  RenderItem label = testing::item(3);
  label.texts =
      std::make_shared<const std::vector<TextDraw>>(std::vector{text_in(kLabelBox, "Day", page.label_colour)});
  RenderItem image = testing::item(4, {}, {testing::image_draw(kSurface, kImageBox,
                                                               page.image)});
  RenderItem mesh = testing::item(5, {}, {}, quad_mesh(kMeshBox, page.mesh_colour));
  for (RenderItem* it : {&clock, &label, &image, &mesh}) items->push_back(std::move(*it));
  for (RenderItem& it : *items) it.content_revision = revision;
  return items;
}

struct Frames : testing::KeptAndWholeFrames {
  Frames() : KeptAndWholeFrames(128, 64, 1401) {}
};

PixelBox grown(const Vec4& px, std::int32_t by) {
  return {static_cast<std::int32_t>(px[0]) - by, static_cast<std::int32_t>(px[1]) - by,
          static_cast<std::int32_t>(px[2]) + by, static_cast<std::int32_t>(px[3]) + by};
}

TEST(RebuiltBatchDamage, APagePaintedAgainDamagesOnlyWhatItsPaintChanged) {
  struct Case {
    const char* what;
    std::function<void(Page&)> change;
    std::optional<Vec4> changed;  // the part whose box holds all the damage; none: no damage
  };
  const std::vector<Case> cases = {
      {"painted the same", [](Page&) {}, std::nullopt},
      {"one glyph of the clock", [](Page& p) { p.clock = "12:01"; }, kClockBox},
      {"the label's colour", [](Page& p) { p.label_colour = 0xff2040c0u; }, kLabelBox},
      {"another picture", [](Page& p) { p.image = testing::solid_image(41, 4, 4, {220, 120, 20, 255}); }, kImageBox},
      {"a vertex colour of the mesh", [](Page& p) { p.mesh_colour = {0.1f, 0.6f, 0.1f, 1}; }, kMeshBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames f;
    ASSERT_TRUE(f.damaged && f.whole);
    Renderer& r = *f.damaged->renderer;
    Renderer& w = *f.whole->renderer;
    Page page;
    renderer_render_frame(r, testing::request(paint(page, 1), kW, kH, 1));
    const std::vector<DrawnBatch> before = drawn_batches(r, r.plan);
    c.change(page);
    const auto request = testing::request(paint(page, 2), kW, kH, 2);
    renderer_render_frame(r, request);
    renderer_render_frame(w, request);

    FrameDamage damage;
    const PixelBox surface{0, 0, static_cast<std::int32_t>(kW), static_cast<std::int32_t>(kH)};
    ASSERT_FALSE(damage.next(before, 1, surface));
    const std::optional<Damage> next = damage.next(drawn_batches(r, r.plan), 1, surface);
    ASSERT_TRUE(next) << "the change is a part of the frame, not all of it";
    const std::vector<PixelBox> boxes = changed_boxes(*next);
    if (!c.changed) {
      EXPECT_TRUE(boxes.empty()) << boxes.size() << " boxes damaged by batches drawing what they drew";
    } else {
      EXPECT_FALSE(boxes.empty());
      for (const PixelBox& b : boxes)
        EXPECT_TRUE(grown(*c.changed, 2).contains(b)) << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
    }
    // What the kept frame became is what a frame drawn whole shows.
    EXPECT_EQ(*r.device->read_texture(*f.kept->acquire().texture),
              *w.device->read_texture(*f.fresh->acquire().texture));
  }
}

}  // namespace repaint
}  // namespace
}  // namespace qim::vantrel_renderer
