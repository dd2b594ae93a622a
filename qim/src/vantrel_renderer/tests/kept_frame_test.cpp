// A scene whose items come back at their places keeps what it can of the
// last frame: its batches, its plan, its stationary background. Whatever it
// kept, each frame is the frame a renderer building everything afresh draws:
// the same plan, instances, transforms and pixels.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_maintenance.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "plan_text.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {
// Named apart: the test files of a module share one unity translation unit.
namespace kept_frame {

constexpr float kW = 128, kH = 96;
const RetainedNodeKey kList{1, {91, 0, 0}};

/// What a frame of the page may change; the spinner steps on every frame.
struct Page {
  float width = kW, height = kH;
  int phase = 0;
  int dots = 8;
  float spinner_left = 96;  // pixels
  Vec4 card_fill{1, 1, 1, 1};
  std::uint64_t card_revision = 1;
  bool badge = false;      // an item of its own between the card and its label
  float banner_dx = 0;     // the banner's translation, NDC
  float list_offset = 0;   // the list's scroll offset, NDC
  Vec4 first_strip{0.2f, 0, 0.5f, 1};
  std::uint64_t strip_revision = 1;
};

testing::Surface surface_of(const Page& p) { return {p.width, p.height}; }

/// One quad of one colour over `px` (left, top, right, bottom).
void add_quad(SceneMesh& mesh, const testing::Surface& s, const Vec4& px, const Vec4& colour) {
  const Vec2 c = s.centre(px[0], px[1], px[2], px[3]), z = s.size(px[0], px[1], px[2], px[3]);
  const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
  for (const Vec2 corner : {Vec2{-1, 1}, Vec2{1, 1}, Vec2{1, -1}, Vec2{-1, -1}})
    mesh.vertices.push_back(
        {{c[0] + corner[0] * z[0] / 2, c[1] + corner[1] * z[1] / 2}, colour, {-1e6f, -1e6f, 1e6f, 1e6f}, {}});
  for (std::uint16_t k : {0, 1, 2, 2, 3, 0}) mesh.indices.push_back(static_cast<std::uint16_t>(base + k));
}

/// The spinner: `dots` quads in a row, the one at the phase bright, each
/// step a new revision with new vertices at the same places.
std::shared_ptr<const SceneMesh> spinner_mesh(const Page& p) {
  const testing::Surface s = surface_of(p);
  auto mesh = std::make_shared<SceneMesh>();
  for (int i = 0; i < p.dots; ++i) {
    const float left = p.spinner_left + 3.0f * static_cast<float>(i);
    const float bright = i == p.phase % p.dots ? 1.0f : 0.3f;
    add_quad(*mesh, s, {left, 80, left + 2, 84}, {0.1f * bright, 0.2f * bright, bright, 1});
  }
  return mesh;
}

/// Twelve static strips (the stationary background of the scrolling list;
/// the first a mesh, painted again with its own colour as the spinner is),
/// the list, a card with a label, a banner and the spinner: a new item list
/// every frame, as the controller gives one for every scene it builds.
std::shared_ptr<const PreparedItems> paint(const Page& p) {
  const testing::Surface s = surface_of(p);
  auto items = std::make_shared<PreparedItems>();
  auto add = [&](RenderItem it, std::uint64_t group) {
    it.group_order = group;
    items->push_back(std::move(it));
  };
  auto first = std::make_shared<SceneMesh>();
  add_quad(*first, s, {0, 0, 8, 10}, p.first_strip);
  RenderItem strip = testing::item(1, {}, {}, first);
  strip.content_revision = p.strip_revision;
  add(std::move(strip), 0);
  for (int i = 1; i < 12; ++i)
    add(testing::item(static_cast<std::uint64_t>(i + 1),
                      {testing::shape(s, {8.0f * i, 0, 8.0f * i + 8, 10}, {0.2f, 0.1f * i, 0.5f, 1})}),
        static_cast<std::uint64_t>(i));
  RenderItem list = testing::item(20, {testing::shape(s, {4, 14, 60, 40}, {0.9f, 0.3f, 0.1f, 1}),
                                       testing::shape(s, {4, 44, 60, 70}, {0.1f, 0.7f, 0.3f, 1})});
  list.transform_refs = std::make_shared<const std::vector<RetainedNodeKey>>(std::vector{kList});
  add(std::move(list), 100);
  RenderItem card = testing::item(30, {testing::shape(s, {64, 14, 124, 92}, p.card_fill)});
  card.content_revision = p.card_revision;
  add(std::move(card), 101);
  if (p.badge) add(testing::item(35, {testing::shape(s, {110, 16, 122, 24}, {0.9f, 0.1f, 0.1f, 1})}), 102);
  RenderItem label = testing::item(40);
  label.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{TextDraw{
      .text = std::make_shared<const std::string>("Export"),
      .position = s.centre(68, 20, 68, 20),
      .size = s.size(68, 20, 120, 40),
      .font_size = 14,
      .line_height = 18,
      .colour = 0xff202020u,
  }});
  add(std::move(label), 103);
  RenderItem banner = testing::item(50, {testing::shape(s, {66, 50, 90, 60}, {0.3f, 0.3f, 0.9f, 1})});
  banner.translation = {p.banner_dx, 0};
  add(std::move(banner), 104);
  RenderItem spinner = testing::item(60, {}, {}, spinner_mesh(p));
  spinner.content_revision = 1000 + static_cast<std::uint64_t>(p.phase);
  add(std::move(spinner), 105);
  return items;
}

RenderFrameRequest request_of(const Page& p, std::uint64_t frame) {
  RenderFrameRequest r = testing::request(paint(p), p.width, p.height, frame);
  r.scene.transform_sequence = frame;
  r.scene.offsets = std::make_shared<const TransformOffsetMap>(TransformOffsetMap{{kList, {0, p.list_offset}}});
  return r;
}

/// Per batch, in order: its key and the transform entry it draws through.
std::string transforms_text(const Renderer& r) {
  std::string out;
  const auto& entries = r.transforms->entries();
  for (const SceneBatch& b : r.batches.batches()) {
    out += std::to_string(b.key) + ':';
    if (b.transform_slot < entries.size())
      out.append(reinterpret_cast<const char*>(&entries[b.transform_slot]), sizeof(MeshTransform));
    out += '|';
  }
  return out;
}

struct Frames : testing::KeptAndWholeFrames {
  Frames() : KeptAndWholeFrames(static_cast<std::uint32_t>(kW), static_cast<std::uint32_t>(kH), 1501) {}
};

/// Draws `page` as frame `frame` with the kept renderer and, every cache
/// reset first, the whole one, and compares what they drew.
void draw_and_compare(Frames& f, const Page& page, std::uint64_t frame) {
  Renderer& kept = *f.damaged->renderer;
  Renderer& whole = *f.whole->renderer;
  const RenderFrameRequest request = request_of(page, frame);
  renderer_reset_scene_caches(whole);
  const auto kept_report = renderer_render_frame(kept, request);
  const auto whole_report = renderer_render_frame(whole, request);
  ASSERT_TRUE(std::holds_alternative<RenderFrameReport>(kept_report));
  ASSERT_TRUE(std::holds_alternative<RenderFrameReport>(whole_report));
  ASSERT_EQ(std::get<RenderFrameReport>(kept_report).outcome, FrameOutcome::Presented);
  ASSERT_EQ(std::get<RenderFrameReport>(whole_report).outcome, FrameOutcome::Presented);
  testing::expect_drawn_alike(f);
  EXPECT_EQ(transforms_text(kept), transforms_text(whole)) << "a batch draws through another transform";
  for (std::size_t i = 0; i < kept.batches.batches().size() && i < whole.batches.batches().size(); ++i) {
    const SceneBatch &a = kept.batches.batches()[i], &b = whole.batches.batches()[i];
    EXPECT_TRUE(testing::bytes_of(a.vertices) == testing::bytes_of(b.vertices)) << "the vertices of batch " << a.key;
  }
}

TEST(KeptFrame, EveryFrameIsTheFrameDrawnAfresh) {
  struct Case {
    const char* what;
    std::function<void(Page&)> change;  // besides the spinner's step
    bool plan_kept;                      // the step's plan is last frame's
  };
  const std::vector<Case> cases = {
      {"the spinner's step alone", [](Page&) {}, true},
      {"the spinner and the card's colour",
       [](Page& p) {
         p.card_fill = {0.95f, 0.9f, 0.8f, 1};
         ++p.card_revision;
       },
       false},
      {"a badge added", [](Page& p) { p.badge = true; }, false},
      {"the banner moved", [](Page& p) { p.banner_dx = 0.05f; }, false},
      {"the list scrolled", [](Page& p) { p.list_offset = -0.1f; }, true},
      {"the spinner with a dot more", [](Page& p) { ++p.dots; }, false},
      {"the spinner moved", [](Page& p) { p.spinner_left -= 10; }, false},
      {"the surface resized",
       [](Page& p) {
         p.width = 120;
         p.height = 90;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames f;
    ASSERT_TRUE(f.damaged && f.whole);
    Page page;
    std::uint64_t frame = 1;
    // Two frames build the batches by key; from the third the items are
    // known to come back at their places.
    for (int i = 0; i < 3; ++i, ++page.phase) ASSERT_NO_FATAL_FAILURE(draw_and_compare(f, page, frame++));
    const std::uint64_t plans = f.damaged->renderer->plan_updates;
    c.change(page);
    ASSERT_NO_FATAL_FAILURE(draw_and_compare(f, page, frame++));
    EXPECT_EQ(f.damaged->renderer->plan_updates == plans, c.plan_kept) << "whether the plan was kept";
    // The steps after the change, on what it left.
    for (int i = 0; i < 2; ++i) {
      ++page.phase;
      const std::uint64_t before = f.damaged->renderer->plan_updates;
      ASSERT_NO_FATAL_FAILURE(draw_and_compare(f, page, frame++));
      if (i == 1) {
        EXPECT_EQ(f.damaged->renderer->plan_updates, before) << "a later step keeps the plan";
      }
    }
  }
}

TEST(KeptFrame, TheBackgroundOfAScrollingListOutlivesSpinnerSteps) {
  Frames f;
  ASSERT_TRUE(f.damaged && f.whole);
  Page page;
  std::uint64_t frame = 1;
  for (int i = 0; i < 4; ++i, ++page.phase) ASSERT_NO_FATAL_FAILURE(draw_and_compare(f, page, frame++));
  const Renderer& kept = *f.damaged->renderer;
  ASSERT_TRUE(kept.background && kept.background->valid) << "the list keeps a stationary background";
  const std::uint64_t drawn_for = kept.background->scene_generation;
  for (int i = 0; i < 2; ++i, ++page.phase) ASSERT_NO_FATAL_FAILURE(draw_and_compare(f, page, frame++));
  EXPECT_EQ(kept.background->scene_generation, drawn_for) << "a spinner step leaves the background as it was";
  // A strip of the background painted again in another colour (its plan
  // kept, as the spinner's is) is drawn into the background.
  page.first_strip = {0.6f, 0.6f, 0.1f, 1};
  ++page.strip_revision;
  ++page.phase;
  ASSERT_NO_FATAL_FAILURE(draw_and_compare(f, page, frame++));
  EXPECT_NE(kept.background->scene_generation, drawn_for) << "the strip's change is drawn into the background";
  ++page.phase;
  ASSERT_NO_FATAL_FAILURE(draw_and_compare(f, page, frame++));
}

}  // namespace kept_frame
}  // namespace
}  // namespace qim::vantrel_renderer
