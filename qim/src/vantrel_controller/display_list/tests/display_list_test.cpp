/*
 * Builds small display lists through the push functions, then appends, clones or translates them
 * and compares the resulting geometry with values worked out by hand. The payload counters are
 * shared by the whole process, so tests that read them take a snapshot first and compare
 * differences, not absolute values. Further tests cover the rectangle, rounding and texture
 * helpers that the lists rely on, and the point where 16-bit indices run out.
 */
#include "vantrel_controller/display_list/display_list.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_controller/display_list/payload_counters.h"

namespace qim::vantrel_widgets {
namespace {

BoxPrimitive shadow_box(Rect r, float opacity, float blur) {
  BoxPrimitive b;
  b.rect = r;
  b.shadow_opacity = opacity;
  b.shadow_blur = blur;
  return b;
}

// Overflow needs both a non-zero opacity and a non-zero blur; dropping either one leaves the list
// without it.
TEST(DisplayList, ShadowGrowsOverflowOnlyWhenVisible) {
  struct Case {
    float opacity, blur;
    bool overflow;
  } cases[] = {{0.5f, 4.0f, true}, {0.0f, 4.0f, false}, {0.5f, 0.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opacity << "/" << c.blur);
    DisplayList list;
    push_box(list, shadow_box({0, 0, 1, 1}, c.opacity, c.blur));
    EXPECT_EQ(list.overflow.has_value(), c.overflow);
    EXPECT_EQ(list.has_overflow, c.overflow ? 1 : 0);
  }
  DisplayList list;
  push_box(list, shadow_box({0, 0, 1, 1}, 1, 1));
  push_box(list, shadow_box({1, 1, 1, 1}, 1, 1));
  // The unit boxes span -0.5..0.5 and 0.5..1.5 on each axis, so their union runs from -0.5 to 1.5:
  // centre 0.5, size 2. The blur of 1 does not widen it.
  EXPECT_EQ(*list.overflow, (Rect{0.5f, 0.5f, 2.0f, 2.0f}));
}

TEST(DisplayList, AppendRebasesIndicesAndJoinsOverflow) {
  DisplayList a;
  push_quad(a, {0, 0, 1, 1}, {1, 0, 0, 1});
  DisplayList b;
  push_quad(b, {0.5f, 0, 1, 1}, {0, 1, 0, 1});
  push_box(b, shadow_box({2, 2, 1, 1}, 1, 1));
  display_list_append(a, std::move(b));
  ASSERT_EQ(a.vertices.size(), 8u);
  ASSERT_EQ(a.indices.size(), 12u);
  // Each quad brings 4 vertices and 6 indices. The second quad's indices must shift by the 4
  // vertices already in the list, or they would draw the first quad again.
  for (std::size_t i = 6; i < 12; ++i) EXPECT_GE(a.indices[i], 4) << i;
  EXPECT_EQ(a.indices[6], 4);
  EXPECT_EQ(*a.overflow, (Rect{2, 2, 1, 1}));  // copied unchanged into a list without overflow
  EXPECT_EQ(a.has_overflow, 1);
  EXPECT_TRUE(b.vertices.empty());

  DisplayList before = display_list_clone(a);
  // Appending an empty list must not erase the overflow already gathered.
  display_list_append(a, DisplayList{});
  EXPECT_EQ(a.vertices.size(), before.vertices.size());
  EXPECT_EQ(a.overflow, before.overflow);
}

// Both x edges of the broken rectangle are NaN, so the base keeps -1..1 there; its y range of
// -0.5..0.5 already lies inside the base.
TEST(DisplayList, UnionKeepsBaseCornerOnNaN) {
  Rect nan_rect{std::nanf(""), 0, 1, 1};
  EXPECT_EQ(rect_union({0, 0, 2, 2}, nan_rect), (Rect{0, 0, 2, 2}));
}

TEST(DisplayList, TranslateToCentreTurnsShapesIntoWindowPixels) {
  DisplayList list;
  BoxPrimitive b;
  b.rect = {0.1f, 0.2f, 0.5f, 0.5f};
  b.shape = {-10, -5, 10, 5};
  push_box(list, b);
  LayerPrimitive layer;
  layer.rect = {0, 0, 1, 1};
  push_quad(layer.list, {0.25f, 0.25f, 0.5f, 0.5f}, {1, 1, 1, 1});
  list.layers.push_back(std::move(layer));
  TextPrimitive t("hi");
  list.texts.push_back(std::move(t));

  // The list is read again below, so a clone is translated here.
  DisplayList centred = display_list_translate(display_list_clone(list), 0, 0, 800, 600);
  // Shapes are pixel offsets from the widget's centre. Offset 0, 0 is the middle of an 800 by 600
  // window, (400, 300), so -10 becomes 390 and -5 becomes 295.
  EXPECT_EQ(centred.boxes[0].shape, (std::array<float, 4>{390, 295, 410, 305}));
  EXPECT_EQ(centred.layers[0].list.vertices[0].x, list.layers[0].list.vertices[0].x);

  DisplayList moved = display_list_translate(std::move(list), 0.5f, -0.5f, 800, 600);
  EXPECT_FLOAT_EQ(moved.boxes[0].rect.x, 0.6f);
  EXPECT_FLOAT_EQ(moved.boxes[0].rect.y, -0.3f);
  EXPECT_FLOAT_EQ(moved.boxes[0].shape[0], -10 + 600);  // 800 × 1.5 / 2
  // Pixel y grows downwards while dy grows upwards, so a dy of -0.5 gives the factor 1.5, not 0.5.
  EXPECT_FLOAT_EQ(moved.boxes[0].shape[1], -5 + 450);   // 600 × 1.5 / 2
  EXPECT_FLOAT_EQ(moved.texts[0].origin_x, 0.5f);
  EXPECT_FLOAT_EQ(moved.layers[0].rect.y, -0.5f);
}

TEST(DisplayList, PayloadCountersFollowCreateCloneAndRelease) {
  auto& texts = scene_payload_counters().text_runs;
  auto& images = scene_payload_counters().images;
  const auto t0 = snapshot(texts);
  const auto i0 = snapshot(images);
  {
    DisplayList list;
    list.texts.emplace_back("hello");
    list.images.emplace_back();
    DisplayList copy = display_list_clone(list);
    DisplayList moved = std::move(list);  // a move is not a clone
    const auto t1 = snapshot(texts);
    EXPECT_EQ(t1.created - t0.created, 1u);
    EXPECT_EQ(t1.cloned - t0.cloned, 1u);
    EXPECT_EQ(t1.live - t0.live, 2u);
    // Each of the two live runs counts a fixed size plus the 5 characters of "hello".
    EXPECT_EQ(t1.live_bytes - t0.live_bytes, 2 * (kTextRunBytes + 5));
    EXPECT_EQ(snapshot(images).live - i0.live, 2u);
    copy.texts[0].text = "a much longer text than before";  // edits do not skew the release
  }
  const auto t2 = snapshot(texts);
  EXPECT_EQ(t2.live, t0.live);
  EXPECT_EQ(t2.live_bytes, t0.live_bytes);
  // The clone and the moved list each release one run; the list moved from releases nothing.
  EXPECT_EQ(t2.dropped - t0.dropped, 2u);
  EXPECT_EQ(snapshot(images).live, i0.live);
  EXPECT_EQ(snapshot(images).live_bytes, i0.live_bytes);
}

TEST(DisplayList, TextBytesIncludeTheStyleSpans) {
  auto& texts = scene_payload_counters().text_runs;
  TextPrimitive styled("bold");
  styled.spans = {TextSpan{0, 2, 700}, TextSpan{2, 4, 400}};
  // Taken after the spans are set, so that the difference holds the copy's bytes alone: 4
  // characters and two spans.
  const auto before = snapshot(texts);
  {
    TextPrimitive copy(styled);
    EXPECT_EQ(snapshot(texts).live_bytes - before.live_bytes, kTextRunBytes + 4 + 2 * sizeof(TextSpan));
  }
  EXPECT_EQ(snapshot(texts).live_bytes, before.live_bytes);
}

TEST(DisplayList, QuarterPixelRounding) {
  // 12.3 is 49.2 quarters, which rounds to 49, or 12.25. Large and infinite values must come back
  // unchanged.
  EXPECT_FLOAT_EQ(quarter_pixel(12.3f), 12.25f);
  EXPECT_FLOAT_EQ(quarter_pixel(2e6f), 2e6f);
  EXPECT_TRUE(std::isinf(quarter_pixel(INFINITY)));
}

TEST(DisplayList, RectContainsEdges) {
  Rect r{0, 0, 2, 1};
  EXPECT_TRUE(r.contains(1, 0.5f));
  EXPECT_FALSE(r.contains(1.01f, 0));
}

}  // namespace
}  // namespace qim::vantrel_widgets

namespace qim::vantrel_widgets {
namespace {

// Checks every triangle of a list and its continuations addresses its own vertices.
std::size_t count_triangles(const DisplayList& list) {
  for (std::uint16_t i : list.indices) EXPECT_LT(i, list.vertices.size());
  EXPECT_LE(list.vertices.size(), kMaxListVertices);
  std::size_t n = list.indices.size() / 3;
  // Only continuation layers carry on the same geometry; the recursion also finds one nested in
  // another.
  for (const auto& layer : list.layers)
    if (layer.kind == kContinuationLayer) n += count_triangles(layer.list);
  return n;
}

// 16384 quads use 65536 vertices, whose last index, 65535, is the largest 16 bits can hold. One
// more quad has to go into a continuation.
TEST(DisplayList, GeometryBeyondSixteenBitIndicesContinuesInALayer) {
  struct Case {
    const char* name;
    std::size_t quads, appended_quads;
  } cases[] = {{"exactly full", 16384, 0}, {"one quad over", 16385, 0}, {"two continuations", 40000, 0},
               {"appended list", 16000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayList list;
    for (std::size_t i = 0; i < c.quads; ++i) push_quad(list, Rect{0, 0, 0.1f, 0.1f}, {1, 0, 0, 1});
    DisplayList more;
    for (std::size_t i = 0; i < c.appended_quads; ++i) push_quad(more, Rect{0, 0, 0.1f, 0.1f}, {0, 1, 0, 1});
    // In the last case neither list overflows alone, but together they need 68000 vertices, so the
    // append itself must split. In the others it adds an empty list, which must not create a
    // layer.
    display_list_append(list, std::move(more));
    EXPECT_EQ(count_triangles(list), 2 * (c.quads + c.appended_quads));
    EXPECT_EQ(list.layers.empty(), c.quads + c.appended_quads <= 16384);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets

#include "vantrel_controller/display_list/texture_origin.h"

namespace qim::vantrel_widgets {
namespace {

TEST(TextureRect, OriginTravelsInTheReservedWord) {
  ImagePrimitive image;
  EXPECT_EQ(texture_origin(image), (std::array<float, 2>{0, 0}));
  set_texture_rect(image, {0.25f, 0.5f, 0.75f, 1});
  EXPECT_EQ(texture_origin(image), (std::array<float, 2>{0.25f, 0.5f}));
  EXPECT_EQ(image.scale, (std::array<float, 2>{0.75f, 1}));
  // A plain copy must keep the origin, since it is stored in the primitive itself.
  const ImagePrimitive copy = image;
  EXPECT_EQ(texture_origin(copy), texture_origin(image));
}

}  // namespace
}  // namespace qim::vantrel_widgets
