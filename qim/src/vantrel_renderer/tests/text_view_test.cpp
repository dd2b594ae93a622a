// A title far longer than its field, scrolled inside the field's viewport:
// the frames drawn with glyph instances made only for the field's view are
// the frames drawn with every glyph of the line made, wherever the line is
// scrolled to and however the view came there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {

constexpr float kW = 320, kH = 32;
const testing::Surface kSurface{kW, kH};
const RetainedNodeKey kScroller{7, {11, 0, 0}};

// 10,000 characters of words, as a user's long title.
const std::string& long_title() {
  static const std::string text = [] {
    std::string s;
    while (s.size() < 10'000) s += "weekly planning notes ";
    return s.substr(0, 10'000);
  }();
  return text;
}

/// A renderer on a headless OpenGL surface of its own.
struct Frames {
  std::shared_ptr<gpu::Instance> instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  std::shared_ptr<gpu::Surface> surface = *instance->create_headless_surface();
  RenderContext context;
  Frames(std::uint64_t id, bool cut) {
    context = std::move(*render_context_create(RenderSurface{instance, surface, nullptr, 320, 32},
                                               {std::make_shared<interop::DeviceHealth>(), id}));
    r().texts_cut_to_views = cut;
  }
  Renderer& r() { return *context.renderer; }
  std::vector<std::uint8_t> draw(const RenderFrameRequest& request) {
    renderer_render_frame(r(), request);
    return *r().device->read_texture(*surface->acquire().texture);
  }
  std::uint64_t instanced() const {
    std::uint64_t n = 0;
    for (const auto& range : context.renderer->plan.glyphs) n += range.count;
    return n;
  }
};

/// The field's text as one item: the whole line in one box from the field's
/// left edge (at 88), seen through the field's viewport (pixels [left, right) ×
/// [4, 28)), scrolled by the transform of `kScroller`.
std::shared_ptr<const PreparedItems> field(float left, float right) {
  TextDraw t;
  t.text = std::make_shared<const std::string>(long_title());
  t.position = kSurface.centre(88, 4, 88, 4);
  t.size = kSurface.size(0, 0, 100'000, 24);
  t.font_size = 16;
  t.line_height = 20;
  t.colour = 0xff000000u;
  RenderItem it = testing::item(1);
  it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
  it.transform_refs = std::make_shared<const std::vector<RetainedNodeKey>>(std::vector{kScroller});
  it.viewport.clip_centre = it.viewport.bounds_centre = kSurface.centre(left, 4, right, 28);
  it.viewport.clip_size = it.viewport.bounds_size = kSurface.size(left, 4, right, 28);
  return std::make_shared<const PreparedItems>(PreparedItems{it});
}

/// A frame of `items` with the line scrolled `scroll` whole pixels to the left.
RenderFrameRequest scrolled(std::shared_ptr<const PreparedItems> items, float scroll, std::uint64_t sequence) {
  RenderFrameRequest r = testing::request(std::move(items), kW, kH);
  r.scene.transform_sequence = sequence;
  r.scene.offsets = std::make_shared<const TransformOffsetMap>(TransformOffsetMap{{kScroller, {-scroll / kW * 2, 0}}});
  return r;
}

/// The line's laid-out width, in pixels, as the renderer laid it out.
float line_width(Renderer& r) {
  const auto* layout = r.text_cache.find(r.batches.batches().at(0).text_runs.at(0).key);
  float right = 0;
  if (layout)
    for (const auto& g : layout->glyphs) right = std::max(right, g.draw_x + g.advance);
  return right;
}

/// Dark pixels inside the field's rows and columns, and any outside them.
std::pair<int, int> ink(const std::vector<std::uint8_t>& px, float left, float right) {
  int inside = 0, outside = 0;
  for (std::uint32_t y = 0; y < 32; ++y)
    for (std::uint32_t x = 0; x < 320; ++x)
      if (px[(std::size_t{y} * 320 + x) * 4 + 1] < 160) ++(x >= left && x < right && y >= 4 && y < 28 ? inside : outside);
  return {inside, outside};
}

enum class Place { Start, Middle, End };

float scroll_to(Place place, float width, float field_width) {
  switch (place) {
    case Place::Start: return 0;
    case Place::Middle: return std::round(width / 2);
    case Place::End: return std::round(width - field_width + 8);
  }
  return 0;
}

TEST(TextView, AScrolledLongLineDrawsWhatItsWholeLineDrawsAtItsStartMiddleAndEnd) {
  const Place places[] = {Place::Start, Place::Middle, Place::End};
  std::uint64_t id = 1710;
  for (const Place place : places) {
    SCOPED_TRACE(static_cast<int>(place));
    Frames cut(id++, true), whole(id++, false);
    auto items = field(88, 168);
    whole.draw(scrolled(items, 0, 0));
    const float scroll = scroll_to(place, line_width(whole.r()), 80);
    ASSERT_GT(scroll + 1, place == Place::Start ? 0 : 30'000) << "the line is tens of thousands of pixels long";
    const auto expected = whole.draw(scrolled(items, scroll, 1));
    const auto drawn = cut.draw(scrolled(items, scroll, 1));
    EXPECT_TRUE(drawn == expected) << "the cut line draws other pixels";
    const auto [inside, outside] = ink(drawn, 88, 168);
    EXPECT_GT(inside, 60) << "the field shows its words";
    EXPECT_EQ(outside, 0);
    EXPECT_LT(cut.instanced(), 200u) << "only the glyphs near the field's view are instanced";
    EXPECT_GT(whole.instanced(), 8'000u);
  }
}

// The plan is kept from frame to frame while only the scroll moves: each
// scroll that takes the view beyond the glyphs made for it makes them
// again, and one that stays among them keeps them.
TEST(TextView, TheKeptPlanFollowsTheViewAsTheLineScrolls) {
  Frames cut(1720, true), whole(1721, false);
  auto items = field(88, 168);
  cut.draw(scrolled(items, 0, 0));
  whole.draw(scrolled(items, 0, 0));
  const float width = line_width(whole.r());
  struct Step {
    float scroll;
    bool made_again;
  };
  const Step steps[] = {{scroll_to(Place::Middle, width, 80), true},
                        {scroll_to(Place::Middle, width, 80) + 30, false},  // within the margin
                        {scroll_to(Place::End, width, 80), true},
                        {0, true},
                        {scroll_to(Place::Middle, width, 80) - 2'000, true}};
  std::uint64_t sequence = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.scroll);
    const auto made_before = cut.r().batches.batches().at(0).plan_cache->made_box;
    const auto expected = whole.draw(scrolled(items, step.scroll, sequence));
    const auto drawn = cut.draw(scrolled(items, step.scroll, sequence));
    ++sequence;
    EXPECT_TRUE(drawn == expected) << "the kept plan draws other pixels";
    EXPECT_GT(ink(drawn, 88, 168).first, 60);
    ASSERT_TRUE(cut.r().batches.batches().at(0).plan_cache);
    EXPECT_EQ(cut.r().batches.batches().at(0).plan_cache->made_box != made_before, step.made_again);
  }
}

// The layer's clip moves over a line that stays where it is (a field
// widened or moved on its page): the glyphs come for the new view.
TEST(TextView, GlyphsComeForAViewportMovedOverTheLine) {
  struct Case {
    float left, right;
  };
  const Case views[] = {{8, 24}, {280, 312}, {8, 24}, {8, 312}};
  Frames cut(1730, true), whole(1731, false);
  whole.draw(scrolled(field(88, 168), 0, 0));
  const float scroll = scroll_to(Place::Middle, line_width(whole.r()), 80);
  std::uint64_t generation = 1;
  for (const Case& c : views) {
    SCOPED_TRACE(c.left);
    auto items = field(c.left, c.right);
    RenderFrameRequest request = scrolled(items, scroll, 1);
    request.scene.scene_generation = ++generation;
    const auto expected = whole.draw(request);
    const auto drawn = cut.draw(request);
    EXPECT_TRUE(drawn == expected) << "the moved view shows other pixels";
    EXPECT_GT(ink(drawn, c.left, c.right).first, 20);
    EXPECT_EQ(ink(drawn, c.left, c.right).second, 0);
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

// A page painted again with the same result builds its batches again: a
// text batch that draws what it drew keeps the glyph instances it made, and
// one whose text changed makes them anew.
TEST(TextView, ARebuildThatDrawsTheSameKeepsItsGlyphInstances) {
  Frames f(1740, true);
  auto items = field(88, 168);
  f.draw(scrolled(items, 0, 0));
  // The instances made, told apart from any made later by a capacity no
  // growth gives.
  auto& made = f.r().batches.batches_for_plan().at(0).plan_cache->instances;
  const auto first = made;
  made.reserve(made.size() + 12'345);
  const std::size_t marked = made.capacity();

  auto repainted = std::make_shared<PreparedItems>(*items);
  (*repainted)[0].content_revision = 2;
  f.draw(scrolled(repainted, 0, 1));
  ASSERT_TRUE(f.r().batches.batches().at(0).plan_cache);
  EXPECT_EQ(f.r().batches.batches().at(0).plan_cache->instances.capacity(), marked) << "the glyphs were made again";

  auto typed = std::make_shared<PreparedItems>(*repainted);
  (*typed)[0].content_revision = 3;
  TextDraw t = (*typed)[0].texts->at(0);
  t.text = std::make_shared<const std::string>("x" + long_title());
  (*typed)[0].texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
  f.draw(scrolled(typed, 0, 2));
  ASSERT_TRUE(f.r().batches.batches().at(0).plan_cache);
  EXPECT_NE(f.r().batches.batches().at(0).plan_cache->instances.capacity(), marked);
  EXPECT_FALSE(f.r().batches.batches().at(0).plan_cache->instances.size() == first.size() &&
               std::equal(first.begin(), first.end(), f.r().batches.batches().at(0).plan_cache->instances.begin(),
                          [](const GlyphInstance& a, const GlyphInstance& b) { return a.rect == b.rect; }))
      << "the typed text's glyphs stand where the new text puts them";
}

}  // namespace
}  // namespace qim::vantrel_renderer
