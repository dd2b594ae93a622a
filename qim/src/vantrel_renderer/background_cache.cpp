#include "vantrel_renderer/background_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/fatal.h"
#include "vantrel_renderer/change_signature.h"
#include "vantrel_renderer/checked_index.h"
#include "vantrel_renderer/frame_encode.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_settings.h"

namespace qim::vantrel_renderer {

namespace {

constexpr std::uint64_t kMaxBackgroundBytes = 67'108'864;
constexpr std::uint64_t kMinPrefix = 8;

/// Each part of a box that its cover leaves is drawn in a pass of its own,
/// which costs the draws of everything under it however few its pixels: on
/// the software rasteriser a pass of a handful of draws costs the render
/// thread what filling tens of thousands of pixels does. A cover that leaves
/// parts is taken only where it spares, for each, this share of the frame's
/// pixels (a 1280 × 800 window's sixty-fourth: 16,000).
constexpr std::int64_t kFrameShareSparedPerPart = 64;

/// How many of the strips above, below, left and right of `inner` in `box` are not empty.
std::int64_t parts_left(const PixelBox& box, const PixelBox& inner) {
  return (inner.y0 > box.y0) + (inner.y1 < box.y1) + (inner.x0 > box.x0) + (inner.x1 < box.x1);
}

bool refs_contain(const TransformRefs& refs, const RetainedNodeKey& key) {
  return refs && std::find(refs->begin(), refs->end(), key) != refs->end();
}

template <class T>
void feed(SignatureBuilder& sig, const std::vector<T>& records, std::uint64_t first, std::uint64_t count) {
  sig.u64(count * sizeof(T));
  if constexpr (sizeof(T) % 4 == 0) {
    // Each word read and written little-endian is the record's own bytes:
    // the records go in whole.
    const std::uint64_t end = std::min<std::uint64_t>(first + count, records.size());
    if (first < end)
      sig.bytes({reinterpret_cast<const std::uint8_t*>(records.data() + first), (end - first) * sizeof(T)});
    return;
  }
  for (std::uint64_t i = first; i < first + count && i < records.size(); ++i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&records[i]);
    // Four bytes a word; a record whose size is not a multiple of four (a
    // 16-bit index) ends in a shorter word rather than reading past itself.
    for (std::size_t b = 0; b < sizeof(T); b += 4) {
      std::uint32_t word = 0;
      for (std::size_t k = std::min<std::size_t>(4, sizeof(T) - b); k-- > 0;) word = (word << 8) | bytes[b + k];
      sig.u32(word);
    }
  }
}

/// Everything the first `prefix` steps will draw.
std::uint64_t background_plan_signature(const Renderer& r, const RenderPlan& plan, std::uint64_t prefix) {
  SignatureBuilder sig;
  const auto& batches = r.batches.batches();
  for (std::uint64_t s = 0; s < prefix; ++s) {
    const PlanStep& step = plan.steps[s];
    sig.u64(step.kind);
    switch (step.kind) {
      case kMesh: {
        const SceneBatch& b = checked_at(batches, checked_at(plan.meshes, step.index).batch);
        feed(sig, b.vertices, 0, b.vertices.size());
        feed(sig, b.indices, 0, b.indices.size());
        break;
      }
      case kImages: {
        const ImageRange& range = checked_at(plan.images, step.index);
        if (range.filtered) feed(sig, r.staging.filtered_images, range.first, range.count);
        else feed(sig, r.staging.images, range.first, range.count);
        sig.u64(range.source == ImageSourceKind::OwnTexture ? (r.images->cached(range.texture_key) != nullptr) : 1);
        sig.u64(range.texture_key);
        break;
      }
      case kGlyphs: {
        const GlyphRange& range = checked_at(plan.glyphs, step.index);
        feed(sig, r.staging.glyphs, range.first, range.count);
        break;
      }
      case kUnderlines: {
        const SharedMeshDraw& m = checked_at(plan.underlines, step.index);
        sig.u64(m.vertex_offset).u64(m.vertex_bytes).u64(m.index_offset).u64(m.index_bytes);
        feed(sig, r.staging.vertices, m.vertex_offset / sizeof(SceneVertex), m.vertex_bytes / sizeof(SceneVertex));
        break;
      }
      default: {
        const RectRange& range = checked_at(checked_at(plan.rects, step.kind), step.index);
        feed(sig, r.staging.rounded_rects, range.first, range.count);
        break;
      }
    }
  }
  return sig.finish();
}

bool scene_names_shared_texture(const Renderer& r) {
  if (!r.synced || !r.synced->items) return false;
  for (const RenderItem& it : *r.synced->items)
    if (it.images)
      for (const ImageDraw& d : *it.images)
        if (d.image && !d.image->source.pixels) return true;
  return false;
}

}  // namespace

std::uint64_t plan_step_batch(const RenderPlan& plan, std::uint64_t step) {
  const PlanStep& s = checked_at(plan.steps, step);
  switch (s.kind) {
    case kMesh: return checked_at(plan.meshes, s.index).batch;
    case kUnderlines: return checked_at(plan.underlines, s.index).batch;
    case kImages: return checked_at(plan.images, s.index).batch;
    case kGlyphs: return checked_at(plan.glyphs, s.index).batch;
    default: return checked_at(checked_at(plan.rects, s.kind), s.index).batch;
  }
}

bool background_steps_kept(const Renderer& r, const std::vector<std::uint32_t>& rebuilt) {
  const RenderPlan& plan = r.plan;
  if (!r.background || !r.background->valid || r.plan_stale || !r.batches.dirty_slots().empty() ||
      plan.step_drawn.size() != plan.steps.size() || r.background->prefix > plan.steps.size())
    return false;
  if (rebuilt.empty()) return true;
  // Where in the draw order each rebuilt batch is drawn.
  std::vector<std::uint32_t> entries;
  for (std::uint32_t e = 0; e < plan.drawn.size(); ++e)
    if (std::binary_search(rebuilt.begin(), rebuilt.end(), plan.drawn[e].batch)) entries.push_back(e);
  if (entries.size() != rebuilt.size()) return false;
  for (std::uint64_t s = 0; s < r.background->prefix; ++s) {
    const auto [first, last] = plan.step_drawn[s];
    for (std::uint32_t e : entries)
      if (first <= e && e <= last) return false;
  }
  return true;
}

std::optional<BackgroundDecision> background_cache_prepare(Renderer& r, const RenderPlan& plan,
                                                           const std::array<double, 4>& clear) {
  const gpu::SurfaceConfiguration& config = r.presentation.configuration;
  const std::uint64_t bytes =
      std::uint64_t{gpu::bytes_per_pixel(config.format)} * config.width * config.height;
  if (!(config.usage & gpu::usage::kCopyDst) || bytes > kMaxBackgroundBytes || !r.synced ||
      scene_names_shared_texture(r)) {
    r.background.reset();
    return std::nullopt;
  }
  const auto& batches = r.batches.batches();
  std::optional<RetainedNodeKey> key;
  if (r.background && !batches.empty() &&
      std::any_of(batches.begin(), batches.end(), [&](const SceneBatch& b) { return refs_contain(b.transform_refs, r.background->key); }))
    key = r.background->key;
  for (std::size_t i = 0; !key && i < r.batches.dirty_slots().size(); ++i)
    if (TransformRefs refs = r.batches.slot_refs(r.batches.dirty_slots()[i]))
      for (const RetainedNodeKey& k : *refs)
        if (k.kind == 1) {
          key = k;
          break;
        }
  if (!key) {
    r.background.reset();
    return std::nullopt;
  }
  std::optional<std::uint64_t> prefix;
  for (std::uint64_t s = 0; s < plan.steps.size() && !prefix; ++s)
    if (refs_contain(checked_at(batches, plan_step_batch(plan, s)).transform_refs, *key)) prefix = s;
  if (!prefix || *prefix < kMinPrefix) {
    r.background.reset();
    return std::nullopt;
  }
  const std::uint64_t l = *prefix;
  const std::uint64_t plan_counter = r.glyphs->epoch();
  // The signature names the scene's generation: a background last drawn for
  // another scene, or not drawn yet, is drawn again whatever its steps hold.
  // Where the frame keeps its pixels that costs only the damage's boxes, so
  // the records of those steps (hashing them is most of a small frame's
  // time) are left unhashed; the signature then names no content, and the
  // next frame of this scene draws its boxes' background again rather than
  // trust the texture.
  const bool same_cache = r.background && r.background->key == *key;
  const bool drawn_again = r.surface && r.surface->preserves_contents() && r.shared_texture_images.empty() &&
                           (!same_cache || !r.background->valid ||
                            r.background->scene_generation != r.synced->background_generation);
  std::optional<std::uint64_t> content;
  if (same_cache && r.background->memo_set && r.background->memo_plan == plan_counter && r.background->memo_prefix == l)
    content = r.background->memo_signature;
  else if (!drawn_again) {
    content = background_plan_signature(r, plan, l);
    if (settings::metrics_enabled()) ++r.activity.background_hashes;
  }

  SignatureBuilder sig;
  sig.u64(key->kind).u64(key->ids[0]).u64(key->ids[1]).u64(key->ids[2]).u64(l);
  sig.u64(r.synced->background_generation).u32(config.width).u32(config.height).u32(static_cast<std::uint32_t>(config.format));
  for (double c : clear) sig.u64(std::bit_cast<std::uint64_t>(c));
  sig.u64(content ? 1 : 0).u64(content.value_or(0)).u64(r.glyphs->generation()).u64(r.images->page_generation());
  const auto& entries = r.transforms->entries();
  for (std::uint64_t s = 0; content && s < l; ++s) {
    const std::uint32_t slot = checked_at(batches, plan_step_batch(plan, s)).transform_slot;
    if (slot >= entries.size()) qim::fatal("transform slot out of range");
    sig.u64(5);
    const auto* e = reinterpret_cast<const std::uint8_t*>(&entries[slot]);
    for (int piece = 0; piece < 5; ++piece) {
      sig.u64(4);
      for (int w = 0; w < 4; ++w) {
        std::uint32_t word;
        std::memcpy(&word, e + piece * 16 + w * 4, 4);
        sig.u32(word);
      }
    }
  }
  const std::uint64_t signature = sig.finish();

  const bool holds_last_frame =
      r.background && r.background->key == *key && r.background->valid && r.background->prefix == l;
  if (!r.background || !(r.background->key == *key)) {
    StationaryBackgroundCache cache;
    cache.key = *key;
    const gpu::TextureFormat view_format = gpu::srgb_twin(config.format);
    cache.texture = r.device->create_texture({"qim stationary scroll background",
                                              {config.width, config.height},
                                              config.format,
                                              gpu::usage::kCopySrc | gpu::usage::kRenderAttachment,
                                              {view_format}});
    cache.view = r.device->create_view(cache.texture, {"qim stationary scroll background", view_format});
    r.background = std::move(cache);
  }
  if (content) {
    r.background->memo_plan = plan_counter;
    r.background->memo_prefix = l;
    r.background->memo_signature = *content;
    r.background->memo_set = true;
  }
  return BackgroundDecision{l, signature, !r.background->valid || r.background->signature != signature,
                            holds_last_frame, r.synced->background_generation};
}

EncodeStats frame_encode(Renderer& r, gpu::CommandEncoder& encoder, const std::shared_ptr<gpu::TextureView>& frame_view,
                         const std::shared_ptr<gpu::Texture>& frame_texture, const RenderPlan& plan,
                         const std::array<double, 4>& clear, const std::optional<BackgroundDecision>& decision,
                         const std::optional<Damage>& damage, const std::shared_ptr<gpu::Texture>& last_frame) {
  if (decision && !r.background) qim::fatal("stationary background cache should exist for its decision");
  EncodeStats stats;
  // Whatever changed in the background since the last frame lies in this
  // frame's damage boxes, moved pixels or not, and the texture holds the
  // rest: only those boxes need drawing again (a page animating under an
  // overlay or a scrolling list costs its own area). They are drawn whole,
  // straight into the frame: refreshing the background there, copying it in
  // and drawing the rest over it took the software rasteriser two passes,
  // the copy waiting for the first to finish. The texture is left stale in
  // those boxes until a frame copies from it.
  const bool straight = decision && decision->needs_refresh && decision->holds_last_frame && damage;
  if (decision) r.background->stale_encoded = r.background->stale;
  if (decision && decision->needs_refresh && !straight) {
    stats += encode_frame_pass(r, encoder, r.background->view, plan, 0, decision->prefix, clear);
    r.background->stale_encoded.clear();
  }
  const gpu::Extent size = frame_texture->descriptor().size;
  const std::vector<PixelBox> whole{{0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)}};
  // Each step's box, to leave out steps that draw nothing inside a damaged box.
  DrawCulling culling{{}, &r.damage.drawn()};
  const auto& drawn = r.damage.drawn();
  if (damage && !damage->boxes.empty() && drawn.size() == plan.drawn.size() &&
      plan.step_drawn.size() == plan.steps.size()) {
    culling.steps.reserve(plan.step_drawn.size());
    for (const auto& [first, last] : plan.step_drawn) {
      PixelBox box;
      for (std::uint32_t i = first; i <= last; ++i) box = box.united(checked_at(drawn, i).box);
      culling.steps.push_back(box);
    }
  }
  const DrawCulling* cull = !culling.steps.empty() ? &culling : nullptr;
  if (damage && last_frame && last_frame != frame_texture) {
    auto copy = [&](const PixelBox& from, std::int32_t dx, std::int32_t dy) {
      if (from.empty()) return;
      encoder.copy_texture_to_texture({last_frame,
                                       {static_cast<std::uint32_t>(from.x0), static_cast<std::uint32_t>(from.y0)},
                                       frame_texture,
                                       {static_cast<std::uint32_t>(from.x0 + dx), static_cast<std::uint32_t>(from.y0 + dy)},
                                       {static_cast<std::uint32_t>(from.x1 - from.x0),
                                        static_cast<std::uint32_t>(from.y1 - from.y0)}});
    };
    const PixelBox& all = whole.front();
    PixelBox landed;
    if (damage->shift) {
      landed = damage->shift->from.moved(damage->shift->dx, damage->shift->dy);
      copy(damage->shift->from, damage->shift->dx, damage->shift->dy);
    }
    // The rest stays where it was: the bands above, below and beside what moved.
    if (landed.empty()) {
      copy(all, 0, 0);
    } else {
      copy({all.x0, all.y0, all.x1, landed.y0}, 0, 0);
      copy({all.x0, landed.y1, all.x1, all.y1}, 0, 0);
      copy({all.x0, landed.y0, landed.x0, landed.y1}, 0, 0);
      copy({landed.x1, landed.y0, all.x1, landed.y1}, 0, 0);
    }
  } else if (damage && damage->shift) {
    qim::fatal("a frame whose pixels move is built from the last frame in another texture");
  }
  PixelBox target = whole.front();
  if (decision) {
    const gpu::Extent kept = r.background->texture->descriptor().size;
    target = target.intersected({0, 0, static_cast<std::int32_t>(kept.width), static_cast<std::int32_t>(kept.height)});
  }
  // A texture trusted as it stands is drawn again where it is stale before
  // anything is copied from it.
  if (decision && !decision->needs_refresh) {
    for (const PixelBox& s : r.background->stale) {
      const PixelBox b = s.intersected(target);
      if (b.empty()) continue;
      const gpu::PixelArea area{static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(b.y0),
                                static_cast<std::uint32_t>(b.x1 - b.x0), static_cast<std::uint32_t>(b.y1 - b.y0)};
      stats += encode_frame_pass(r, encoder, r.background->view, plan, 0, decision->prefix, clear, area, cull,
                                 cull ? pass_cover(plan, drawn, b, true) : std::nullopt);
    }
    r.background->stale_encoded.clear();
  }
  // One part of a box: drawn from its cover up where one is given.
  auto draw = [&](const PixelBox& b, const std::optional<PassCover>& cover) {
    const gpu::PixelArea area{static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(b.y0),
                              static_cast<std::uint32_t>(b.x1 - b.x0), static_cast<std::uint32_t>(b.y1 - b.y0)};
    const std::optional<gpu::PixelArea> limit = damage ? std::optional(area) : std::nullopt;
    if (!decision || straight) {
      stats += encode_frame_pass(r, encoder, frame_view, plan, 0, plan.steps.size(), clear, limit, cull, cover);
      if (straight) r.background->stale_encoded.push_back(b);
      return;
    }
    // A cover among the background's steps starts their pass; one above
    // them hides the background, which then need not be copied in.
    const bool above = cover && cover->step >= decision->prefix;
    if (!above)
      encoder.copy_texture_to_texture({r.background->texture, {area.x, area.y}, frame_texture, {area.x, area.y},
                                       {area.width, area.height}});
    stats += encode_frame_pass(r, encoder, frame_view, plan, decision->prefix, plan.steps.size(), std::nullopt, limit,
                               cull, above ? cover : std::nullopt);
  };
  for (const PixelBox& box : damage ? damage->boxes : whole) {
    const PixelBox b = box.intersected(target);
    if (b.empty()) continue;
    // Opaque paint over the box (a page, a card, a grid's cells under what
    // changed) starts its pass: what lies under it would only be painted
    // over. Where it covers a part of the box, the rest is drawn apart, if
    // that spares enough; else the box starts at paint over all of it.
    std::optional<PassCover> cover = damage && cull ? pass_cover(plan, drawn, b) : std::nullopt;
    if (cover && cover->box != b &&
        cover->box.area() * kFrameShareSparedPerPart < target.area() * parts_left(b, cover->box))
      cover = pass_cover(plan, drawn, b, true);
    if (!cover) {
      draw(b, std::nullopt);
      continue;
    }
    draw(cover->box, cover);
    const PixelBox& c = cover->box;
    for (const PixelBox& rest : {PixelBox{b.x0, b.y0, b.x1, c.y0}, PixelBox{b.x0, c.y1, b.x1, b.y1},
                                 PixelBox{b.x0, c.y0, c.x0, c.y1}, PixelBox{c.x1, c.y0, b.x1, c.y1}}) {
      if (rest.empty()) continue;
      const std::optional<PassCover> under = pass_cover(plan, drawn, rest);
      draw(rest, under && under->box == rest ? under : std::nullopt);
    }
  }
  if (straight)
    r.background->stale_encoded = merge_boxes(std::move(r.background->stale_encoded), FrameDamage::kMaxBoxes);
  return stats;
}

}  // namespace qim::vantrel_renderer
