#include "vantrel_renderer/drawn_batches.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/fatal.h"
#include "vantrel_renderer/change_signature.h"
#include "vantrel_renderer/checked_index.h"
#include "vantrel_renderer/renderer.h"

namespace qim::vantrel_renderer {

/// The rectangle, in NDC, that a batch's opaque cells make together, with
/// the clip they share.
struct QuadsHull {
  std::array<float, 4> ndc{};
  Vec4 clip_rect{}, clip_radius{};
};

/// One part of a batch as its build gives it, before its transform entry
/// and the target place it (see place_pieces).
struct PieceSource {
  enum class Kind : std::uint8_t {
    Ndc,       // `v` an NDC box, placed by the entry's move
    Triangles, // the same, for its triangles: past kMaxPieces placed parts none is known
    Fill,      // `v` a shape's own fill rectangle in pixels, `offset` its build's
  };
  Kind kind = Kind::Ndc;
  bool plain = false;
  std::int32_t edge = 0;
  std::array<float, 4> v{};
  Vec2 offset{};
};

/// What frame damage reads of a batch's build alone, whatever entry,
/// scissor and target it is drawn with: read once for each build.
struct DrawnBuild {
  std::uint64_t content = 0;  // what the build draws (see drawn_batch)
  std::optional<QuadsHull> quads_hull;
  /// Its parts in order; unknown when the build draws anything else than
  /// parts, or too many.
  bool pieces_known = false;
  std::vector<PieceSource> pieces;
  /// Cut by a rectangle of its own (ContentClipKind::Rect): its centre and size in NDC.
  std::optional<std::pair<Vec2, Vec2>> content_rect;
};

namespace {

using FloatBox = std::array<float, 4>;  // left, top, right, bottom in pixels

std::int32_t to_px(float v) { return static_cast<std::int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); }

/// Pixel box of an NDC box on a W × H target, one pixel wider on every side
/// for edge ramps and rounding.
PixelBox pixel_box(const std::array<float, 4>& ndc, Vec2 translation, float W, float H) {
  if (!(ndc[0] <= ndc[2] && ndc[1] <= ndc[3])) return {};
  const float left = (ndc[0] + translation[0] + 1) * 0.5f * W, right = (ndc[2] + translation[0] + 1) * 0.5f * W;
  const float top = (1 - (ndc[3] + translation[1])) * 0.5f * H, bottom = (1 - (ndc[1] + translation[1])) * 0.5f * H;
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
    return {0, 0, static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)};
  return {to_px(std::floor(left)) - 1, to_px(std::floor(top)) - 1, to_px(std::ceil(right)) + 1,
          to_px(std::ceil(bottom)) + 1};
}

/// The whole pixels at least `margin` inside a box of pixel edges.
PixelBox inside(const FloatBox& b, float margin) {
  if (!std::all_of(b.begin(), b.end(), [](float v) { return std::isfinite(v); })) return {};
  return {to_px(std::ceil(b[0] + margin)), to_px(std::ceil(b[1] + margin)), to_px(std::floor(b[2] - margin)),
          to_px(std::floor(b[3] - margin))};
}

FloatBox ndc_pixels(Vec2 centre, Vec2 size, float W, float H) {
  return {(centre[0] - size[0] / 2 + 1) * 0.5f * W, (1 - (centre[1] + size[1] / 2)) * 0.5f * H,
          (centre[0] + size[0] / 2 + 1) * 0.5f * W, (1 - (centre[1] - size[1] / 2)) * 0.5f * H};
}

FloatBox moved(FloatBox b, Vec2 by) { return {b[0] + by[0], b[1] + by[1], b[2] + by[0], b[3] + by[1]}; }

/// Where the transform entry's clip and bounds let draws through at full strength.
PixelBox full_strength_clip(const MeshTransform& e, const PixelBox& scissor) {
  const Vec4& r = e.viewport_clip_radius;
  const float corner = std::max({r[0], r[1], r[2], r[3], 0.0f});
  return scissor.intersected(inside(e.viewport_bounds, 0.0f)).intersected(inside(e.viewport_clip_rect, 2.0f + corner));
}

/// Where plain filled shape `s` of batch `b` paints its fill alone, at full
/// strength: inside its edges' ramp and border and, where its corners are
/// rounded, clear of them across one direction, the one that keeps more (a
/// field's rounded box keeps its whole height between the corners' columns).
PixelBox fill_area(const SceneBatch& b, const ShapeDraw& s, const MeshTransform& e, const PixelBox& clip, float W,
                   float H) {
  const bool shadow = s.shadow_sigma_spread[0] > 0 && s.shadow_color[3] > 0;
  if (s.route != 0 || s.paint_slot != 0 || shadow) return {};
  const Vec2 off = b.build_offset;
  const Vec2 to = e.geometry_translation_pixels;
  const FloatBox quad = moved(ndc_pixels({s.centre[0] + off[0], s.centre[1] + off[1]}, s.size, W, H), to);
  const bool finite = std::all_of(s.pixel_rect.begin(), s.pixel_rect.end(), [](float v) { return std::isfinite(v); });
  const FloatBox rect =
      finite ? moved(s.pixel_rect, {(off[0] + 1) * 0.5f * W + to[0], (1 - off[1]) * 0.5f * H + to[1]}) : quad;
  const float margin = 2.0f + std::max(s.border_width, 0.0f);
  // Both boxes bound the shape: whole pixels inside the one are inside both.
  const FloatBox shape{std::max(quad[0], rect[0]), std::max(quad[1], rect[1]), std::min(quad[2], rect[2]),
                       std::min(quad[3], rect[3])};
  auto band = [&](float dx, float dy) {
    return inside(FloatBox{shape[0] + dx, shape[1] + dy, shape[2] - dx, shape[3] - dy}, margin).intersected(clip);
  };
  // Past a corner's radius along one side, the edge it rounds is straight:
  // the margin alone then keeps clear of its ramp and border. Of the band
  // between the corners' columns and the one between their rows, the one
  // along the longer side keeps more.
  const float corner = std::max({s.radius[0], s.radius[1], s.radius[2], s.radius[3], 0.0f});
  const float beyond = std::max(corner - margin, 0.0f);
  PixelBox area = shape[2] - shape[0] >= shape[3] - shape[1] ? band(beyond, 0) : band(0, beyond);
  const ContentClip& c = b.content_clip;
  if (c.kind == ContentClipKind::Rect)
    area = area.intersected(inside(moved(ndc_pixels(c.centre, c.size, W, H), e.clip_translation_pixels), 2.0f));
  else if (c.kind != ContentClipKind::None)
    return {};
  return area.empty() ? PixelBox{} : area;
}

/// Where a batch of one plain filled rectangle paints its fill alone.
PixelBox uniform_area(const SceneBatch& b, const MeshTransform& e, const PixelBox& clip, float W, float H) {
  if (b.index_count != 0 || (b.images && !b.images->empty()) || !b.text_runs.empty() || !b.rounded_rects ||
      b.rounded_rects->size() != 1 || !square_corners(b.rounded_rects->front().radius))
    return {};
  return fill_area(b, b.rounded_rects->front(), e, clip, W, H);
}

/// Where the batch's first shape, under everything else it draws (a field's
/// box under its text, a card under its rows), paints opaquely.
PixelBox first_fill_cover(const SceneBatch& b, const MeshTransform& e, const PixelBox& clip, float W, float H) {
  if (!b.rounded_rects || b.rounded_rects->empty()) return {};
  const ShapeDraw& s = b.rounded_rects->front();
  if (!(s.fill[3] * b.opacity >= 1.0f)) return {};
  return fill_area(b, s, e, clip, W, H);
}

/// Beyond this many parts a batch is taken as one box: listing them would
/// cost more each frame than the pixels it could spare.
constexpr std::size_t kMaxPieces = 64;

/// The NDC box of the vertices of indices [first, first + count).
inline std::array<float, 4> triangles_box(const SceneBatch& b, std::size_t first, std::size_t count) {
  std::array<float, 4> ndc{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (std::size_t k = first; k < first + count; ++k) {
    const Vec2& v = b.vertices[b.indices[k]].position;
    ndc = {std::min(ndc[0], v[0]), std::min(ndc[1], v[1]), std::max(ndc[2], v[0]), std::max(ndc[3], v[1])};
  }
  return ndc;
}

/// Whether the two triangles from index `t` are the halves of one
/// axis-aligned rectangle of one colour and clip. The indices must be valid.
inline bool plain_quad(const SceneBatch& b, std::size_t t) {
  if (t + 6 > b.index_count) return false;
  const std::array<float, 4> box = triangles_box(b, t, 6);
  // The corner (0..3) of `box` a vertex sits on, or -1.
  auto corner = [&](std::uint16_t index) {
    const Vec2& v = b.vertices[index].position;
    const int x = v[0] == box[0] ? 0 : v[0] == box[2] ? 1 : -1, y = v[1] == box[1] ? 0 : v[1] == box[3] ? 2 : -1;
    return x < 0 || y < 0 ? -1 : x + y;
  };
  int missing[2] = {6, 6};
  const SceneVertex& first = b.vertices[b.indices[t]];
  for (int half = 0; half < 2; ++half) {
    int seen = 0;
    for (std::size_t k = t + 3 * half; k < t + 3 * half + 3; ++k) {
      const SceneVertex& v = b.vertices[b.indices[k]];
      const int c = corner(b.indices[k]);
      if (c < 0 || v.color != first.color || v.clip_rect != first.clip_rect || v.clip_radius != first.clip_radius)
        return false;
      seen |= 1 << c;
    }
    if (std::popcount(static_cast<unsigned>(seen)) != 3) return false;
    missing[half] = std::countr_zero(static_cast<unsigned>(~seen & 15));
  }
  return missing[0] + missing[1] == 3;  // opposite corners: the two halves of one diagonal
}

/// The rectangle, in NDC, that a batch of opaque axis-aligned rectangles
/// alone (a row of cells in their colours) makes together, where every part
/// of it lies inside one of them as the vertices give it: neighbours meeting
/// at an edge name it by the same value, which rasterises without a gap.
/// None when they make none. It depends on the vertices alone.
std::optional<QuadsHull> quads_hull(const SceneBatch& b) {
  if (b.index_count == 0 || b.index_count % 6 != 0 || b.index_count > b.indices.size() ||
      b.index_count / 6 > kMaxPieces || (b.images && !b.images->empty()) || !b.text_runs.empty() ||
      (b.rounded_rects && !b.rounded_rects->empty()) ||
      (b.content_clip.kind != ContentClipKind::None && b.content_clip.kind != ContentClipKind::Rect))
    return std::nullopt;
  for (std::size_t k = 0; k < b.index_count; ++k)
    if (b.indices[k] >= b.vertices.size()) return std::nullopt;
  const SceneVertex& first = b.vertices[b.indices[0]];
  std::vector<std::array<float, 4>> quads;
  std::array<float, 4> hull{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (std::size_t t = 0; t < b.index_count; t += 6) {
    const SceneVertex& v = b.vertices[b.indices[t]];
    if (!plain_quad(b, t) || !(v.color[3] >= 1.0f) || v.clip_rect != first.clip_rect ||
        v.clip_radius != first.clip_radius)
      return std::nullopt;
    const std::array<float, 4> q = triangles_box(b, t, 6);
    if (!std::all_of(q.begin(), q.end(), [](float f) { return std::isfinite(f); })) return std::nullopt;
    quads.push_back(q);
    hull = {std::min(hull[0], q[0]), std::min(hull[1], q[1]), std::max(hull[2], q[2]), std::max(hull[3], q[3])};
  }
  if (!rectangles_cover(quads, hull)) return std::nullopt;
  return QuadsHull{hull, first.clip_rect, first.clip_radius};
}

/// Where the hull's batch paints every pixel at full strength: a pixel at
/// its sides is taken only when its centre lies clearly inside.
PixelBox quads_cover(const QuadsHull& hull, const MeshTransform& e, const PixelBox& clip, float W, float H) {
  constexpr float kClear = 1.0e-3f;
  const Vec2 to = e.translation_ndc;
  const auto& q = hull.ndc;
  const FloatBox px{(q[0] + to[0] + 1) * 0.5f * W, (1 - (q[3] + to[1])) * 0.5f * H, (q[2] + to[0] + 1) * 0.5f * W,
                    (1 - (q[1] + to[1])) * 0.5f * H};
  if (!std::all_of(px.begin(), px.end(), [](float f) { return std::isfinite(f) && std::abs(f) < 1.0e6f; })) return {};
  const PixelBox box{to_px(std::ceil(px[0] - 0.5f + kClear)), to_px(std::ceil(px[1] - 0.5f + kClear)),
                     to_px(std::ceil(px[2] - 0.5f - kClear)), to_px(std::ceil(px[3] - 0.5f - kClear))};
  const Vec4& c = hull.clip_rect;
  const Vec4& r = hull.clip_radius;
  const float corner = std::max({r[0], r[1], r[2], r[3], 0.0f});
  const PixelBox out =
      box.intersected(clip).intersected(inside(moved({c[0], c[1], c[2], c[3]}, e.clip_translation_pixels), 2.0f + corner));
  return out.empty() ? PixelBox{} : out;
}

/// A batch of plain shapes alone (fills, borders, hairlines, shadows; no
/// paint read from elsewhere), few enough to read each frame.
bool shapes_only(const SceneBatch& b) {
  if (!b.text_runs.empty() || (b.images && !b.images->empty()) || !b.vertices.empty() || b.index_count != 0)
    return false;
  if (!b.rounded_rects) return true;
  return b.rounded_rects->size() <= kMaxPieces &&
         std::all_of(b.rounded_rects->begin(), b.rounded_rects->end(),
                     [](const ShapeDraw& s) { return s.paint_slot <= 1; });
}

/// What a batch of shapes alone draws, from the shapes themselves: a batch
/// built again with the same shapes (its widget painted again) draws the
/// same pixels, though it is a new build.
std::uint64_t shapes_content(const SceneBatch& b) {
  SignatureBuilder sig;
  sig.u64(0x5348415045ull).f32(b.build_offset[0]).f32(b.build_offset[1]).f32(b.opacity).u32(b.flag);
  const ContentClip& c = b.content_clip;
  sig.u32(static_cast<std::uint32_t>(c.kind));
  for (const Vec2* v : {&c.rounded_centre, &c.rounded_size, &c.centre, &c.size}) sig.f32((*v)[0]).f32((*v)[1]);
  for (float f : c.radii) sig.f32(f);
  if (b.rounded_rects)
    for (const ShapeDraw& s : *b.rounded_rects) {
      for (const Vec2* v : {&s.centre, &s.size, &s.shadow_sigma_spread}) sig.f32((*v)[0]).f32((*v)[1]);
      for (const Vec4* v : {&s.pixel_rect, &s.radius, &s.fill, &s.border, &s.border_side_mask, &s.shadow_color,
                            &s.shadow_side_mask})
        for (float f : *v) sig.f32(f);
      sig.f32(s.border_width).u32(s.paint_slot).u32(s.route);
    }
  return sig.finish();
}

/// The parts a build draws (see DrawnPiece): its shapes and text, each in
/// its box; unknown when it draws anything else, or too many parts.
void read_piece_sources(const SceneBatch& b, DrawnBuild& out) {
  if ((b.images && !b.images->empty()) ||
      (b.content_clip.kind != ContentClipKind::None && b.content_clip.kind != ContentClipKind::Rect))
    return;
  const std::size_t shapes = b.rounded_rects ? b.rounded_rects->size() : 0;
  if (2 * shapes + (b.text_runs.empty() ? 0 : 1) + 2 > kMaxPieces) return;
  for (const BatchTextRun& run : b.text_runs)
    for (const auto& span : run.spans)
      if (span.decorated) return;  // underlines are drawn apart from the glyphs' box
  std::vector<PieceSource>& pieces = out.pieces;
  const Vec2 off = b.build_offset;
  if (b.rounded_rects)
    for (const ShapeDraw& s : *b.rounded_rects) {
      const std::array<float, 4> ndc{s.centre[0] + off[0] - s.size[0] / 2, s.centre[1] + off[1] - s.size[1] / 2,
                                     s.centre[0] + off[0] + s.size[0] / 2, s.centre[1] + off[1] + s.size[1] / 2};
      const bool shadow = s.shadow_sigma_spread[0] > 0 && s.shadow_color[3] > 0;
      const bool plain = !shadow && s.route == 0 && (s.paint_slot == 0 || s.paint_slot == 1);
      const float corner = std::max({s.radius[0], s.radius[1], s.radius[2], s.radius[3], 0.0f});
      const float edge = 2.0f + corner + std::max(s.border_width, 0.0f);
      if (!std::isfinite(edge) || edge > 1.0e4f) return;
      const auto margin = static_cast<std::int32_t>(std::ceil(edge));
      pieces.push_back({PieceSource::Kind::Ndc, plain, margin, ndc, {}});
      // A fill rectangle of its own inside the quad has sides of its own.
      if (plain && s.paint_slot == 0 &&
          std::all_of(s.pixel_rect.begin(), s.pixel_rect.end(), [](float v) { return std::isfinite(v); }))
        pieces.push_back({PieceSource::Kind::Fill, true, margin, s.pixel_rect, off});
    }
  // Triangles, each in its box; two that make one rectangle of one colour
  // (the halves of an axis-aligned quad) are a plain part.
  if (b.index_count != 0) {
    if (b.index_count > b.indices.size() || b.index_count % 3 != 0) return;
    for (std::size_t k = 0; k < b.index_count; ++k)
      if (b.indices[k] >= b.vertices.size()) return;
    for (std::size_t t = 0; t < b.index_count;) {
      const bool plain = plain_quad(b, t);
      const std::size_t count = plain ? 6 : 3;
      pieces.push_back({PieceSource::Kind::Triangles, plain, 2, triangles_box(b, t, count), {}});
      t += count;
    }
  }
  if (!b.text_runs.empty()) {
    if (!b.plan_cache) return;
    const auto& t = b.plan_cache->bounds;
    if (t[0] <= t[2] && t[1] <= t[3]) pieces.push_back({PieceSource::Kind::Ndc, false, 0, t, {}});
  }
  if (b.content_clip.kind == ContentClipKind::Rect)
    out.content_rect = std::pair{b.content_clip.centre, b.content_clip.size};
  out.pieces_known = true;
}

/// The build's parts placed by its transform entry on a W × H target, in
/// `scissor`; empty when not known. A part outside `clip` adds the clip's
/// edges.
std::vector<DrawnPiece> place_pieces(const DrawnBuild& build, const MeshTransform& e, const PixelBox& scissor,
                                     const PixelBox& clip, float W, float H) {
  if (!build.pieces_known) return {};
  std::vector<DrawnPiece> out;
  out.reserve(build.pieces.size() + (build.content_rect ? 1 : 0) + 2);
  bool outside_clip = false;
  auto add = [&](PixelBox box, std::int32_t edge, bool plain) {
    box = box.intersected(scissor);
    if (box.empty()) return;
    outside_clip = outside_clip || !clip.contains(box);
    out.push_back({box, edge, plain});
  };
  for (const PieceSource& source : build.pieces) {
    switch (source.kind) {
      case PieceSource::Kind::Triangles:
        if (out.size() + 2 >= kMaxPieces) return {};
        [[fallthrough]];
      case PieceSource::Kind::Ndc: add(pixel_box(source.v, e.translation_ndc, W, H), source.edge, source.plain); break;
      case PieceSource::Kind::Fill: {
        const Vec2 to = e.geometry_translation_pixels;
        const Vec2 off = source.offset;
        const FloatBox r = moved(source.v, {(off[0] + 1) * 0.5f * W + to[0], (1 - off[1]) * 0.5f * H + to[1]});
        add({to_px(std::floor(r[0])) - 1, to_px(std::floor(r[1])) - 1, to_px(std::ceil(r[2])) + 1,
             to_px(std::ceil(r[3])) + 1},
            source.edge, true);
        break;
      }
    }
  }
  // Cut by a rectangle of its own: its sides too.
  if (build.content_rect) {
    const auto& [centre, size] = *build.content_rect;
    const FloatBox f = moved(ndc_pixels(centre, size, W, H), e.clip_translation_pixels);
    if (!std::all_of(f.begin(), f.end(), [](float v) { return std::isfinite(v) && std::abs(v) < 1.0e6f; })) return {};
    out.push_back({{to_px(std::floor(f[0])) - 1, to_px(std::floor(f[1])) - 1, to_px(std::ceil(f[2])) + 1,
                    to_px(std::ceil(f[3])) + 1},
                   4, true});
  }
  // Seen through a clip whose edges cross the parts: those edges too.
  if (outside_clip) {
    const Vec4& r = e.viewport_clip_radius;
    const float corner = std::max({r[0], r[1], r[2], r[3], 0.0f});
    for (const auto& [edges, margin] : {std::pair{&e.viewport_clip_rect, 3.0f + corner}, std::pair{&e.viewport_bounds, 1.0f}}) {
      const FloatBox f{(*edges)[0], (*edges)[1], (*edges)[2], (*edges)[3]};
      if (!std::all_of(f.begin(), f.end(), [](float v) { return std::isfinite(v) && std::abs(v) < 1.0e6f; })) continue;
      const std::int32_t m = static_cast<std::int32_t>(std::ceil(margin)) + 1;
      out.push_back({{to_px(std::floor(f[0])) - 1, to_px(std::floor(f[1])) - 1, to_px(std::ceil(f[2])) + 1,
                      to_px(std::ceil(f[3])) + 1},
                     m, true});
    }
  }
  return out;
}

}  // namespace

namespace {

template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// The inputs `drawn_batch` reads of a batch at its place in the plan.
DrawnMemo memo_inputs(const SceneBatch& b, const PlanBatch& p, const MeshTransform& entry, float W, float H) {
  DrawnMemo m;
  m.stamp = b.stamp;
  m.key = b.key;
  m.run = p.run;
  m.rounded_rects = b.rounded_rects.get();
  m.images = b.images.get();
  m.texts = b.texts.get();
  m.vertex_count = b.vertices.size();
  m.index_count = b.index_count;
  m.text_runs = b.text_runs.size();
  m.scissor = {p.scissor.x, p.scissor.y, p.scissor.width, p.scissor.height};
  m.bounds = p.bounds;
  m.text_planned = b.plan_cache.has_value();
  if (b.plan_cache) m.text_bounds = b.plan_cache->bounds;
  m.entry = entry;
  m.content_clip = b.content_clip;
  m.build_offset = b.build_offset;
  m.opacity = b.opacity;
  m.width = W;
  m.height = H;
  m.flag = b.flag;
  return m;
}

/// A build's parts where the entry and the target place them, worked out
/// when first read.
class PlacedPieces final : public DrawnPieces::Placing {
 public:
  PlacedPieces(std::shared_ptr<const DrawnBuild> build, const MeshTransform& entry, const PixelBox& scissor,
               const PixelBox& clip, float W, float H)
      : m_build(std::move(build)), m_entry(entry), m_scissor(scissor), m_clip(clip), m_width(W), m_height(H) {}

 private:
  std::vector<DrawnPiece> place() const override {
    return place_pieces(*m_build, m_entry, m_scissor, m_clip, m_width, m_height);
  }
  std::shared_ptr<const DrawnBuild> m_build;
  MeshTransform m_entry;
  PixelBox m_scissor, m_clip;
  float m_width, m_height;
};

/// Whether two readings are of one build: all their inputs but the batch's
/// place in the plan, its transform entry and the target's size.
bool same_build(const DrawnMemo& a, const DrawnMemo& b) {
  return a.stamp == b.stamp && a.rounded_rects == b.rounded_rects && a.images == b.images && a.texts == b.texts &&
         a.vertex_count == b.vertex_count && a.index_count == b.index_count && a.text_runs == b.text_runs &&
         a.text_planned == b.text_planned && same_bits(a.text_bounds, b.text_bounds) &&
         a.content_clip.kind == b.content_clip.kind &&
         same_bits(a.content_clip.rounded_centre, b.content_clip.rounded_centre) &&
         same_bits(a.content_clip.rounded_size, b.content_clip.rounded_size) &&
         same_bits(a.content_clip.radii, b.content_clip.radii) &&
         same_bits(a.content_clip.centre, b.content_clip.centre) && same_bits(a.content_clip.size, b.content_clip.size) &&
         same_bits(a.build_offset, b.build_offset) && same_bits(a.opacity, b.opacity) && a.flag == b.flag;
}

bool same_inputs(const DrawnMemo& a, const DrawnMemo& b) {
  return same_build(a, b) && a.key == b.key && a.run == b.run && a.scissor == b.scissor &&
         same_bits(a.bounds, b.bounds) && same_bits(a.entry, b.entry) && same_bits(a.width, b.width) &&
         same_bits(a.height, b.height);
}

/// Reads a build; its cells' rectangle is `hull` when given (the same
/// vertices, moved), else read from them.
std::shared_ptr<const DrawnBuild> read_build(const SceneBatch& b, const std::optional<QuadsHull>* hull) {
  auto build = std::make_shared<DrawnBuild>();
  build->content = shapes_only(b) ? shapes_content(b) : b.stamp;
  build->quads_hull = hull ? *hull : quads_hull(b);
  read_piece_sources(b, *build);
  return build;
}

/// Whether the entry and scissor name the content alike: all of them but
/// the move, of which only how the clip moves against the geometry counts.
bool same_content_place(const DrawnMemo& a, const DrawnMemo& b) {
  auto clip_against_geometry = [](const MeshTransform& e) {
    return std::array<float, 2>{e.clip_translation_pixels[0] - e.geometry_translation_pixels[0],
                                e.clip_translation_pixels[1] - e.geometry_translation_pixels[1]};
  };
  return a.scissor == b.scissor && same_bits(clip_against_geometry(a.entry), clip_against_geometry(b.entry)) &&
         same_bits(a.entry.viewport_clip_rect, b.entry.viewport_clip_rect) &&
         same_bits(a.entry.viewport_clip_radius, b.entry.viewport_clip_radius) &&
         same_bits(a.entry.viewport_bounds, b.entry.viewport_bounds);
}

/// What the batch of `m` draws this frame. `last` is the reading of the same
/// build before, whose content the same entry and scissor keep.
DrawnBatch drawn_batch(const SceneBatch& b, const PlanBatch& p, const DrawnMemo& m, const DrawnMemo* last) {
  const MeshTransform& entry = m.entry;
  const float W = m.width, H = m.height;
  const DrawnBuild& build = *m.build;
  std::uint64_t content = 0;
  if (last && same_content_place(*last, m)) {
    content = last->drawn.content;
  } else {
    // The content: the batch's build, scissor and the entry but for its move,
    // of which only how the clip moves against the geometry counts.
    SignatureBuilder sig;
    sig.u64(build.content);
    sig.u32(p.scissor.x).u32(p.scissor.y).u32(p.scissor.width).u32(p.scissor.height);
    sig.f32(entry.clip_translation_pixels[0] - entry.geometry_translation_pixels[0]);
    sig.f32(entry.clip_translation_pixels[1] - entry.geometry_translation_pixels[1]);
    for (const Vec4* v : {&entry.viewport_clip_rect, &entry.viewport_clip_radius, &entry.viewport_bounds})
      for (float f : *v) sig.f32(f);
    content = sig.finish();
  }
  const PixelBox scissor{static_cast<std::int32_t>(p.scissor.x), static_cast<std::int32_t>(p.scissor.y),
                         static_cast<std::int32_t>(p.scissor.x + p.scissor.width),
                         static_cast<std::int32_t>(p.scissor.y + p.scissor.height)};
  const PixelBox clip = full_strength_clip(entry, scissor);
  const PixelBox uniform = uniform_area(b, entry, clip, W, H);
  // A uniform area is painted by the batch's one rectangle alone.
  const bool opaque = !uniform.empty() && b.rounded_rects->front().fill[3] * b.opacity >= 1.0f;
  const std::optional<QuadsHull>& hull = build.quads_hull;
  // Worked out when read: a moved batch's parts seldom are.
  DrawnPieces pieces;
  if (build.pieces_known)
    pieces = DrawnPieces(std::make_shared<const PlacedPieces>(m.build, entry, scissor, clip, W, H));
  PixelBox cover = opaque ? uniform : hull ? quads_cover(*hull, entry, clip, W, H) : PixelBox{};
  const bool by_first_shape = cover.empty();
  if (by_first_shape) cover = first_fill_cover(b, entry, clip, W, H);
  return {b.key, content, entry.geometry_translation_pixels, p.run,
          pixel_box(p.bounds, entry.translation_ndc, W, H).intersected(scissor), clip, uniform,
          std::move(pieces), opaque, cover, by_first_shape && !cover.empty()};
}

}  // namespace

// Most batches of a frame are as they were (a spinner's step changes one):
// what was read of them last frame is taken again, so a frame's reading
// costs in proportion to what changed. A batch that only moved (a scroll)
// keeps what was read of its build and is placed again.
std::vector<DrawnBatch> drawn_batches(const Renderer& r, const RenderPlan& plan) {
  const auto& batches = r.batches.batches();
  const auto& entries = r.transforms->entries();
  const float W = static_cast<float>(r.presentation.configuration.width);
  const float H = static_cast<float>(r.presentation.configuration.height);
  std::vector<DrawnBatch> drawn;
  drawn.reserve(plan.drawn.size());
  for (const PlanBatch& p : plan.drawn) {
    const SceneBatch& b = checked_at(batches, p.batch);
    if (b.transform_slot >= entries.size()) qim::fatal("transform slot out of range");
    const MeshTransform& entry = entries[b.transform_slot];
    DrawnMemo inputs = memo_inputs(b, p, entry, W, H);
    const DrawnMemo* last = b.drawn_memo.get();
    if (!last || !same_inputs(*last, inputs)) {
      const bool same = last && same_build(*last, inputs);
      // The same vertices moved keep the rectangle their cells make.
      const std::optional<QuadsHull>* hull = last && last->stamp == b.stamp ? &last->build->quads_hull : nullptr;
      inputs.build = same ? last->build : read_build(b, hull);
      inputs.drawn = drawn_batch(b, p, inputs, same ? last : nullptr);
      b.drawn_memo = std::make_shared<const DrawnMemo>(std::move(inputs));
    }
    drawn.push_back(b.drawn_memo->drawn);
  }
  return drawn;
}

std::uint64_t frame_identity(const Renderer& r, const gpu::Texture& target, const std::array<double, 4>& clear) {
  const gpu::TextureDescriptor& d = target.descriptor();
  SignatureBuilder sig;
  sig.u64(reinterpret_cast<std::uintptr_t>(&target)).u32(d.size.width).u32(d.size.height);
  sig.u32(static_cast<std::uint32_t>(d.format));
  for (double c : clear) sig.u64(std::bit_cast<std::uint64_t>(c));
  sig.u64(r.glyphs->generation()).u64(r.images->page_generation()).u64(r.scene_reset_generation);
  sig.u64(r.batches.generation());
  return sig.finish();
}

}  // namespace qim::vantrel_renderer
