// Batch retention, transform slots and the render plan, on the recording backend.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/frame_encode.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;

// At this size one pixel is 0.002 wide and 0.0025 high in normalised coordinates, which run from
// -1 to 1. Expected pixel values below follow from those two steps.
constexpr float kW = 1000, kH = 800;

// A renderer on the recording backend, whose calls the tests read back from `journal`. A test
// draws one or more frames through `frame`, clears the journal where earlier calls must not count,
// and then checks calls or renderer state.
struct Fixture {
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  // Taken from `instance`, so it must stay declared after it: members are initialised in
  // declaration order.
  std::shared_ptr<gpu::recording::Journal> journal = instance->journal();
  RenderContext context;
  testing::Surface s{kW, kH};
  explicit Fixture(std::uint64_t id) {
    // The surface starts at the same size as kW and kH. A first frame requested at another size
    // would add a reconfigure to the journal, as the resize test shows.
    context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, 1000, 800},
        {std::make_shared<interop::DeviceHealth>(), id}));
    // Drops the calls made while the context was created, so a test that counts calls starts from
    // zero.
    journal->clear();
  }
  Renderer& r() { return *context.renderer; }
  void frame(const RenderFrameRequest& req) { renderer_render_frame(r(), req); }
  // Picks the transform table's writes out of the journal by buffer label, in call order. The
  // label must match the renderer's own. With a wrong one the list would come back empty, which
  // the scroll test's first expectation would catch.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> table_writes() const {  // offset, bytes
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (const auto& c : journal->calls())
      if (c.kind == CallKind::WriteBuffer && c.label == "qim retained transform table") out.emplace_back(c.detail, c.amount);
    return out;
  }
};

TEST(TransformEntry, TranslationBecomesPixelsOnTheSurface) {
  ViewportRecord v;
  // A translation in normalised units spans half the surface per unit, and y points up while
  // pixels run down: 0.1 × 1000 / 2 = 50 to the right, and -0.25 × 800 / 2 = -100 turns into 100
  // downwards.
  const MeshTransform e = transform_entry({0.1f, -0.25f}, v, 1000, 800);
  EXPECT_FLOAT_EQ(e.geometry_translation_pixels[0], 50);
  EXPECT_FLOAT_EQ(e.geometry_translation_pixels[1], 100);
  // The clip travels with the geometry by the same number of pixels.
  EXPECT_EQ(e.clip_translation_pixels, e.geometry_translation_pixels);
  // A default viewport record covers the whole surface, given as left, top, right and bottom, and
  // rounds no corner.
  EXPECT_EQ(e.viewport_bounds, (Vec4{0, 0, 1000, 800}));
  EXPECT_EQ(e.viewport_clip_radius, (Vec4{0, 0, 0, 0}));
}

// Builds `count` rows 100 pixels wide and 18 high at a pitch of 20, so a 2-pixel gap separates
// neighbours. Keys start at 1, so row 3 has key 4, and the paint order equals the key.
std::shared_ptr<PreparedItems> rows(const testing::Surface& s, int count, TransformRefs refs) {
  auto items = std::make_shared<PreparedItems>();
  for (int i = 0; i < count; ++i) {
    RenderItem it = testing::item(static_cast<std::uint64_t>(i + 1),
                                  {testing::shape(s, {0, 20.0f * i, 100, 20.0f * i + 18}, {1, 1, 1, 1})});
    // Each row clips to its own band, so each gets its own slot.
    it.viewport.bounds_centre = {0, 1 - (20.0f * i + 9) / kH * 2};
    // Sizes are full extents, not half ones: 18 pixels of 800 become 0.045.
    it.viewport.bounds_size = {2, 18 / kH * 2};
    // Rows 3, 4 and 5 are neighbours and row 9 stands alone, which gives the scroll test one run
    // of three slots and one run of a single slot.
    if (i == 3 || i == 4 || i == 5 || i == 9) it.transform_refs = refs;
    items->push_back(std::move(it));
  }
  return items;
}

// Draws twelve rows, then moves the node that four of them refer to. Slots were given out in row
// order, so the moved ones are 3, 4, 5 and 9, and neighbouring slots must be joined into one
// write.
TEST(TransformSync, ScrollRewritesOnlyTheMovedSlotsInOneWritePerRun) {
  Fixture f(901);
  auto refs = std::make_shared<const std::vector<RetainedNodeKey>>(std::vector<RetainedNodeKey>{{1, {42, 0, 0}}});
  auto items = rows(f.s, 12, refs);
  f.frame(testing::request(items, kW, kH));
  f.journal->clear();

  // Same items, size and generation as the first frame, so the offsets and their sequence are what
  // sets this request apart.
  auto scrolled = testing::request(items, kW, kH);
  scrolled.scene.transform_sequence = 1;
  // 0.05 in y is 0.05 × 800 / 2 = 20 pixels, one row pitch, upwards.
  scrolled.scene.offsets = std::make_shared<const TransformOffsetMap>(TransformOffsetMap{{{1, {42, 0, 0}}, {0, 0.05f}}});
  f.frame(scrolled);
  const std::uint64_t stride = f.r().transforms->stride();
  // Offsets and lengths are whole strides: the run of three starts at slot 3 and is three strides
  // long, and slot 9 gets one stride of its own.
  EXPECT_EQ(f.table_writes(), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{3 * stride, 3 * stride},
                                                                                   {9 * stride, stride}}));
  EXPECT_EQ(f.r().batches.dirty_slots(), (std::vector<std::uint32_t>{3, 4, 5, 9}));
  // Counts buffer writes under any label. As the two table writes above are already two, no vertex
  // or instance data was sent again.
  EXPECT_EQ(f.journal->count(CallKind::WriteBuffer), 2u) << "a pure scroll writes table entries and nothing else";

  f.journal->clear();
  auto same = scrolled;
  // A moved sequence alone must not cost a write: the offsets give the same entries that the table
  // already holds.
  same.scene.transform_sequence = 2;  // new sequence, same offsets
  f.frame(same);
  EXPECT_TRUE(f.table_writes().empty());
}

// The two items differ in key and shape but agree in viewport and translation and refer to no
// node, so one table entry serves both. The rows above got separate slots because their viewports
// differ.
TEST(TransformSync, EqualUnreferencedKeysShareOneSlot) {
  Fixture f(902);
  auto items = std::make_shared<PreparedItems>();
  items->push_back(testing::item(1, {testing::shape(f.s, {0, 0, 10, 10}, {1, 1, 1, 1})}));
  items->push_back(testing::item(2, {testing::shape(f.s, {20, 0, 30, 10}, {1, 1, 1, 1})}));
  f.frame(testing::request(items, kW, kH));
  const auto& batches = f.r().batches.batches();
  EXPECT_EQ(batches[0].transform_slot, batches[1].transform_slot);
  EXPECT_EQ(f.r().transforms->entries().size(), 1u);
}

// Swaps two items in the list without changing either. Their batches must be found again by key,
// so nothing is uploaded, but the frame may not pass for one where just translations changed,
// because the plan refers to batches by list position.
TEST(SceneBatches, SwappedItemsAreReusedByKeyButNotTranslationOnly) {
  Fixture f(903);
  auto items = std::make_shared<PreparedItems>();
  auto mesh = std::make_shared<SceneMesh>(SceneMesh{{{{0, 0}, {1, 1, 1, 1}, {}, {}}, {{1, 0}, {1, 1, 1, 1}, {}, {}},
                                                      {{0, 1}, {1, 1, 1, 1}, {}, {}}},
                                                     {0, 1, 2}});
  items->push_back(testing::item(1, {}, {}, mesh));
  items->push_back(testing::item(2, {}, {}, mesh));
  f.frame(testing::request(items, kW, kH));
  f.journal->clear();
  // A new list holding copies of the same items, with their keys, revisions and paint orders
  // intact.
  auto swapped = std::make_shared<PreparedItems>(PreparedItems{(*items)[1], (*items)[0]});
  f.frame(testing::request(swapped, kW, kH));
  EXPECT_EQ(f.journal->count(CallKind::WriteBuffer, "qim scene vertices"), 0u);
  // Batches follow the list, so position 0 now holds the item with key 2.
  EXPECT_EQ(f.r().batches.batches()[0].key, 2u);
  ASSERT_EQ(f.r().plan.meshes.size(), 2u) << "the order changed, so the plan was built again";
  // Item 1 has the lower paint order and now sits at position 1, so the first mesh drawn is batch
  // 1. A plan kept from the first frame would draw the two in the wrong order.
  EXPECT_EQ(f.r().plan.meshes[0].batch, 1u) << "drawn by paint order, not list position";
}

// A batch whose item disappears is retired rather than dropped, and the next new item takes over
// its buffers instead of creating its own.
TEST(SceneBatches, RemovedItemsGoToThePoolAndNewItemsTakeTheirBuffers) {
  Fixture f(904);
  auto mesh = std::make_shared<SceneMesh>(SceneMesh{{{{0, 0}, {1, 1, 1, 1}, {}, {}}}, {0}});
  auto one = std::make_shared<PreparedItems>(PreparedItems{testing::item(1, {}, {}, mesh)});
  f.frame(testing::request(one, kW, kH));
  // An empty list is a valid frame and retires the batch of item 1.
  f.frame(testing::request(std::make_shared<PreparedItems>(), kW, kH));
  EXPECT_EQ(f.r().batches.retired_count(), 1u);
  f.journal->clear();
  // Key 7 has not been seen before, so the buffers can't be found through the key and have to come
  // from the pool. The mesh has the same size, so they fit.
  auto other = std::make_shared<PreparedItems>(PreparedItems{testing::item(7, {}, {}, mesh)});
  f.frame(testing::request(other, kW, kH));
  EXPECT_EQ(f.r().batches.retired_count(), 0u);
  EXPECT_EQ(f.journal->count(CallKind::CreateBuffer, "qim scene vertices"), 0u);
}

// Follows one batch through uploads of different sizes. Capacity is rounded up to a power of two
// and grows at once, but shrinks only when it has been far too large for 120 uploads in a row.
TEST(SceneBatches, BatchBuffersGrowByPowersOfTwoAndShrinkOnlyAfterALongRun) {
  Fixture f(906);
  std::uint64_t revision = 0;
  // Draws one item with key 1 and the given mesh size, then returns its batch. The return type is
  // deduced without a reference, so callers get a copy that later draws don't alter.
  auto draw = [&](std::size_t vertices, std::size_t indices) {
    auto mesh = std::make_shared<SceneMesh>();
    mesh->vertices.assign(vertices, SceneVertex{{0, 0}, {1, 1, 1, 1}, {}, {}});
    mesh->indices.assign(indices, 0);
    RenderItem it = testing::item(1, {}, {}, mesh);
    it.content_revision = ++revision;  // a new revision rebuilds and uploads
    f.frame(testing::request(std::make_shared<PreparedItems>(PreparedItems{it}), kW, kH));
    return f.r().batches.batches().at(0);
  };
  // The sizes must rise: a smaller mesh after a larger one would keep the larger capacity. Three
  // vertices need 4 and five need 8.
  for (auto [vertices, capacity] : {std::pair{1u, 1u}, {2u, 2u}, {3u, 4u}, {5u, 8u}})
    EXPECT_EQ(draw(vertices, 3).vertex_capacity, capacity) << vertices;
  // Three 16-bit indices are 6 bytes, so a zero is added to reach a multiple of four bytes. The
  // count stays 3, which keeps the added index out of the draw. The reference keeps the returned
  // copy alive.
  const SceneBatch& odd = draw(1, 3);
  EXPECT_EQ(odd.indices, (std::vector<std::uint16_t>{0, 0, 0, 0}));
  EXPECT_EQ(odd.index_count, 3u);
  EXPECT_EQ(odd.index_capacity, 4u);
  // Even without indices the capacity stays at two or more, which is four bytes, so the index
  // buffer is not empty.
  EXPECT_GE(draw(1, 0).index_capacity, 2u);

  EXPECT_EQ(draw(1024, 0).vertex_capacity, 1024u);
  // 200 vertices need 256, a quarter of 1024, and that doesn't count as far too large. The loop
  // runs past 120 uploads to show that they don't add up towards a shrink.
  for (int i = 0; i < 130; ++i) ASSERT_EQ(draw(200, 0).vertex_capacity, 1024u) << "a quarter is not far too large";
  // 100 vertices need 128, an eighth of 1024, so these uploads do count. The loop makes 119 of
  // them and the call after it is the 120th.
  for (int i = 1; i < 120; ++i) ASSERT_EQ(draw(100, 0).vertex_capacity, 1024u) << i;
  EXPECT_EQ(draw(100, 0).vertex_capacity, 128u) << "recreated on the 120th such upload";
}

TEST(SceneBatches, RetiredPoolKeepsAtMostSixteenBatchesAndTwoMebibytes) {
  // `pooled` is how many batches remain after all items vanish at once. Of 17 tiny ones 16 stay.
  // Two of 896 KiB make 1792 KiB and fit in 2 MiB, while a third would make 2688 KiB. A single one
  // of 1.75 MiB isn't kept although it is below the total, so one batch is held to a lower limit.
  struct Case {
    std::size_t items, vertices;
    std::size_t pooled;
  };
  // 56-byte vertices: 16384 of them make 896 KiB, 32768 make 1.75 MiB.
  const Case cases[] = {{17, 1, 16}, {1, 32768, 0}, {3, 16384, 2}};
  std::uint64_t id = 907;
  for (const Case& c : cases) {
    // A new renderer for each case, so no pooled batch carries over from the one before.
    Fixture f(id++);
    auto mesh = std::make_shared<SceneMesh>();
    mesh->vertices.assign(c.vertices, SceneVertex{{0, 0}, {1, 1, 1, 1}, {}, {}});
    mesh->indices = {0};
    auto items = std::make_shared<PreparedItems>();
    for (std::size_t i = 0; i < c.items; ++i) items->push_back(testing::item(i + 1, {}, {}, mesh));
    f.frame(testing::request(items, kW, kH));
    f.frame(testing::request(std::make_shared<PreparedItems>(), kW, kH));
    EXPECT_EQ(f.r().batches.retired_count(), c.pooled) << c.items << " x " << c.vertices;
  }
}

// The same items at the same revisions come back on a surface 10 pixels wider. Reuse by key and
// revision must not apply here: each of the two batches is uploaded again, and the surface is
// configured once.
TEST(SceneBatches, ResizeRebuildsAndUploadsEveryBatch) {
  Fixture f(905);
  auto mesh = std::make_shared<SceneMesh>(SceneMesh{{{{0, 0}, {1, 1, 1, 1}, {}, {}}}, {0}});
  auto items = std::make_shared<PreparedItems>(PreparedItems{testing::item(1, {}, {}, mesh), testing::item(2, {}, {}, mesh)});
  f.frame(testing::request(items, kW, kH));
  f.journal->clear();
  f.frame(testing::request(items, kW + 10, kH));
  EXPECT_EQ(f.journal->count(CallKind::WriteBuffer, "qim scene vertices"), 2u);
  EXPECT_EQ(f.journal->count(CallKind::Configure), 1u);
}

// Bounds that lie off the surface still give a scissor one pixel wide at the nearer edge. A centre
// of 5 with width 1 starts at 4.5, far past the right edge at 1, and ends up as the last column, x
// = 999.
TEST(RenderPlan, ScissorsClampToTheSurface) {
  struct Case {
    float cx, w;
    Scissor want;
  } cases[] = {{-5, 1, {0, 0, 1, 800}}, {5, 1, {999, 0, 1, 800}}, {0, 2, {0, 0, 1000, 800}}};
  for (const auto& c : cases) EXPECT_EQ(scissor_for_bounds(c.cx, 0, c.w, 2, 1000, 800), c.want);
}

// The item of layer 1 comes first in the list and has the lower key, so neither list order nor
// paint order would give the expected result. Layer has to be the first thing sorted on.
TEST(RenderPlan, LayersSortAndGroupsDrawKindByKind) {
  Fixture f(906);
  auto items = std::make_shared<PreparedItems>();
  RenderItem top = testing::item(1, {testing::shape(f.s, {0, 0, 10, 10}, {1, 0, 0, 1})});
  top.layer = 1;
  items->push_back(top);
  auto mesh = std::make_shared<SceneMesh>(SceneMesh{{{{0, 0}, {1, 1, 1, 1}, {}, {}}}, {0}});
  ShapeDraw shadow = testing::shape(f.s, {0, 0, 10, 10}, {0, 0, 0, 0});
  shadow.shadow_color = {0, 0, 0, 1};
  shadow.shadow_sigma_spread = {2, 0};
  items->push_back(testing::item(2, {shadow, shadow}, {}, mesh));
  f.frame(testing::request(items, kW, kH));
  const RenderPlan& plan = f.r().plan;
  // Layer 0 first: its mesh, then its two shadows merged into one range; then layer 1's plain rect.
  ASSERT_EQ(plan.steps.size(), 3u);
  // A step names a kind and an index into that kind's own list, so the mesh and the shadow range
  // can both have index 0.
  EXPECT_EQ(plan.steps[0], (PlanStep{kMesh, 0}));
  EXPECT_EQ(plan.steps[1], (PlanStep{kShadowRects, 0}));
  // The two shadows are neighbours of one kind in one group, so one range with two instances draws
  // both.
  EXPECT_EQ(plan.rects[kShadowRects][0].count, 2u);
  EXPECT_EQ(plan.steps[2], (PlanStep{kPlainRectsSlot0, 0}));
  ASSERT_EQ(plan.spans.size(), 3u);
  EXPECT_EQ(plan.spans[2].layer, 1);
}

// Each case changes a plain shape in one respect and checks which list it lands in. A shadow
// decides the list even when there is a radius, and a border whose side mask is all zero counts as
// no border, so that shape stays plain.
TEST(RenderPlan, ShapesRouteToTheirListsAndPlainOnesCarryTheClipFlag) {
  Fixture f(907);
  struct Case {
    const char* name;
    std::function<void(ShapeDraw&)> set;
    int list;
  } cases[] = {
      {"plain", [](ShapeDraw&) {}, kPlainRectsSlot0},
      {"route 1", [](ShapeDraw& s) { s.route = 1; }, kDecoratedRects},
      {"shadow and radius", [](ShapeDraw& s) { s.radius = {2, 2, 2, 2}; s.shadow_color = {0, 0, 0, 1}; s.shadow_sigma_spread = {1, 0}; }, kShadowRects},
      {"masked-out border", [](ShapeDraw& s) { s.border_width = 2; s.border = {0, 0, 0, 1}; s.border_side_mask = {0, 0, 0, 0}; }, kPlainRectsSlot0},
      {"slot 3", [](ShapeDraw& s) { s.paint_slot = 3; }, kGeneralRects},
      {"slot 5", [](ShapeDraw& s) { s.paint_slot = 5; }, kPlainRectsSlot5},
  };
  std::uint64_t generation = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeDraw shape = testing::shape(f.s, {0, 0, 10, 10}, {1, 1, 1, 1});
    c.set(shape);
    // Each case is new content of the same item, so it comes with a new revision.
    RenderItem item = testing::item(1, {shape});
    // The counter serves as item revision and as scene generation, so neither lets the renderer
    // keep the previous case's shape.
    item.content_revision = ++generation;
    auto items = std::make_shared<PreparedItems>(PreparedItems{item});
    f.frame(testing::request(items, kW, kH, generation));
    ASSERT_EQ(f.r().plan.steps.size(), 1u);
    EXPECT_EQ(f.r().plan.steps[0].kind, static_cast<std::uint64_t>(c.list));
    if (c.list == kPlainRectsSlot0) {
      EXPECT_EQ(f.r().plan.rects[kPlainRectsSlot0][0].rectangular_clip, 1);
    }
  }
}

// A small image is packed into a shared page, so its texture coordinates must point at its own
// part of that page and not run from 0 to 1.
TEST(RenderPlan, ImagesOnAPageTakeThePageUvAndOpacityScalesTheTint) {
  Fixture f(908);
  auto image = testing::solid_image(5, 4, 4, {255, 255, 255, 255});
  ImageDraw draw = testing::image_draw(f.s, {0, 0, 4, 4}, image);
  draw.tint = {1, 0, 0, 1};
  auto items = std::make_shared<PreparedItems>(PreparedItems{testing::item(1, {}, {draw})});
  (*items)[0].opacity = 0.5f;
  f.frame(testing::request(items, kW, kH));
  const RenderPlan& plan = f.r().plan;
  ASSERT_EQ(plan.images.size(), 1u);
  EXPECT_EQ(plan.images[0].source, ImageSourceKind::Page);
  EXPECT_EQ(plan.images[0].filtered, 0);
  const ImageInstance& inst = f.r().staging.images.at(0);
  // Opacity scales all four channels, as the tint is premultiplied: half of (1, 0, 0, 1) is (0.5,
  // 0, 0, 0.5).
  EXPECT_EQ(inst.tint, (Vec4{0.5f, 0, 0, 0.5f}));
  // On a page 2048 texels wide the image starts at texel 2 and, being 4 wide, ends at 6.
  EXPECT_FLOAT_EQ(inst.uv_min[0], 2.0f / 2048);
  EXPECT_FLOAT_EQ(inst.uv_max[0], 6.0f / 2048);
}

// Encodes a finished plan by hand and counts state changes. Two ranges of one kind need two draws
// but set the pipeline, scissor and vertex buffer once.
TEST(FrameEncode, ConsecutivePlainRangesShareStateAndEmptyPlansStillClear) {
  Fixture f(909);
  auto items = std::make_shared<PreparedItems>();
  RenderItem a = testing::item(1, {testing::shape(f.s, {0, 0, 10, 10}, {1, 1, 1, 1})});
  RenderItem b = testing::item(2, {testing::shape(f.s, {20, 0, 30, 10}, {1, 1, 1, 1})});
  b.group_order = 1;  // its own group: a second range
  items->push_back(a);
  items->push_back(b);
  f.frame(testing::request(items, kW, kH));
  gpu::CommandEncoder enc("test");
  auto view = f.r().device->create_view(f.r().device->create_texture({"t", {1000, 800}}), {});
  // The steps from 0 up to the plan's size are encoded. With no clear colour given, the pass is
  // not asked to clear.
  EncodeStats stats = encode_frame_pass(f.r(), enc, view, f.r().plan, 0, f.r().plan.steps.size(), std::nullopt);
  EXPECT_EQ(stats.pipeline_changes, 1u);
  EXPECT_EQ(stats.scissor_changes, 1u);
  EXPECT_EQ(stats.vertex_buffer_changes, 1u);
  EXPECT_EQ(stats.bind_group_changes, 2u);
  EXPECT_EQ(stats.solid_rect_draws, 2u);

  RenderPlan empty;
  gpu::CommandEncoder enc2("test");
  // No step is encoded, so the counters stay zero, but a clear colour was passed and the pass must
  // still be recorded.
  EXPECT_EQ(encode_frame_pass(f.r(), enc2, view, empty, 0, 0, std::array<double, 4>{0, 0, 0, 1}), EncodeStats{});
  auto commands = enc2.finish().commands;
  // The beginning and the end of the pass, with nothing between them.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_TRUE(std::get<gpu::BeginRenderPass>(commands[0]).clear.has_value());
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

// A clip link whose rounded clip and bounds are one and the same rectangle. Sizes are full
// extents, so a centre of 0 and a size of 1 reach from -0.5 to 0.5.
ClipLink link(Vec2 centre, Vec2 size, bool rounded = false, Vec4 radii = {}) {
  ClipLink l;
  l.bounds_centre = centre;
  l.bounds_size = size;
  l.rounded = rounded ? 1 : 0;
  l.clip_centre = centre;
  l.clip_size = size;
  l.radii = radii;
  return l;
}

// Resolves a link to its own translation, as if no node it refers to had been scrolled.
Vec2 no_offset(const ClipLink& l) { return l.translation; }

// The start spans x from -0.75 to -0.25 and the link from 0.25 to 0.75, so they share nothing. The
// result must be a rectangle of no area rather than one with its edges swapped, and it sits at the
// centre, 500 by 400.
TEST(ClipChain, DisjointClipsLeaveAnEmptyViewportAtTheSurfaceCentre) {
  ViewportRecord start;
  start.bounds_centre = {-0.5f, 0};
  start.bounds_size = {0.5f, 0.5f};
  const ViewportRecord v = clip_chain_intersect(start, {link({0.5f, 0}, {0.5f, 0.5f})}, no_offset);
  const MeshTransform e = transform_entry({0, 0}, v, 1000, 800);
  EXPECT_EQ(e.viewport_bounds, (Vec4{500, 400, 500, 400}));
  EXPECT_EQ(e.viewport_clip_rect, (Vec4{500, 400, 500, 400}));
  EXPECT_EQ(e.viewport_clip_radius, (Vec4{0, 0, 0, 0}));
}

// Two rounded clips are not blended: size and radii come together from the smaller one, here the
// link. The plain bounds are still intersected.
TEST(ClipChain, TheSmallerRoundedClipWins) {
  ViewportRecord start;
  start.rounded = 1;
  start.clip_size = {1.0f, 1.0f};
  start.radii = {8, 8, 8, 8};
  const ViewportRecord v = clip_chain_intersect(start, {link({0, 0}, {0.5f, 0.5f}, true, {4, 4, 4, 4})}, no_offset);
  EXPECT_EQ(v.clip_size, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(v.radii, (Vec4{4, 4, 4, 4}));
  EXPECT_EQ(v.bounds_size, (Vec2{0.5f, 0.5f}));
}

// The scrolled node is referred to by the clip link and not by the item, so the clip has to move
// while the shape stays where it is.
TEST(ClipChain, ScrollingAClipLinkMovesTheClipOfItsBatch) {
  Fixture f(910);
  const RetainedNodeKey scroll{1, {5, 0, 0}};
  RenderItem it = testing::item(1, {testing::shape(f.s, {0, 0, 10, 10}, {1, 1, 1, 1})});
  ClipLink l = link({0, 0}, {1, 1});
  l.refs = std::make_shared<const std::vector<RetainedNodeKey>>(std::vector{scroll});
  it.clips = std::make_shared<const std::vector<ClipLink>>(std::vector{l});
  auto items = std::make_shared<PreparedItems>(PreparedItems{it});
  f.frame(testing::request(items, kW, kH));
  // A size of 1 around the centre covers half of each axis: 250 to 750 across and 200 to 600 down.
  EXPECT_EQ(f.r().transforms->entries()[0].viewport_bounds, (Vec4{250, 200, 750, 600}));
  auto moved = testing::request(items, kW, kH);
  moved.scene.transform_sequence = 1;
  moved.scene.offsets = std::make_shared<const TransformOffsetMap>(TransformOffsetMap{{scroll, {0.5f, 0}}});
  f.frame(moved);
  // An offset of 0.5 is 0.5 × 1000 / 2 = 250 pixels to the right.
  EXPECT_EQ(f.r().transforms->entries()[0].viewport_bounds, (Vec4{500, 200, 1000, 600}));
  EXPECT_EQ(f.r().transforms->entries()[0].translation_ndc, (Vec2{0, 0})) << "the content itself does not move";
}

// An item handed back at its place under its revision, with one thing of its
// placing changed: the batch takes it as it is now, as a batch built afresh
// for the same items would, whichever input changed.
TEST(SceneBatches, AnItemBackAtItsPlaceWithOneInputChangedIsTakenAsItIsNow) {
  const RetainedNodeKey node{1, {7, 0, 0}};
  const auto refs = std::make_shared<const std::vector<RetainedNodeKey>>(std::vector{node});
  struct Case {
    const char* what;
    std::function<void(RenderItem&)> change;
  };
  // Each case changes one input of the item and leaves its key and revision alone. Paint order 0
  // moves the item ahead of its neighbours and layer 2 moves it behind them, so these two also
  // change the draw order.
  const std::vector<Case> cases = {
      {"translation", [](RenderItem& it) { it.translation = {0.1f, 0}; }},
      {"clip chain", [](RenderItem& it) {
         it.clips = std::make_shared<const std::vector<ClipLink>>(std::vector{link({0.1f, 0}, {0.5f, 0.5f})});
       }},
      {"transform references", [&](RenderItem& it) { it.transform_refs = refs; }},
      {"viewport", [](RenderItem& it) { it.viewport.bounds_size = {1, 1}; }},
      {"viewport override", [](RenderItem& it) {
         ViewportRecord v;
         v.bounds_size = {0.5f, 0.5f};
         it.viewport_override = v;
       }},
      {"paint order", [](RenderItem& it) { it.paint_order = 0; }},
      {"layer", [](RenderItem& it) { it.layer = 2; }},
  };
  std::uint64_t id = 920;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // `kept` has drawn the unchanged items before, while `fresh` sees the changed list alone and
    // so supplies the expected result.
    Fixture kept(id++), fresh(id++);
    auto items = std::make_shared<PreparedItems>();
    for (std::uint64_t k = 1; k <= 4; ++k) {
      RenderItem it = testing::item(k, {testing::shape(kept.s, {10.0f * k, 0, 10.0f * k + 8, 8}, {1, 1, 1, 1})});
      it.clips = std::make_shared<const std::vector<ClipLink>>(std::vector{link({0, 0}, {1.5f, 1.5f})});
      items->push_back(it);
    }
    // From the third frame the items are known to come back at their places.
    for (std::uint64_t g = 1; g <= 3; ++g) kept.frame(testing::request(items, kW, kH, g));
    auto changed = std::make_shared<PreparedItems>(*items);
    // The third of four items, so unchanged neighbours stand on both sides of it.
    c.change((*changed)[2]);
    kept.frame(testing::request(changed, kW, kH, 4));
    fresh.frame(testing::request(changed, kW, kH, 4));
    const SceneBatch &a = kept.r().batches.batches()[2], &b = fresh.r().batches.batches()[2];
    EXPECT_EQ(a.clips, (*changed)[2].clips);
    EXPECT_EQ(a.transform_refs, (*changed)[2].transform_refs);
    EXPECT_EQ(a.paint_order, b.paint_order);
    EXPECT_EQ(a.layer, b.layer);
    // Each renderer is read through its own slot number, because the two may hand out slots
    // differently.
    const MeshTransform &ea = kept.r().transforms->entries().at(a.transform_slot),
                        &eb = fresh.r().transforms->entries().at(b.transform_slot);
    // Compares bytes, so even 0 against -0 would count as a difference.
    EXPECT_EQ(std::memcmp(&ea, &eb, sizeof ea), 0) << "the transform entry it draws through";
    ASSERT_EQ(kept.r().plan.drawn.size(), fresh.r().plan.drawn.size());
    for (std::size_t i = 0; i < kept.r().plan.drawn.size(); ++i)
      EXPECT_EQ(kept.r().plan.drawn[i].batch, fresh.r().plan.drawn[i].batch) << "the draw order";
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
