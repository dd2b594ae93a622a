// The plan brought up to date in place equals the plan built whole: field by
// field, instance by instance, and in the pixels drawn through OpenGL.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_maintenance.h"
#include "plan_text.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace plan_patch_test {


constexpr float kW = 200, kH = 80;
const testing::Surface kSurface{kW, kH};

/// A dialog's fields over a page of boxes: two text fields, each on its
/// background, a caret, and boxes and a label drawn after them.
struct Scene {
  std::string title = "Weekly planning notes", place = "Room one";
  std::uint32_t title_colour = 0xff202020u;
  Vec4 caret{60, 12, 61, 30};
  Vec4 title_background{8, 10, 120, 32};
  Vec4 title_clip{8, 10, 120, 32};
  float caret_radius = 0;
  bool badge = false;
  std::uint64_t revision = 1;  // of every item: bumped, every item is rebuilt
  std::uint64_t title_revision = 1, place_revision = 1, caret_revision = 1;

  static TextDraw text(const std::string& s, Vec4 px, std::uint32_t colour) {
    TextDraw t;
    t.text = std::make_shared<const std::string>(s);
    t.position = {px[0] / kW * 2 - 1, 1 - px[1] / kH * 2};
    t.size = kSurface.size(px[0], px[1], px[2], px[3]);
    t.font_size = 14;
    t.line_height = 18;
    t.colour = colour;
    return t;
  }

  std::shared_ptr<const PreparedItems> items() const {
    auto out = std::make_shared<PreparedItems>();
    std::uint64_t key = 1;
    // The page: a row of boxes under the dialog.
    for (int i = 0; i < 8; ++i) {
      const float x = 4.0f + 24.0f * static_cast<float>(i);
      RenderItem it = testing::item(key++, {testing::shape(kSurface, {x, 40, x + 20, 60}, {0.2f, 0.4f, 0.8f, 1})});
      it.content_revision = revision;
      out->push_back(it);
    }
    auto field = [&](std::uint64_t k, const std::string& s, Vec4 background, Vec4 clip, std::uint32_t colour,
                     std::uint64_t rev) {
      RenderItem it = testing::item(k, {testing::shape(kSurface, background, {1, 1, 1, 1})});
      it.texts = std::make_shared<const std::vector<TextDraw>>(
          std::vector{text(s, {background[0] + 2, background[1] + 2, background[2] - 2, background[3]}, colour)});
      it.content_revision = revision * 1000 + rev;
      it.layer = 1;
      it.viewport.bounds_centre = it.viewport.clip_centre = kSurface.centre(clip[0], clip[1], clip[2], clip[3]);
      it.viewport.bounds_size = it.viewport.clip_size = kSurface.size(clip[0], clip[1], clip[2], clip[3]);
      return it;
    };
    out->push_back(field(key++, title, title_background, title_clip, title_colour, title_revision));
    ShapeDraw caret_shape = testing::shape(kSurface, caret, {0, 0, 0, 1});
    caret_shape.radius = {caret_radius, caret_radius, caret_radius, caret_radius};
    RenderItem caret_item = testing::item(key++, {caret_shape});
    caret_item.layer = 1;
    caret_item.content_revision = revision * 1000 + caret_revision;
    out->push_back(caret_item);
    out->push_back(field(key++, place, {124, 10, 196, 32}, {124, 10, 196, 32}, 0xff000000u, place_revision));
    if (badge) {
      RenderItem it = testing::item(50, {testing::shape(kSurface, {180, 60, 190, 70}, {1, 0, 0, 1})});
      it.layer = 1;
      out->push_back(it);
    }
    // Drawn after the fields: later ranges and instances move when theirs change in count.
    for (int i = 0; i < 3; ++i) {
      const float x = 10.0f + 30.0f * static_cast<float>(i);
      RenderItem it = testing::item(key++, {testing::shape(kSurface, {x, 64, x + 24, 76}, {0.9f, 0.6f, 0.1f, 1})});
      it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{text("ok", {x, 62, x + 24, 78}, 0xff000000u)});
      it.layer = 1;
      it.content_revision = revision;
      out->push_back(it);
    }
    return out;
  }
};

struct Frames : testing::KeptAndWholeFrames {
  Frames() : KeptAndWholeFrames(static_cast<std::uint32_t>(kW), static_cast<std::uint32_t>(kH), 1701) {}
};

/// Draws the scene with the retained renderer and, its caches reset, with
/// the other; expects the same plan, instances and pixels; returns whether
/// the retained one brought its plan up in place.
bool draw_and_compare(Frames& f, const Scene& scene, std::uint64_t frame) {
  Renderer& kept = *f.damaged->renderer;
  Renderer& whole = *f.whole->renderer;
  const RenderFrameRequest request = testing::request(scene.items(), kW, kH, frame);
  renderer_reset_scene_caches(whole);
  const std::uint64_t epoch = kept.glyphs->epoch(), updates = kept.plan_updates;
  renderer_render_frame(kept, request);
  renderer_render_frame(whole, request);
  testing::expect_drawn_alike(f);
  // A full build starts a glyph epoch; one in place does not.
  return kept.plan_updates == updates + 1 && kept.glyphs->epoch() == epoch;
}

TEST(RenderPlanPatch, APlanBroughtUpInPlaceIsThePlanBuiltWhole) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> edit;
    bool in_place;
  };
  const std::vector<Case> cases = {
      {"a glyph added", [](Scene& s) { s.title.insert(6, "n"), ++s.title_revision; }, true},
      {"a glyph removed", [](Scene& s) { s.title.erase(3, 1), ++s.title_revision; }, true},
      {"the caret moved", [](Scene& s) { s.caret = {72, 12, 73, 30}, ++s.caret_revision; }, true},
      {"the text's colour", [](Scene& s) { s.title_colour = 0xff0000c0u, ++s.title_revision; }, true},
      {"two fields typed in",
       [](Scene& s) {
         s.title += "e";
         s.place += "o";
         ++s.title_revision;
         ++s.place_revision;
       },
       true},
      {"a glyph and the caret",
       [](Scene& s) {
         s.title.insert(2, "e");
         s.caret = {70, 12, 71, 30};
         ++s.title_revision;
         ++s.caret_revision;
       },
       true},
      {"a background past its viewport",
       [](Scene& s) { s.title_background = {4, 6, 124, 36}, ++s.title_revision; }, true},
      {"the caret rounded: another list", [](Scene& s) { s.caret_radius = 1, ++s.caret_revision; }, false},
      {"the text emptied", [](Scene& s) { s.title.clear(), ++s.title_revision; }, false},
      {"the field's viewport moved", [](Scene& s) { s.title_clip = {8, 12, 120, 32}, ++s.title_revision; }, false},
      {"a badge shown", [](Scene& s) { s.badge = true; }, false},
      {"every item painted again, alike", [](Scene& s) { ++s.revision; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames f;
    ASSERT_TRUE(f.damaged && f.whole);
    Scene scene;
    std::uint64_t frame = 1;
    // Two frames pair batches by key; from the third items come back at their places.
    for (int i = 0; i < 3; ++i) draw_and_compare(f, scene, frame++);
    c.edit(scene);
    EXPECT_EQ(draw_and_compare(f, scene, frame++), c.in_place) << "whether the plan was brought up in place";
    // And the edit again on what the first left.
    c.edit(scene);
    draw_and_compare(f, scene, frame++);
  }
}

}  // namespace plan_patch_test
}  // namespace qim::vantrel_renderer
