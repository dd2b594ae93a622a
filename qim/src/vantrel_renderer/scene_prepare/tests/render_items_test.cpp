/*
 * Checks how scene batches from the controller become the renderer's render items, first field by
 * field and then across successive scenes. A hand-filled batch is converted alone through
 * render_item_from_batch or pushed into a VisualScene, and its values are looked for in the item.
 * The later tests keep one RenderItemPayloads from scene to scene and compare shared pointers,
 * since an unchanged payload must come back as the same list and a changed one as a new list. Each
 * result is also set against a conversion with no memory, so reuse cannot hide a stale item. The
 * last test drives this from a live month page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "vantrel_controller/visual_scene.h"
#include "vantrel_image/rgba_image.h"
#include "vantrel_renderer/scene_prepare/render_items.h"
#include "vantrel_renderer/scene_prepare/tests/month_scene.h"
#include "vantrel_controller/display_list/span_flags.h"

namespace qim::vantrel_renderer {
namespace {

using vantrel_controller::ClipRecord;
using vantrel_controller::SceneBatch;
using vantrel_controller::TranslationKey;

// Gives the fields values that differ from one another where it can, so a value landing in the
// wrong item field shows. Each call allocates its own lists, so two sample batches share no
// payload pointers; a test that needs sharing has to copy the pointers across. Text runs, the
// outer clip and clip levels are left unset for tests to add.
SceneBatch sample_batch() {
  SceneBatch b;
  b.fragment_key = 77;
  b.source_version = 5;
  b.z = 2;
  b.opacity = 0.5f;
  b.key_offset = {0.1f, -0.2f};
  b.origin_ndc = {0.3f, 0.4f};
  b.layer_flag = 1;
  b.translation_keys = std::make_shared<const std::vector<TranslationKey>>(
      std::vector<TranslationKey>{TranslationKey::children(9), TranslationKey::retained_layer(1, 2, 3)});
  vantrel_widgets::BoxPrimitive box;
  box.rect = {0.0f, 0.0f, 0.5f, 0.25f};
  // NaN has to survive the conversion as it is. It compares unequal to itself, which is why the
  // test asks std::isnan about pixel_rect instead of using EXPECT_EQ.
  box.shape = {NAN, NAN, NAN, NAN};
  box.corner_radii = {4, 4, 4, 4};
  box.fill = {1, 0, 0, 1};
  box.shadow_colour = {0, 0, 0};
  box.shadow_opacity = 0.3f;
  box.shadow_blur = 6;
  box.kind = 3;
  b.rounded_rects = std::make_shared<const std::vector<vantrel_widgets::BoxPrimitive>>(std::vector{box});
  vantrel_widgets::ImagePrimitive image;
  image.rect = {0.5f, 0.5f, 0.2f, 0.2f};
  auto rgba = *vantrel_image::image_rgba8_new(1, 1, true, {0, 0, 0, 255});
  image.image = std::make_shared<const vantrel_image::RgbaImage>(rgba);
  b.images = std::make_shared<const std::vector<vantrel_widgets::ImagePrimitive>>(std::vector{image});
  auto mesh = std::make_shared<vantrel_controller::Mesh>();
  mesh->vertices = {{0.1f, 0.2f, {1, 1, 1, 1}, {}, {}}};
  // One vertex named three times is the smallest index list that makes a whole triangle and stays
  // in range.
  mesh->indices = {0, 0, 0};
  b.mesh = mesh;
  b.clip = ClipRecord::rect(0, 0, 2, 2);
  b.inner_clip.kind = vantrel_controller::ClipKind::Rounded;
  b.inner_clip.rounded_centre = {0.1f, 0.1f};
  b.inner_clip.rounded_size = {0.5f, 0.5f};
  b.inner_clip.radii = {3, 3, 3, 3};
  return b;
}

// The batch goes through a scene here, not straight to the converter, because its place in the
// paint order comes from being pushed: the first batch gets 0.
TEST(RenderItemsFromScene, BatchFieldsLandInTheirItemFields) {
  vantrel_controller::VisualScene scene;
  vantrel_controller::visual_scene_push_batch(scene, sample_batch());
  PreparedItems items = render_items_from_visual_scene(scene);
  ASSERT_EQ(items.size(), 1u);
  const RenderItem& it = items[0];
  EXPECT_EQ(it.key, 77u);
  EXPECT_EQ(it.content_revision, 5u);
  EXPECT_EQ(it.paint_order, 0u);
  EXPECT_EQ(it.layer, 2);
  EXPECT_EQ(it.opacity, 0.5f);
  EXPECT_EQ(it.translation, (Vec2{0.1f, -0.2f}));
  EXPECT_EQ(it.build_offset, (Vec2{0.3f, 0.4f}));
  EXPECT_EQ(it.flag, 1);
  ASSERT_TRUE(it.transform_refs);
  // A translation key turns into a kind number followed by three ids, with ids it doesn't use left
  // at zero: children(9) gives 1 and {9, 0, 0}, retained_layer(1, 2, 3) gives 3 and {1, 2, 3}.
  EXPECT_EQ((*it.transform_refs)[0], (RetainedNodeKey{1, {9, 0, 0}}));
  EXPECT_EQ((*it.transform_refs)[1], (RetainedNodeKey{3, {1, 2, 3}}));
  ASSERT_TRUE(it.rounded_rects);
  const ShapeDraw& s = (*it.rounded_rects)[0];
  EXPECT_EQ(s.size, (Vec2{0.5f, 0.25f}));
  // Shadow colour and shadow opacity are separate in the box but share one vector in the draw, the
  // opacity as its fourth component.
  EXPECT_EQ(s.shadow_color[3], 0.3f);
  EXPECT_EQ(s.shadow_sigma_spread[0], 6.0f);
  EXPECT_EQ(s.paint_slot, 3);
  EXPECT_TRUE(std::isnan(s.pixel_rect[0]));
  ASSERT_TRUE(it.images);
  EXPECT_TRUE((*it.images)[0].image->alpha_mask);
  ASSERT_TRUE(it.mesh);
  EXPECT_EQ(it.mesh->vertices[0].position, (Vec2{0.1f, 0.2f}));
  // The batch's inner clip becomes the item's content clip, while its effective clip becomes the
  // viewport checked below. The sample makes the first rounded and the second a plain rectangle,
  // so swapping them would fail both checks.
  EXPECT_EQ(it.content_clip.kind, ContentClipKind::Rounded);
  EXPECT_EQ(it.content_clip.radii, (Vec4{3, 3, 3, 3}));
  EXPECT_FALSE(it.viewport_override);
  EXPECT_EQ(it.viewport.rounded, 0u);
  EXPECT_EQ(it.viewport.bounds_size, (Vec2{2, 2}));
}

TEST(RenderItemsFromScene, RoundedEffectiveClipBecomesARoundedViewport) {
  SceneBatch b = sample_batch();
  // Only the kind and the rounded fields are overwritten, so the record still carries the 2 by 2
  // rectangle from sample_batch. The viewport must report both: bounds of 2 by 2 and a rounded
  // clip of 1 by 1.
  b.clip.kind = vantrel_controller::ClipKind::Rounded;
  b.clip.rounded_centre = {0.2f, 0.2f};
  b.clip.rounded_size = {1, 1};
  b.clip.radii = {8, 8, 8, 8};
  b.outer_clip = ClipRecord::rect(0, 0, 1, 1);
  RenderItem it = render_item_from_batch(b);
  EXPECT_EQ(it.viewport.rounded, 1u);
  EXPECT_EQ(it.viewport.clip_size, (Vec2{1, 1}));
  EXPECT_EQ(it.viewport.radii, (Vec4{8, 8, 8, 8}));
  EXPECT_EQ(it.viewport.bounds_size, (Vec2{2, 2}));
  ASSERT_TRUE(it.viewport_override);
  // The outer clip arrives as the override, and the override wins: the effective bounds are its 1
  // by 1, although the item's own viewport still says 2 by 2.
  EXPECT_EQ(it.effective_viewport().bounds_size, (Vec2{1, 1}));
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

// Converts a batch directly, with a text run added to the sample, and checks both the style of the
// whole run and the styles its spans lay over it.
TEST(RenderItemsFromScene, TextPrimitivesBecomeTextDrawsWithTheirStyleBytes) {
  SceneBatch b = sample_batch();
  vantrel_widgets::TextPrimitive t("Title");
  t.origin_x = -0.5f;
  t.origin_y = 0.5f;
  t.box_width = 1;
  t.box_height = 0.2f;
  t.font_size = 16;
  t.line_height = 20;
  t.colour = 0xff0000ffu;
  t.style_bytes = {2, 1, 3, 0, 1, 1 | 4};
  // A span gives start, end, weight, flags, whether it has a colour, and that colour. Colours are
  // packed with alpha in the top byte and red in the lowest, so 0x8000ff00 reads as {0, 255, 0,
  // 128} and 0xffff0000 as opaque blue.
  t.spans.push_back({0, 2, 700, vantrel_widgets::kSpanItalic, true, 0x8000ff00u});
  t.spans.push_back({2, 4, 400, vantrel_widgets::kSpanUnderline, true, 0xffff0000u});
  t.spans.push_back({4, 5, 400, vantrel_widgets::kSpanUnderline, false, 0});
  // This span overlaps the first two. The conversion must keep all four in the order given,
  // neither merging nor sorting them, as the checks below go by index.
  t.spans.push_back({1, 3, 400, vantrel_widgets::kSpanMonospace, false, 0});
  b.text_runs = std::make_shared<const std::vector<vantrel_widgets::TextPrimitive>>(std::vector{t});
  RenderItem it = render_item_from_batch(b);
  ASSERT_TRUE(it.texts);
  const TextDraw& d = (*it.texts)[0];
  EXPECT_EQ(*d.text, "Title");
  EXPECT_EQ(d.position, (Vec2{-0.5f, 0.5f}));
  EXPECT_EQ(d.align, vantrel_glyph::TextAlign::Center);
  EXPECT_EQ(d.wrap, vantrel_glyph::TextWrap::Word);
  EXPECT_EQ(d.weight, vantrel_glyph::FontWeight::Bold);
  EXPECT_EQ(d.family, vantrel_glyph::FontFamily::Monospace);
  EXPECT_EQ(d.style, vantrel_glyph::FontStyle::Italic);
  EXPECT_TRUE(d.rich);
  EXPECT_FALSE(d.overflow_width);
  ASSERT_TRUE(d.spans);
  EXPECT_EQ((*d.spans)[0].weight, vantrel_glyph::FontWeight::Bold);
  EXPECT_EQ((*d.spans)[0].color, (vantrel_glyph::Rgba8{0, 255, 0, 128}));
  // Stops the test on a wrong count, since the loop below indexes spans 0 to 3. The first span has
  // a colour but no underline, so it must have no line colour: a line takes the span's colour only
  // where there is a line.
  ASSERT_EQ(d.spans->size(), 4u);
  struct Want {
    bool italic, decorated;
    std::optional<vantrel_glyph::Rgba8> line;
    vantrel_glyph::FontFamily family;
  } want[] = {{true, false, std::nullopt, vantrel_glyph::FontFamily::Sans},
              // the line in the span's own colour
              {false, true, vantrel_glyph::Rgba8{0, 0, 255, 255}, vantrel_glyph::FontFamily::Sans},
              // no colour of its own: the run's
              {false, true, std::nullopt, vantrel_glyph::FontFamily::Sans},
              {false, false, std::nullopt, vantrel_glyph::FontFamily::Monospace}};
  for (std::size_t i = 0; i < 4; ++i) {
    const vantrel_glyph::TextSpan& s = (*d.spans)[i];
    EXPECT_EQ(s.style == vantrel_glyph::FontStyle::Italic, want[i].italic) << i;
    EXPECT_EQ(s.decorated, want[i].decorated) << i;
    EXPECT_EQ(s.decoration_color, want[i].line) << i;
    EXPECT_EQ(s.family, want[i].family) << i;
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

// Payloads are recognised by the identity of the list a batch points to, so the second scene has
// to carry the first one's pointers for anything to be found again.
TEST(RenderItemPayloads, UnchangedPayloadsReachTheNextSceneAsTheSameListsAndGonePayloadsAreLetGo) {
  vantrel_controller::VisualScene first;
  vantrel_controller::visual_scene_push_batch(first, sample_batch());
  RenderItemPayloads payloads;
  // Copying the item keeps its lists alive after the converter lets go of them. Without that, a
  // new list could be allocated at a freed address and the pointer comparisons below would mean
  // nothing.
  const RenderItem a = payloads.items_of(first)[0];
  // The sample has four payloads: translation keys, shapes, images and mesh. After the second
  // scene the count must be the same, one shape list having come in and one gone out.
  const std::size_t remembered = payloads.size();

  // The next scene: the same batch, except a repainted shape list.
  vantrel_controller::VisualScene second;
  SceneBatch repainted = sample_batch();
  repainted.translation_keys = first.batches[0].translation_keys;
  repainted.images = first.batches[0].images;
  repainted.mesh = first.batches[0].mesh;
  // The scene's lists are const and shared, so a repaint is a changed copy in a new list, not an
  // edit in place.
  auto boxes = *first.batches[0].rounded_rects;
  boxes[0].fill = {0, 0, 1, 1};
  repainted.rounded_rects = std::make_shared<const std::vector<vantrel_widgets::BoxPrimitive>>(boxes);
  vantrel_controller::visual_scene_push_batch(second, repainted);
  const RenderItem b = payloads.items_of(second)[0];

  EXPECT_EQ(b.transform_refs, a.transform_refs);
  EXPECT_EQ(b.images, a.images);
  EXPECT_EQ(b.mesh, a.mesh);
  ASSERT_TRUE(b.rounded_rects);
  EXPECT_NE(b.rounded_rects, a.rounded_rects);
  EXPECT_EQ((*b.rounded_rects)[0].fill, (Vec4{0, 0, 1, 1}));
  EXPECT_EQ(payloads.size(), remembered) << "the old shape list is no longer remembered";

  // Converted alone, every payload is a new list.
  const RenderItem fresh = render_item_from_batch(repainted);
  // The free function keeps no memory, so its image list differs in address yet holds the same
  // rectangle.
  EXPECT_NE(fresh.images, b.images);
  EXPECT_EQ((*fresh.images)[0].rect, (*b.images)[0].rect);
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

/// What an item says, its payloads and clip chain by content.
std::string item_text(const RenderItem& it) {
  // Hexfloat writes floating-point values exactly, so a difference in the last bit still changes
  // the text. Payload lists enter by their length alone: two items differing just in a shape's
  // fill read alike here, which is why drawn_item adds the fills and texts.
  std::ostringstream o;
  o << std::hexfloat << it.key << ' ' << it.content_revision << ' ' << it.paint_order << ' ' << it.group_order << ' '
    << it.translation[0] << ',' << it.translation[1] << ' ' << it.build_offset[0] << ',' << it.build_offset[1] << ' '
    << it.layer << ' ' << it.opacity << ' ' << int(it.flag) << ' ' << it.viewport_override.has_value() << ' '
    << int(it.content_clip.kind) << ' ' << it.content_clip.radii[0] << " refs "
    << (it.transform_refs ? it.transform_refs->size() : 0) << " shapes "
    << (it.rounded_rects ? it.rounded_rects->size() : 0) << " images " << (it.images ? it.images->size() : 0)
    << " mesh " << (it.mesh ? it.mesh->vertices.size() : 0);
  // A missing override is written as a default record, so there are two viewports in each text.
  // The has_value flag written above tells a missing override from one that happens to equal the
  // default.
  for (const ViewportRecord& v : {it.viewport, it.viewport_override.value_or(ViewportRecord{})})
    o << " viewport " << v.rounded << ' ' << v.clip_centre[0] << ',' << v.clip_centre[1] << ' ' << v.bounds_size[0]
      << ',' << v.bounds_size[1];
  // A missing chain and an empty one give the same text; otherwise each link adds its own entry,
  // so a chain of another length reads differently.
  if (it.clips)
    for (const ClipLink& l : *it.clips)
      o << " clip " << l.translation[0] << ',' << l.translation[1] << ' ' << l.bounds_size[0] << ',' << l.bounds_size[1]
        << ' ' << (l.refs ? l.refs->size() : 0);
  return o.str();
}

// A batch given again as it was is last scene's item; a batch with any field
// of its item changed is converted anew, sharing the payload lists it shares.
TEST(RenderItemPayloads, ABatchAsItWasGivesItsItemAgainAndAnyChangeConvertsIt) {
  vantrel_controller::ClipLevel level;
  level.keys = std::make_shared<const std::vector<TranslationKey>>(std::vector{TranslationKey::children(4)});
  level.offset = {0.05f, 0};
  level.clip = ClipRecord::rect(0, 0, 1, 1);
  // Makes a new list on each call, so two calls with the same level give equal contents at
  // different addresses.
  auto levels = [](const vantrel_controller::ClipLevel& l) {
    return std::make_shared<const std::vector<vantrel_controller::ClipLevel>>(std::vector{l});
  };
  SceneBatch first = sample_batch();
  first.clip_levels = levels(level);
  struct Case {
    const char* what;
    std::function<void(SceneBatch&)> change;
    bool reused;  // the item is last scene's own
  };
  // Clip levels and payload lists are matched by different rules. Levels built again alike still
  // give last scene's item, so they are compared by content; shapes copied unchanged into a new
  // list, the last case, do not, so they are compared by pointer.
  const std::vector<Case> cases = {
      {"nothing", [](SceneBatch&) {}, true},
      {"its clip levels built again alike", [&](SceneBatch& b) { b.clip_levels = levels(level); }, true},
      {"its revision", [](SceneBatch& b) { ++b.source_version; }, false},
      {"its place", [](SceneBatch& b) { b.index = 3; }, false},
      {"its group", [](SceneBatch& b) { b.group = 2; }, false},
      {"its layer", [](SceneBatch& b) { b.z = 5; }, false},
      {"its opacity", [](SceneBatch& b) { b.opacity = 0.25f; }, false},
      {"its key offset", [](SceneBatch& b) { b.key_offset = {0.1f, -0.3f}; }, false},
      {"its origin", [](SceneBatch& b) { b.origin_ndc = {0.3f, 0.5f}; }, false},
      {"its layer flag", [](SceneBatch& b) { b.layer_flag = 0; }, false},
      {"its clip", [](SceneBatch& b) { b.clip = ClipRecord::rect(0.1f, 0, 2, 2); }, false},
      {"its inner clip", [](SceneBatch& b) { b.inner_clip.radii = {1, 3, 3, 3}; }, false},
      {"its outer clip", [](SceneBatch& b) { b.outer_clip = ClipRecord::rect(0, 0, 1, 1); }, false},
      {"its clip levels' offset",
       [&](SceneBatch& b) {
         auto moved = level;
         moved.offset = {0.07f, 0};
         b.clip_levels = levels(moved);
       },
       false},
      {"its shapes painted again",
       [](SceneBatch& b) {
         b.rounded_rects = std::make_shared<const std::vector<vantrel_widgets::BoxPrimitive>>(*b.rounded_rects);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vantrel_controller::VisualScene one, two;
    vantrel_controller::visual_scene_push_batch(one, first);
    // A new converter for each case, primed with the unchanged batch, so no case sees what an
    // earlier one left behind.
    RenderItemPayloads payloads;
    const RenderItem last = payloads.items_of(one)[0];
    vantrel_controller::visual_scene_push_batch(two, one.batches[0]);
    SceneBatch& next = two.batches[0];  // changed as the scene holds it: pushing sets its place and group
    c.change(next);
    const RenderItem item = payloads.items_of(two)[0];
    EXPECT_EQ(item_text(item), item_text(render_item_from_batch(two.batches[0])));
    // Reuse can be read off the clip chain because the batch has clip levels. With none, both
    // pointers could be null and compare equal even for a converted item.
    EXPECT_EQ(item.clips == last.clips, c.reused) << "a new clip chain is made for every item converted";
    EXPECT_EQ(item.images, last.images) << "the image list is the last scene's in every case";
    // Holds in both directions: the converted shape list is last scene's exactly when the batch
    // still points to the same source list.
    EXPECT_EQ(item.rounded_rects == last.rounded_rects, next.rounded_rects == first.rounded_rects);
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

// A payload two batches share stays converted while either holds it, and
// is let go with the last of them.
TEST(RenderItemPayloads, APayloadSharedByTwoBatchesLastsAsLongAsEitherHoldsIt) {
  // The two batches share nothing but the image list assigned below, so of their eight payload
  // pointers seven are distinct.
  SceneBatch a = sample_batch(), b = sample_batch();
  b.fragment_key = 78;
  b.images = a.images;
  auto scene_of = [](std::vector<SceneBatch> batches) {
    vantrel_controller::VisualScene scene;
    for (SceneBatch& s : batches) vantrel_controller::visual_scene_push_batch(scene, std::move(s));
    return scene;
  };
  RenderItemPayloads payloads;
  const PreparedItems first = payloads.items_of(scene_of({a, b}));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].images, first[1].images) << "one list, converted once";
  const std::size_t both = payloads.size();

  // The first batch takes other images: the shared list stays the second's.
  SceneBatch repainted = a;
  // Equal contents in a new list count as a different payload. The converter then remembers eight
  // lists: four for the repainted batch and four for the second, whose images are the formerly
  // shared list.
  repainted.images = std::make_shared<const std::vector<vantrel_widgets::ImagePrimitive>>(*a.images);
  const PreparedItems second = payloads.items_of(scene_of({repainted, b}));
  EXPECT_EQ(second[1].images, first[1].images);
  EXPECT_NE(second[0].images, first[0].images);
  EXPECT_EQ(payloads.size(), both + 1) << "the repainted list besides the shared one";

  // The second batch gone, nothing holds the shared list.
  const PreparedItems third = payloads.items_of(scene_of({repainted}));
  EXPECT_EQ(third[0].images, second[0].images);
  // Counts the payload pointers that are set, each comparison adding 0 or 1. The sample has no
  // text runs, so this comes to four, down from eight.
  const std::size_t own = (repainted.translation_keys != nullptr) + (repainted.rounded_rects != nullptr) +
                          (repainted.images != nullptr) + (repainted.mesh != nullptr) + (repainted.text_runs != nullptr);
  EXPECT_EQ(payloads.size(), own) << "the second batch's payloads and the shared list let go";
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

/// What an item draws: its fields as item_text says them, each shape's fill and each text.
std::string drawn_item(const RenderItem& it) {
  std::ostringstream o;
  o << item_text(it);
  if (it.rounded_rects)
    for (const ShapeDraw& s : *it.rounded_rects) o << " fill " << s.fill[0] << ',' << s.fill[1] << ',' << s.fill[2];
  // A draw without text is written as an empty string, so a null pointer is not dereferenced.
  if (it.texts)
    for (const TextDraw& t : *it.texts) o << " text " << (t.text ? *t.text : std::string());
  return o.str();
}

// A scene whose batches took new drawings in place has those batches
// converted again and no other: every other item is the last scene's, its
// payload lists the same, and each item is what a converter that never saw
// the last scene makes of the batch.
TEST(RenderItemPayloads, AScenePatchedInPlaceConvertsItsChangedBatchesAloneAsAFreshConversionDoes) {
  testing::MonthScene month(1280, 800);
  vantrel_controller::VantrelController& c = *month.controller;
  RenderItemPayloads payloads;
  PreparedItems last = payloads.items_of(vantrel_controller::controller_build_scene(c));
  // Negative, so it can't be mistaken for a count of chips.
  constexpr int kAny = -1;
  struct Step {
    const char* name;
    std::function<void()> make;
    int chips;  // chips drawn anew; kAny when the whole list is built anew
  };
  // The steps build on one another: the page, the converter and the last items carry over, so
  // their order matters.
  const Step steps[] = {
      {"one chip recoloured", [&] { month.recolour_chip(5, {0.9f, 0.1f, 0.1f, 1}); }, 1},
      {"nothing changed", [] {}, 0},
      {"two chips recoloured", [&] {
         month.recolour_chip(7, {0.1f, 0.9f, 0.1f, 1});
         month.recolour_chip(300, {0.1f, 0.1f, 0.9f, 1});
       }, 2},
      {"one chip recoloured twice", [&] {
         // Both colours are set before the scene is built again, so this counts as one chip drawn
         // anew, and the comparison with a fresh conversion requires the later fill.
         month.recolour_chip(5, {0.5f, 0.5f, 0.1f, 1});
         month.recolour_chip(5, {0.6f, 0.5f, 0.1f, 1});
       }, 1},
      {"the window resized", [&] { month.resize(1200, 760); }, kAny},
      {"a chip recoloured after the resize", [&] { month.recolour_chip(100, {0.3f, 0.3f, 0.3f, 1}); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.make();
    const vantrel_controller::VisualScene& scene = vantrel_controller::controller_build_scene(c);
    const PreparedItems items = payloads.items_of(scene);
    // A converter made for this step has nothing to reuse, so its items show what the scene says
    // now. A stale item kept by the long-lived converter would differ from them.
    RenderItemPayloads fresh;
    const PreparedItems want = fresh.items_of(scene);
    ASSERT_EQ(items.size(), want.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(drawn_item(items[i]), drawn_item(want[i])) << i;
    if (step.chips == kAny) {
      // After a resize there is no telling which items stay, so just the contents are checked. The
      // new items still become the baseline, or the next step would be measured against the page
      // before the resize.
      last = items;
      continue;
    }
    ASSERT_EQ(items.size(), last.size());
    int changed = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Compares list addresses, not contents, so an item converted again into equal lists still
      // counts as changed.
      const bool same = items[i].rounded_rects == last[i].rounded_rects && items[i].texts == last[i].texts &&
                        items[i].mesh == last[i].mesh && items[i].content_revision == last[i].content_revision;
      changed += !same;
    }
    // A chip draws a box and a label, so its change may touch one item or two. Two chips therefore
    // allow 2 to 4 changed items, and a step with no change allows exactly none.
    EXPECT_GE(changed, step.chips);
    EXPECT_LE(changed, 2 * step.chips) << "items of batches not drawn anew were made again";
    last = items;
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
