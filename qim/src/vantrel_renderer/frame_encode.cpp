#include "vantrel_renderer/frame_encode.h"

#include <algorithm>
#include <limits>

#include "base/fatal.h"
#include "vantrel_renderer/checked_index.h"
#include "vantrel_renderer/render_plan.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/saturating.h"

namespace qim::vantrel_renderer {

EncodeStats& EncodeStats::operator+=(const EncodeStats& o) {
  mesh_draws += o.mesh_draws;
  solid_rect_draws += o.solid_rect_draws;
  rounded_rect_draws += o.rounded_rect_draws;
  image_draws += o.image_draws;
  text_draws += o.text_draws;
  pipeline_changes += o.pipeline_changes;
  scissor_changes += o.scissor_changes;
  bind_group_changes += o.bind_group_changes;
  vertex_buffer_changes += o.vertex_buffer_changes;
  index_buffer_changes += o.index_buffer_changes;
  return *this;
}

namespace {

enum class Bound { Unknown, RoundedRects, Glyphs, Images, FilteredImages, Mesh };

struct TextureBinding {
  int source = -1;  // -1 none, 0 own texture, 1 page
  std::uint64_t key = 0;
  std::uint8_t mask = 0;
  bool operator==(const TextureBinding&) const = default;
};

/// One render pass over a plan's steps: what the pass has bound so far, so
/// that each draw changes only what differs from the draw before it.
class PassEncoder {
 public:
  PassEncoder(Renderer& r, gpu::RenderPass& pass, const RenderPlan& plan, std::optional<PixelBox> limit,
              const DrawCulling* culling, std::optional<PassCover> cover)
      : r(r),
        pass(pass),
        plan(plan),
        limit(limit),
        culling(culling),
        cover(cover),
        batches(r.batches.batches()),
        stride(r.transforms->stride()) {}

  /// Steps [from, to) of the plan.
  void encode_steps(std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t s = from; s < to; ++s) {
      // Under the covering rectangle nothing encoded before it shows.
      if (cover && !covered) {
        if (s != cover->step) continue;
        covered = true;
      }
      if (limit && culling->steps[s].intersected(*limit).empty()) continue;
      const PlanStep& step = checked_at(plan.steps, s);
      switch (step.kind) {
        case kMesh: {
          const MeshDraw& m = checked_at(plan.meshes, step.index);
          const SceneBatch& b = checked_at(batches, m.batch);
          draw_mesh(mesh_code(m), m.scissor, m.batch, b.vertex_buffer, 0, b.index_buffer, 0, m.index_count);
          break;
        }
        case kShadowRects: case kPlainRectsSlot0: case kPlainRectsSlot12: case kGeneralRects:
        case kPlainRectsSlot4: case kPlainRectsSlot5: case kDecoratedRects:
          draw_rects(s, step);
          break;
        case kImages:
          draw_images(step);
          break;
        case kGlyphs:
          draw_glyphs(s, step);
          break;
        case kUnderlines: {
          const SharedMeshDraw& m = checked_at(plan.underlines, step.index);
          draw_mesh(0, m.scissor, m.batch, r.buffers.scene_vertices.buffer(), m.vertex_offset,
                    r.buffers.scene_indices.buffer(), m.index_offset, m.index_count);
          break;
        }
        default:
          qim::fatal("render plan step of an unknown kind");
      }
    }
  }

  EncodeStats stats;

 private:
  std::uint32_t offset_of(std::uint64_t batch) const {
    const SceneBatch& b = checked_at(batches, batch);
    const std::uint64_t offset = std::uint64_t{b.transform_slot} * stride;
    if (offset > std::numeric_limits<std::uint32_t>::max())
      qim::fatal("retained transform table offset must fit the dynamic offset");
    return static_cast<std::uint32_t>(offset);
  }
  void use_pipeline(int code) {
    if (pipeline == code) return;
    // Codes are PipelineKind's numbers; a pipeline not drawn with before is made now.
    pass.set_pipeline(pipeline_of(r.pipelines, *r.device, static_cast<PipelineKind>(code)));
    ++stats.pipeline_changes;
    pipeline = code;
    bound = Bound::Unknown;
    if (!draws_images(code)) texture = {};
  }
  static bool draws_images(int code) {
    return (code >= 5 && code <= 7) || code == static_cast<int>(PipelineKind::SquareAlphaMask);
  }
  const Vec4& viewport_radius(std::uint64_t batch) const {
    const SceneBatch& b = checked_at(batches, batch);
    const auto& entries = r.transforms->entries();
    if (b.transform_slot >= entries.size()) qim::fatal("transform slot out of range");
    return entries[b.transform_slot].viewport_clip_radius;
  }
  /// An alpha mask range's program: the square one where nothing it draws
  /// rounds a corner, once that program exists. Until then the alpha mask
  /// program draws the range (with the same pixels), and the renderer is
  /// told to make the square one outside a frame.
  int alpha_mask_code(const ImageRange& range) {
    if (!range.square || !square_corners(viewport_radius(range.batch))) return 7;
    if (r.pipelines.square_alpha_mask) return static_cast<int>(PipelineKind::SquareAlphaMask);
    r.square_alpha_mask_wanted = true;
    return 7;
  }
  /// A mesh's program: the square one where neither its clips nor the
  /// viewport round a corner, once it exists. It is made after a frame that
  /// could have drawn with it; the mesh program draws the same pixels until
  /// then.
  int mesh_code(const MeshDraw& m) {
    if (!m.square || !square_corners(viewport_radius(m.batch))) return 0;
    if (r.pipelines.square_mesh) return static_cast<int>(PipelineKind::SquareMesh);
    r.square_mesh_wanted = true;
    return 0;
  }
  void use_scissor(const Scissor& s) {
    if (scissor && *scissor == s) return;
    pass.set_scissor(s.x, s.y, s.width, s.height);
    ++stats.scissor_changes;
    scissor = s;
  }
  // Meshes bind their own vertex and index buffers on every draw: each batch
  // (or shared range) has its own, so nothing carries over between them.
  void draw_mesh(int code, const Scissor& clip, std::uint64_t batch, const std::shared_ptr<gpu::Buffer>& vertices,
                 std::uint64_t vertex_offset, const std::shared_ptr<gpu::Buffer>& indices, std::uint64_t index_offset,
                 std::uint32_t index_count) {
    use_pipeline(code);
    use_scissor(clip);
    pass.set_bind_group(0, r.transforms->bind_group(), offset_of(batch));
    pass.set_vertex_buffer(vertices, vertex_offset);
    pass.set_index_buffer(indices, index_offset);
    stats.bind_group_changes++;
    stats.vertex_buffer_changes++;
    stats.index_buffer_changes++;
    bound = Bound::Mesh;
    pass.draw_indexed(index_count, 1);
    ++stats.mesh_draws;
  }
  // Instances [first, first + count) of step `s`, in one draw; in a limited
  // pass, only the runs of them whose batches reach into the area.
  std::uint64_t draw_instances(std::uint64_t s, std::uint32_t vertices, std::uint32_t first, std::uint32_t count,
                               bool glyphs) {
    std::uint64_t draws = 0;
    if (!limit) {
      pass.draw(vertices, count, 0, first);
      return std::uint64_t{1};
    }
    const std::uint64_t end = std::uint64_t{first} + count;
    std::uint64_t run_first = 0, run_end = 0;
    auto flush = [&] {
      if (run_end > run_first) {
        pass.draw(vertices, static_cast<std::uint32_t>(run_end - run_first), 0, static_cast<std::uint32_t>(run_first));
        ++draws;
      }
      run_first = run_end = 0;
    };
    const auto [e0, e1] = plan.step_drawn[s];
    for (std::uint32_t e = e0; e <= e1; ++e) {
      const auto& span = glyphs ? checked_at(plan.drawn, e).glyphs : checked_at(plan.drawn, e).shapes;
      const std::uint64_t b = std::max<std::uint64_t>(span[0], first), en = std::min<std::uint64_t>(span[1], end);
      if (b >= en) continue;
      if ((*culling->batches)[e].box.intersected(*limit).empty()) {
        flush();
        continue;
      }
      if (run_end != b) {
        flush();
        run_first = b;
      }
      run_end = en;
    }
    flush();
    return draws;
  }
  void bind_instances(Bound want, const GrowableBuffer& buffer) {
    if (bound == want) return;
    pass.set_vertex_buffer(buffer.buffer());
    ++stats.vertex_buffer_changes;
    bound = want;
  }

  void draw_rects(std::uint64_t s, const PlanStep& step) {
    const RectRange& range = checked_at(plan.rects[step.kind], step.index);
    int code = 3;
    if (step.kind == kDecoratedRects) code = 4;
    else if (step.kind == kGeneralRects) code = 3;
    else if (step.kind != kShadowRects) {
      code = range.rectangular_clip == 1 && square_corners(viewport_radius(range.batch)) ? 2 : 1;
    }
    use_pipeline(code);
    use_scissor(range.scissor);
    std::uint32_t first = range.first, count = range.count;
    if (cover && s == cover->step && cover->instance > first) {
      const std::uint32_t hidden = std::min(cover->instance - first, count);
      first += hidden;
      count -= hidden;
    }
    if (count == 0) return;
    bind_instances(Bound::RoundedRects, r.buffers.rounded_rect_instances);
    pass.set_bind_group(0, r.transforms->bind_group(), offset_of(range.batch));
    ++stats.bind_group_changes;
    const std::uint64_t draws = draw_instances(s, 4, first, count, false);
    if (step.kind == kShadowRects || step.kind == kDecoratedRects) stats.rounded_rect_draws += draws;
    else stats.solid_rect_draws += draws;
  }

  void draw_images(const PlanStep& step) {
    const ImageRange& range = checked_at(plan.images, step.index);
    std::shared_ptr<gpu::BindGroup> group;
    if (range.source == ImageSourceKind::Page) {
      if (range.texture_key >= r.images->pages().size()) qim::fatal("image texture page should contain active scene image");
      group = r.images->pages()[range.texture_key].bind_group;
    } else {
      const GpuImageEntry* entry = r.images->cached(range.texture_key);
      if (!entry) return;  // evicted own texture: nothing to draw
      group = entry->bind_group;
    }
    use_pipeline(range.alpha_mask ? alpha_mask_code(range) : range.filtered ? 6 : 5);
    use_scissor(range.scissor);
    const TextureBinding want{static_cast<int>(range.source), range.texture_key, range.alpha_mask};
    if (!(texture == want)) {
      pass.set_bind_group(0, group);
      ++stats.bind_group_changes;
      texture = want;
    }
    pass.set_bind_group(1, r.transforms->bind_group(), offset_of(range.batch));
    ++stats.bind_group_changes;
    if (range.filtered) bind_instances(Bound::FilteredImages, r.buffers.filtered_image_instances);
    else bind_instances(Bound::Images, r.buffers.image_instances);
    pass.draw(6, range.count, 0, range.first);
    ++stats.image_draws;
  }

  void draw_glyphs(std::uint64_t s, const PlanStep& step) {
    const GlyphRange& range = checked_at(plan.glyphs, step.index);
    const auto& pages = range.colour_page ? r.glyphs->colour_pages() : r.glyphs->alpha_pages();
    if (range.page >= pages.size()) qim::fatal("glyph command should reference a live atlas page");
    use_pipeline(range.alpha ? 9 : 8);
    use_scissor(range.scissor);
    pass.set_bind_group(0, pages[range.page].bind_group);
    pass.set_bind_group(1, r.transforms->bind_group(), offset_of(range.batch));
    stats.bind_group_changes += 2;
    bind_instances(Bound::Glyphs, r.buffers.glyph_instances);
    texture = {};
    stats.text_draws += draw_instances(s, 6, range.first, range.count, true);
  }

  Renderer& r;
  gpu::RenderPass& pass;
  const RenderPlan& plan;
  const std::optional<PixelBox> limit;
  const DrawCulling* const culling;
  const std::optional<PassCover> cover;
  bool covered = false;  // the covering rectangle's step is reached
  const std::vector<SceneBatch>& batches;
  const std::uint32_t stride;
  int pipeline = -1;
  std::optional<Scissor> scissor;
  Bound bound = Bound::Unknown;
  TextureBinding texture;
};

}  // namespace

namespace {

/// Where batch `e`'s paint starts: its mesh step, or its first instance in
/// the rectangle step that draws its shapes (that draws its first shape,
/// where `first_shape` covers alone).
std::optional<PassCover> paint_start(const RenderPlan& plan, std::size_t e, bool first_shape) {
  const auto [begin, whole_end] = plan.drawn[e].shapes;
  const std::uint64_t end = first_shape && whole_end > begin ? std::uint64_t{begin} + 1 : whole_end;
  for (std::uint64_t s = 0; s < plan.steps.size(); ++s) {
    const PlanStep& step = plan.steps[s];
    if (e < plan.step_drawn[s].first || e > plan.step_drawn[s].second) continue;
    if (step.kind == kMesh) return PassCover{s, 0, {}};
    const bool rects = step.kind >= kShadowRects && step.kind <= kDecoratedRects && step.kind != kUnderlines;
    if (!rects || end <= begin) continue;
    const RectRange& range = checked_at(plan.rects[step.kind], step.index);
    if (begin >= range.first && end <= std::uint64_t{range.first} + range.count) return PassCover{s, begin, {}};
  }
  return std::nullopt;
}

/// Beyond this many covering parts, the search stops: each is checked
/// against all the others.
constexpr std::size_t kMaxCoverParts = 24;

}  // namespace

std::optional<PassCover> pass_cover(const RenderPlan& plan, const std::vector<DrawnBatch>& drawn, const PixelBox& area,
                                    bool whole_only) {
  if (area.empty() || drawn.size() != plan.drawn.size() || plan.step_drawn.size() != plan.steps.size())
    return std::nullopt;
  std::vector<std::array<std::int32_t, 4>> parts;
  PixelBox hull;
  std::optional<PassCover> start, best, whole;
  for (std::size_t e = drawn.size(); e-- > 0 && parts.size() < kMaxCoverParts;) {
    const PixelBox part = drawn[e].cover.intersected(area);
    if (part.empty()) continue;
    const bool all = part == area;
    if (whole_only && !all) continue;
    const std::optional<PassCover> at = paint_start(plan, e, drawn[e].cover_by_first_shape);
    if (!at) {
      if (all) break;  // nothing under it shows, and it cannot start the pass
      continue;
    }
    if (all) {
      whole = PassCover{at->step, at->instance, area};
      break;
    }
    // One rectangle under a union that covers most of the area already is
    // the background under it (the page under a grid's cells): starting
    // there would draw it again where the union hides it.
    if (drawn[e].opaque && best && best->box.area() * 2 >= area.area()) break;
    if (!start || std::pair(at->step, at->instance) < std::pair(start->step, start->instance)) start = at;
    parts.push_back({part.x0, part.y0, part.x1, part.y1});
    hull = hull.united(part);
    if ((!best || hull.area() > best->box.area()) && rectangles_cover(parts, {hull.x0, hull.y0, hull.x1, hull.y1}))
      best = PassCover{start->step, start->instance, hull};
    if (best && best->box == area) return best;
  }
  if (best && best->box.area() * 2 >= area.area()) return best;
  return whole;
}

EncodeStats encode_frame_pass(Renderer& r, gpu::CommandEncoder& encoder, const std::shared_ptr<gpu::TextureView>& target,
                              const RenderPlan& plan, std::uint64_t first_step, std::uint64_t end_step,
                              std::optional<std::array<double, 4>> clear, std::optional<gpu::PixelArea> area,
                              const DrawCulling* culling, std::optional<PassCover> cover) {
  if (end_step > plan.steps.size()) qim::fatal("render plan step range out of range");
  if (culling && (culling->steps.size() != plan.steps.size() || plan.step_drawn.size() != plan.steps.size() ||
                  !culling->batches || culling->batches->size() != plan.drawn.size()))
    qim::fatal("draw culling should describe the render plan's steps and batches");
  const std::optional<PixelBox> limit =
      area && culling ? std::optional(PixelBox{static_cast<std::int32_t>(area->x), static_cast<std::int32_t>(area->y),
                                                  static_cast<std::int32_t>(area->x + area->width),
                                                  static_cast<std::int32_t>(area->y + area->height)})
                         : std::nullopt;
  if (cover && (cover->step < first_step || cover->step >= end_step)) cover.reset();
  if (cover) clear.reset();  // every pixel of the area is painted over
  auto pass = encoder.begin_render_pass({"qim frame render pass", target, clear, area});
  PassEncoder encode(r, pass, plan, limit, culling, cover);
  for (const PlanSpan& span : plan.spans) {
    const std::uint64_t from = std::max(span.first_step, first_step);
    const std::uint64_t to = std::min(sat_add(span.first_step, span.step_count), end_step);
    encode.encode_steps(from, to);
  }
  pass.end();
  return encode.stats;
}

}  // namespace qim::vantrel_renderer
