// The plan brought up to date in place: when a frame rebuilt a few batches
// (a key typed in a field rebuilds its text, its caret) and kept every other
// where it was, only those batches are placed again. Their ranges keep what
// they are made of (list, flag, page, scissor), so the steps, spans and
// merges of a full build stay as they were; only counts, the later ranges'
// and batches' starts and the changed instance bytes move.

#include <algorithm>
#include <optional>
#include <span>

#include "vantrel_renderer/render_plan.h"
#include "vantrel_renderer/render_plan_parts.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/saturating.h"

namespace qim::vantrel_renderer {

namespace {

constexpr std::array<int, 7> kRectLists = {kShadowRects,     kPlainRectsSlot0, kPlainRectsSlot12, kGeneralRects,
                                           kPlainRectsSlot4, kPlainRectsSlot5, kDecoratedRects};

/// What the ranges holding a run of a batch's instances are made of.
struct RunKind {
  int list = 0;
  std::uint64_t page = 0;
  std::uint8_t flag = 0, colour_page = 0;
  bool operator==(const RunKind&) const = default;
};

/// A run of a batch's instances, in one range of the plan.
struct Run {
  RunKind kind;
  std::uint32_t count = 0;
  std::uint32_t range = 0;  // the range holding it (old runs)
};

/// The runs ranges of one list hold of the instances [begin, end), into `out`.
template <class Range, class KindOf>
void held_runs(const std::vector<Range>& ranges, std::uint32_t begin, std::uint32_t end, KindOf kind_of,
               std::vector<Run>& out) {
  auto it = std::partition_point(ranges.begin(), ranges.end(),
                                 [&](const Range& r) { return sat_add(r.first, r.count) <= begin; });
  for (; it != ranges.end() && it->first < end; ++it) {
    const std::uint32_t from = std::max(it->first, begin), to = std::min(sat_add(it->first, it->count), end);
    if (to > from) out.push_back({kind_of(*it), to - from, static_cast<std::uint32_t>(it - ranges.begin())});
  }
}

/// A run and where it starts in the instance list.
struct Placed {
  std::uint32_t start = 0;
  Run run;
};

/// One rebuilt batch, placed again but not yet spliced in.
struct Patch {
  std::uint32_t batch = 0;
  std::size_t drawn = 0;  // its entry in the plan's drawn list
  std::array<std::uint32_t, 2> shapes{}, glyphs{};  // its old instance spans
  std::vector<RoundedRectInstance> shape_instances;
  std::vector<Run> old_shapes, new_shapes, old_glyphs, new_glyphs;
  const BatchPlanCache* cache = nullptr;
  std::optional<std::size_t> mesh;
  std::array<float, 4> bounds{};
};

/// The batch's shape runs in the plan: ranges of every rect list holding part of [begin, end).
std::vector<Run> old_shape_runs(const RenderPlan& plan, std::uint32_t begin, std::uint32_t end) {
  std::vector<Placed> placed;
  for (int list : kRectLists) {
    std::vector<Run> runs;
    held_runs(plan.rects[list], begin, end,
              [&](const RectRange& r) { return RunKind{list, 0, r.rectangular_clip, 0}; }, runs);
    for (const Run& run : runs) placed.push_back({std::max(plan.rects[list][run.range].first, begin), run});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
  std::vector<Run> out;
  out.reserve(placed.size());
  for (const Placed& p : placed) out.push_back(p.run);
  return out;
}

bool same_kinds(const std::vector<Run>& a, const std::vector<Run>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const Run& x, const Run& y) { return x.kind == y.kind; });
}

/// Places batch `p.batch` again; false when its ranges would be made of other things.
bool place_again(Renderer& r, Patch& p, float w, float h) {
  const RenderPlan& plan = r.plan;
  const SceneBatch& b = r.batches.batches()[p.batch];
  const PlanBatch& was = plan.drawn[p.drawn];
  const bool mesh = plan_parts::draws_mesh(b);
  const std::uint8_t placed = static_cast<std::uint8_t>(
      (mesh ? PlanBatch::kPlacedMesh : 0) | (b.images && !b.images->empty() ? PlanBatch::kPlacedImages : 0) |
      (plan_parts::underlines_text(b) ? PlanBatch::kPlacedUnderlines : 0));
  if (placed != was.placed || (placed & (PlanBatch::kPlacedImages | PlanBatch::kPlacedUnderlines)) != 0) return false;
  const auto& v = b.effective_viewport;
  const Scissor scissor =
      scissor_for_bounds(v.bounds_centre[0], v.bounds_centre[1], v.bounds_size[0], v.bounds_size[1],
                         r.presentation.configuration.width, r.presentation.configuration.height);
  if (!(scissor == was.scissor)) return false;
  p.shapes = was.shapes;
  p.glyphs = was.glyphs;

  plan_parts::NdcBox drawn;
  if (mesh) {
    for (std::size_t i = 0; i < plan.meshes.size(); ++i)
      if (plan.meshes[i].batch == p.batch) p.mesh = i;
    if (!p.mesh) return false;
    for (const SceneVertex& vertex : b.vertices) drawn.add(vertex.position);
  }
  const plan_parts::Clip clip = plan_parts::batch_clip(b.content_clip, w, h);
  if (b.rounded_rects) {
    p.shape_instances.reserve(b.rounded_rects->size());
    for (const ShapeDraw& s : *b.rounded_rects) {
      const plan_parts::ShapeList list = plan_parts::shape_list(s, clip);
      const RunKind kind{list.list, 0, list.flag, 0};
      if (p.new_shapes.empty() || !(p.new_shapes.back().kind == kind)) p.new_shapes.push_back({kind, 0, 0});
      ++p.new_shapes.back().count;
      const RoundedRectInstance inst = plan_parts::shape_instance(s, b, clip, w, h);
      drawn.add({inst.rect_ndc[0], inst.rect_ndc[1]});
      drawn.add({inst.rect_ndc[2], inst.rect_ndc[3]});
      p.shape_instances.push_back(inst);
    }
  }
  p.old_shapes = old_shape_runs(plan, p.shapes[0], p.shapes[1]);
  if (!same_kinds(p.old_shapes, p.new_shapes)) return false;

  if (!b.text_runs.empty()) {
    p.cache = &plan_parts::text_instances(r, p.batch, clip, w, h, false);
    for (const BatchPlanCache::Range& range : p.cache->ranges)
      p.new_glyphs.push_back({{kGlyphs, range.page, range.alpha, range.colour_page}, range.count, 0});
    if (!p.cache->instances.empty()) {
      drawn.add({p.cache->bounds[0], p.cache->bounds[1]});
      drawn.add({p.cache->bounds[2], p.cache->bounds[3]});
    }
  }
  held_runs(plan.glyphs, p.glyphs[0], p.glyphs[1],
            [](const GlyphRange& g) { return RunKind{kGlyphs, g.page, g.alpha, g.colour_page}; }, p.old_glyphs);
  if (!same_kinds(p.old_glyphs, p.new_glyphs)) return false;
  p.bounds = drawn.box;
  return true;
}

/// Replaces the instances [span[0], span[1]) of `list` by `fresh` and moves
/// the ranges after them; the runs' ranges take the new counts and starts.
/// Returns the change in count.
template <class Range, class Instance>
std::int64_t splice(std::vector<Range>* const* lists, std::size_t list_count, std::vector<Instance>& staged,
                    std::array<std::uint32_t, 2> span, std::span<const Instance> fresh, const std::vector<Run>& old_runs,
                    const std::vector<Run>& new_runs, const std::array<int, 11>& list_slot) {
  const std::int64_t delta = static_cast<std::int64_t>(fresh.size()) - (span[1] - span[0]);
  if (delta != 0)
    for (std::size_t l = 0; l < list_count; ++l) {
      auto& ranges = *lists[l];
      auto it = std::partition_point(ranges.begin(), ranges.end(), [&](const Range& r) { return r.first < span[1]; });
      for (; it != ranges.end(); ++it) it->first = static_cast<std::uint32_t>(it->first + delta);
    }
  std::uint32_t start = span[0];
  for (std::size_t j = 0; j < old_runs.size(); ++j) {
    Range& range = (*lists[list_slot[static_cast<std::size_t>(old_runs[j].kind.list)]])[old_runs[j].range];
    range.count = range.count - old_runs[j].count + new_runs[j].count;
    if (range.first >= span[0]) range.first = start;  // opened by this batch
    start += new_runs[j].count;
  }
  const auto at = staged.begin() + span[0];
  const std::size_t old_count = span[1] - span[0];
  const std::size_t common = std::min(old_count, fresh.size());
  std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
  if (fresh.size() > old_count)
    staged.insert(at + static_cast<std::ptrdiff_t>(common), fresh.begin() + static_cast<std::ptrdiff_t>(common), fresh.end());
  else if (fresh.size() < old_count)
    staged.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(old_count));
  return delta;
}

/// Sends the changed spans of a staged list: each patched batch's own when
/// counts held, everything from the first one whose count changed.
template <class Instance>
void upload_spans(gpu::Device& device, GrowableBuffer& buffer, const std::vector<Instance>& staged,
                  const std::vector<std::pair<std::array<std::uint32_t, 2>, bool>>& spans) {
  for (const auto& [span, moved] : spans) {
    const std::uint32_t end = moved ? static_cast<std::uint32_t>(staged.size()) : span[1];
    if (end > span[0])
      buffer.write_at(device, span[0],
                      {reinterpret_cast<const std::uint8_t*>(staged.data() + span[0]), (end - span[0]) * sizeof(Instance)});
    if (moved) return;
  }
}

}  // namespace

bool patch_render_plan(Renderer& r, const std::vector<std::uint32_t>& rebuilt) {
  RenderPlan& plan = r.plan;
  if (plan.empty()) return false;
  const float w = static_cast<float>(std::max(r.presentation.configuration.width, 1u));
  const float h = static_cast<float>(std::max(r.presentation.configuration.height, 1u));
  const auto& batches = r.batches.batches();
  const std::uint64_t uvs = r.glyphs->uv_generation();

  std::vector<Patch> patches(rebuilt.size());
  for (std::size_t i = 0; i < rebuilt.size(); ++i) {
    Patch& p = patches[i];
    p.batch = rebuilt[i];
    if (p.batch >= batches.size()) return false;
    // Batches are drawn in their own order unless layers or paint orders say otherwise.
    if (p.batch < plan.drawn.size() && plan.drawn[p.batch].batch == p.batch) {
      p.drawn = p.batch;
    } else {
      const auto it = std::find_if(plan.drawn.begin(), plan.drawn.end(),
                                   [&](const PlanBatch& d) { return d.batch == p.batch; });
      if (it == plan.drawn.end()) return false;
      p.drawn = static_cast<std::size_t>(it - plan.drawn.begin());
    }
    if (!place_again(r, p, w, h)) return false;
  }
  // A glyph placed above may have grown a page (every glyph's v coordinates
  // move), and a kept batch's glyphs may no longer cover its view: those
  // are made again by a full build.
  if (r.glyphs->uv_generation() != uvs) return false;
  for (const SceneBatch& b : batches)
    if (!b.text_runs.empty() && !plan_parts::text_instances_current(r, b)) return false;
  std::int64_t shape_total = static_cast<std::int64_t>(r.staging.rounded_rects.size());
  std::int64_t glyph_total = static_cast<std::int64_t>(r.staging.glyphs.size());
  for (const Patch& p : patches) {
    shape_total += static_cast<std::int64_t>(p.shape_instances.size()) - (p.shapes[1] - p.shapes[0]);
    glyph_total += static_cast<std::int64_t>(p.cache ? p.cache->instances.size() : 0) - (p.glyphs[1] - p.glyphs[0]);
  }
  if (static_cast<std::uint64_t>(shape_total) > r.buffers.rounded_rect_instances.capacity() ||
      static_cast<std::uint64_t>(glyph_total) > r.buffers.glyph_instances.capacity())
    return false;

  // Spliced from the last drawn to the first: a splice moves only what lies after it.
  std::sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) { return a.drawn > b.drawn; });
  std::array<std::vector<RectRange>*, kRectLists.size()> rect_lists{};
  std::array<int, 11> rect_slot{};
  for (std::size_t l = 0; l < kRectLists.size(); ++l) {
    rect_lists[l] = &plan.rects[static_cast<std::size_t>(kRectLists[l])];
    rect_slot[static_cast<std::size_t>(kRectLists[l])] = static_cast<int>(l);
  }
  std::vector<GlyphRange>* glyph_list = &plan.glyphs;
  std::array<int, 11> glyph_slot{};
  std::vector<std::pair<std::array<std::uint32_t, 2>, bool>> shape_spans, glyph_spans;
  for (const Patch& p : patches) {
    const SceneBatch& b = batches[p.batch];
    const std::int64_t shapes_moved =
        splice(rect_lists.data(), rect_lists.size(), r.staging.rounded_rects, p.shapes,
               std::span<const RoundedRectInstance>(p.shape_instances), p.old_shapes, p.new_shapes, rect_slot);
    static const std::vector<GlyphInstance> kNone;
    const std::vector<GlyphInstance>& glyphs = p.cache ? p.cache->instances : kNone;
    const std::int64_t glyphs_moved = splice(&glyph_list, 1, r.staging.glyphs, p.glyphs,
                                             std::span<const GlyphInstance>(glyphs), p.old_glyphs, p.new_glyphs, glyph_slot);
    for (std::size_t m = p.drawn + 1; m < plan.drawn.size(); ++m) {
      PlanBatch& later = plan.drawn[m];
      for (auto& edge : later.shapes) edge = static_cast<std::uint32_t>(edge + shapes_moved);
      for (auto& edge : later.glyphs) edge = static_cast<std::uint32_t>(edge + glyphs_moved);
    }
    PlanBatch& entry = plan.drawn[p.drawn];
    entry.bounds = p.bounds;
    entry.shapes[1] = static_cast<std::uint32_t>(entry.shapes[0] + p.shape_instances.size());
    entry.glyphs[1] = static_cast<std::uint32_t>(entry.glyphs[0] + glyphs.size());
    if (p.mesh) {
      MeshDraw& mesh = plan.meshes[*p.mesh];
      bool square = true;
      for (const SceneVertex& v : b.vertices) square = square && square_corners(v.clip_radius);
      mesh.vertex_bytes = b.vertices.size() * sizeof(SceneVertex);
      mesh.index_bytes = b.indices.size() * 2;
      mesh.index_count = b.index_count;
      mesh.square = static_cast<std::uint8_t>(square);
    }
    if (p.cache)
      for (const GlyphKey& key : p.cache->keys) r.glyphs->touch(key);
    shape_spans.push_back({{}, shapes_moved != 0});
    glyph_spans.push_back({{}, glyphs_moved != 0});
  }
  // The spans where the splices left them, first to last.
  for (std::size_t i = 0; i < patches.size(); ++i) {
    shape_spans[i].first = plan.drawn[patches[i].drawn].shapes;
    glyph_spans[i].first = plan.drawn[patches[i].drawn].glyphs;
  }
  std::reverse(shape_spans.begin(), shape_spans.end());
  std::reverse(glyph_spans.begin(), glyph_spans.end());
  upload_spans(*r.device, r.buffers.rounded_rect_instances, r.staging.rounded_rects, shape_spans);
  upload_spans(*r.device, r.buffers.glyph_instances, r.staging.glyphs, glyph_spans);
  // As a kept plan does: shared textures are resolved again in case they moved.
  if (!r.shared_texture_images.empty())
    r.images->upload(r.shared_texture_images, r.batches.image_epoch(), r.textures.get(), r.context.context_id, nullptr);
  r.plan_stale = false;
  return true;
}

}  // namespace qim::vantrel_renderer
