/*
 * Turns the controller's scene batches into render items and avoids repeating that work between
 * scenes. item_of holds the one conversion recipe and leaves to its share argument how a payload
 * becomes its converted form: made anew for the free functions, or fetched from a map keyed by
 * payload address for RenderItemPayloads. That class also keeps a record per batch of the last
 * scene and compares new batches with it by position. Use counts on the map's entries decide when
 * a converted payload is dropped, so counting new users must come before releasing old ones.
 */
#include "vantrel_renderer/scene_prepare/render_items.h"

#include "vantrel_controller/visual_scene.h"
#include "vantrel_image/rgba_image.h"
#include "vantrel_controller/display_list/span_flags.h"
#include "vantrel_controller/display_list/texture_origin.h"

#include <algorithm>
#include <cstring>

namespace qim::vantrel_renderer {

namespace {

using vantrel_controller::ClipKind;
using vantrel_controller::ClipRecord;

ShapeDraw shape_of(const vantrel_widgets::BoxPrimitive& b) {
  ShapeDraw s;
  s.centre = {b.rect.x, b.rect.y};
  s.size = {b.rect.width, b.rect.height};
  s.pixel_rect = b.shape;  // all NaN for a plain box: the quad is the box
  s.radius = b.corner_radii;
  s.fill = b.fill;
  s.border = b.border;
  s.border_side_mask = b.border_sides;
  s.shadow_color = {b.shadow_colour[0], b.shadow_colour[1], b.shadow_colour[2], b.shadow_opacity};
  s.shadow_side_mask = b.shadow_sides;
  s.border_width = b.border_width;
  s.shadow_sigma_spread = {b.shadow_blur, b.shadow_spread};
  s.paint_slot = b.kind;
  s.route = b.flags;
  return s;
}

/// `shared` is the draw record of the image the list's previous primitive
/// sampled: primitives in a row sampling one image (a sprite sheet's
/// particles) share one record instead of allocating one each.
ImageDraw image_of(const vantrel_widgets::ImagePrimitive& p, std::shared_ptr<const SceneImage>& shared) {
  ImageDraw d;
  d.rect = {p.rect.x, p.rect.y, p.rect.width, p.rect.height};
  d.tint = p.tint;
  d.radius = p.corner_radii;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d.color_matrix[r][c] = p.colour_matrix[r * 4 + c];
  d.color_offset = p.colour_bias;
  // The primitive's fields line up with the draw record: the reserved word
  // and the two scale factors are the texture rectangle (u0, v0, sx, sy); the
  // clip's two rectangles are the four corner points; the frame is the clip box.
  const auto origin = vantrel_widgets::texture_origin(p);
  d.uv_rect = {origin[0], origin[1], p.scale[0], p.scale[1]};
  if (p.clip) {
    d.corners_flag = 1;
    d.corners = {Vec2{p.clip->outer[0], p.clip->outer[1]}, Vec2{p.clip->outer[2], p.clip->outer[3]},
                 Vec2{p.clip->inner[0], p.clip->inner[1]}, Vec2{p.clip->inner[2], p.clip->inner[3]}};
  }
  d.hidden = p.reserved_byte;
  if (p.frame) {
    d.clip_box_flag = 1;
    d.clip_box = {p.frame->x, p.frame->y, p.frame->width, p.frame->height};
  }
  if (p.image) {
    const vantrel_image::RgbaImage& img = *p.image;
    // Covers every value that goes into a SceneImage, so a shared record equals the one that would
    // have been made. Only the latest record is remembered: images A, A, B, A give three records.
    const auto same = [&](const SceneImage& s) {
      return s.source.id == img.id && s.source.pixels == img.pixels && s.source.shared_texture_id == img.shared_texture_id &&
             s.source.width == img.width && s.source.height == img.height && s.alpha_mask == img.alpha_mask &&
             s.source.stream == img.stream;
    };
    if (!shared || !same(*shared))
      shared = std::make_shared<const SceneImage>(
          SceneImage{{img.id, img.pixels, img.shared_texture_id, img.width, img.height, img.stream}, img.alpha_mask});
    d.image = shared;
  } else {
    d.hidden = 1;  // nothing to sample
  }
  return d;
}

vantrel_glyph::FontWeight weight_of(unsigned v) {
  // Clamped so that the cast stays within the known weights: 7 becomes 3.
  return static_cast<vantrel_glyph::FontWeight>(std::min(v, 3u));
}

vantrel_glyph::FontWeight weight_from_numeric(std::uint16_t w) {
  // Each threshold is a lower bound, so in-between weights round down: 650 is Semibold, 499 is
  // Normal.
  if (w >= 700) return vantrel_glyph::FontWeight::Bold;
  if (w >= 600) return vantrel_glyph::FontWeight::Semibold;
  if (w >= 500) return vantrel_glyph::FontWeight::Medium;
  return vantrel_glyph::FontWeight::Normal;
}

TextDraw text_of(const vantrel_widgets::TextPrimitive& p) {
  using vantrel_glyph::TextAlign;
  using vantrel_glyph::TextWrap;
  TextDraw t;
  // The string is copied, so the draw does not depend on the primitive's lifetime. A run without
  // spans leaves t.spans unset rather than pointing at an empty list.
  t.text = std::make_shared<const std::string>(p.text);
  if (!p.spans.empty()) {
    auto spans = std::make_shared<std::vector<vantrel_glyph::TextSpan>>();
    for (const auto& s : p.spans) {
      vantrel_glyph::TextSpan out;
      out.start = s.start;
      out.end = s.end;
      out.weight = weight_from_numeric(s.weight);
      out.style = (s.style_flags & vantrel_widgets::kSpanItalic) ? vantrel_glyph::FontStyle::Italic
                                                                  : vantrel_glyph::FontStyle::Normal;
      // A packed 0x80402010 gives red 0x10, green 0x20, blue 0x40 and alpha 0x80. Without
      // has_colour the span's colour stays at its default.
      if (s.has_colour)
        out.color = vantrel_glyph::Rgba8{static_cast<std::uint8_t>(s.colour), static_cast<std::uint8_t>(s.colour >> 8),
                                         static_cast<std::uint8_t>(s.colour >> 16), static_cast<std::uint8_t>(s.colour >> 24)};
      // The underline takes the span's own colour (a link's), else the run's.
      out.decorated = (s.style_flags & vantrel_widgets::kSpanUnderline) != 0;
      if (s.style_flags & vantrel_widgets::kSpanMonospace) out.family = vantrel_glyph::FontFamily::Monospace;
      if (out.decorated) out.decoration_color = out.color;
      spans->push_back(out);
    }
    t.spans = std::move(spans);
  }
  t.position = {p.origin_x, p.origin_y};
  t.size = {p.box_width, p.box_height};
  t.font_size = p.font_size;
  t.line_height = p.line_height;
  t.colour = p.colour;
  t.srgb_colour = 1;
  const auto& b = p.style_bytes;
  switch (b[0]) {
    case 1: case 4: t.align = TextAlign::Right; break;
    case 2: t.align = TextAlign::Center; break;
    case 3: t.align = TextAlign::Justified; break;
    default: t.align = TextAlign::Left; break;
  }
  switch (b[1]) {
    case 1: t.wrap = TextWrap::Word; break;
    case 2: t.wrap = TextWrap::Glyph; break;
    case 3: t.wrap = TextWrap::WordOrGlyph; break;
    default: t.wrap = TextWrap::None; break;
  }
  t.weight = weight_of(b[2]);
  t.family = b[4] == 1 ? vantrel_glyph::FontFamily::Monospace : vantrel_glyph::FontFamily::Sans;
  // The flags are independent bits: a byte of 13 (8 + 4 + 1) means italic, rich and short-lived,
  // without overflow width.
  t.style = (b[5] & 1u) ? vantrel_glyph::FontStyle::Italic : vantrel_glyph::FontStyle::Normal;
  t.overflow_width = (b[5] & 2u) != 0;
  t.rich = (b[5] & 4u) != 0;
  t.short_lived = (b[5] & 8u) != 0;
  return t;
}

ContentClip content_clip_of(const ClipRecord& c) {
  ContentClip out;
  // Converted by number, so both enums must give each kind the same value; reordering one alone
  // would change the clip silently.
  out.kind = static_cast<ContentClipKind>(static_cast<std::uint32_t>(c.kind));
  out.rounded_centre = c.rounded_centre;
  out.rounded_size = c.rounded_size;
  out.radii = c.radii;
  out.centre = c.centre;
  out.size = c.size;
  return out;
}

/// The clip rectangle (rounded when the record is) and the bounds, from a clip record.
ViewportRecord viewport_of(const ClipRecord& c) {
  // A rounded record clips to its rounded rectangle while the bounds stay the plain one. For other
  // kinds both are the same rectangle and the radii are zero.
  ViewportRecord v;
  v.rounded = c.kind == ClipKind::Rounded ? 1u : 0u;
  v.clip_centre = c.kind == ClipKind::Rounded ? c.rounded_centre : c.centre;
  v.clip_size = c.kind == ClipKind::Rounded ? c.rounded_size : c.size;
  v.radii = c.kind == ClipKind::Rounded ? c.radii : Vec4{};
  v.bounds_centre = c.centre;
  v.bounds_size = c.size;
  return v;
}


/// How one batch's payloads become an item's: `share` maps each shared payload
/// to its converted, shared form (converting afresh or reusing a conversion).
template <class Share>
RenderItem item_of(const vantrel_controller::SceneBatch& b, Share&& share) {
  // An absent or empty payload is never passed to share, so the item's field stays unset. Each
  // converter handed to share reads nothing but its payload, which is what lets its result serve
  // another batch holding the same list; anything that depends on the batch itself belongs in the
  // clip list or the plain fields at the end.
  RenderItem it;
  if (b.translation_keys && !b.translation_keys->empty())
    it.transform_refs = share.template operator()<std::vector<RetainedNodeKey>>(b.translation_keys, [](const auto& keys) {
      std::vector<RetainedNodeKey> refs;
      refs.reserve(keys.size());
      for (const auto& k : keys) refs.push_back({k.kind, {k.a, k.b, k.c}});
      return refs;
    });
  if (b.rounded_rects && !b.rounded_rects->empty())
    it.rounded_rects = share.template operator()<std::vector<ShapeDraw>>(b.rounded_rects, [](const auto& boxes) {
      std::vector<ShapeDraw> shapes;
      shapes.reserve(boxes.size());
      for (const auto& box : boxes) shapes.push_back(shape_of(box));
      return shapes;
    });
  if (b.images && !b.images->empty())
    it.images = share.template operator()<std::vector<ImageDraw>>(b.images, [](const auto& primitives) {
      std::vector<ImageDraw> images;
      images.reserve(primitives.size());
      std::shared_ptr<const SceneImage> shared;
      for (const auto& p : primitives) images.push_back(image_of(p, shared));
      return images;
    });
  if (b.clip_levels && !b.clip_levels->empty()) {
    // Built for this batch with its offsets resolved: a new list every scene.
    auto chain = std::make_shared<std::vector<ClipLink>>();
    for (const auto& level : *b.clip_levels) {
      ClipLink link;
      if (level.keys && !level.keys->empty()) {
        auto refs = std::make_shared<std::vector<RetainedNodeKey>>();
        for (const auto& k : *level.keys) refs->push_back({k.kind, {k.a, k.b, k.c}});
        link.refs = std::move(refs);
      }
      link.translation = level.offset;
      const ViewportRecord v = viewport_of(level.clip);
      link.rounded = static_cast<std::uint8_t>(v.rounded);
      link.clip_centre = v.clip_centre;
      link.clip_size = v.clip_size;
      link.radii = v.radii;
      link.bounds_centre = v.bounds_centre;
      link.bounds_size = v.bounds_size;
      chain->push_back(std::move(link));
    }
    it.clips = std::move(chain);
  }
  if (b.text_runs && !b.text_runs->empty())
    it.texts = share.template operator()<std::vector<TextDraw>>(b.text_runs, [](const auto& runs) {
      std::vector<TextDraw> texts;
      texts.reserve(runs.size());
      for (const auto& t : runs) texts.push_back(text_of(t));
      return texts;
    });
  if (b.mesh && !b.mesh->indices.empty())
    it.mesh = share.template operator()<SceneMesh>(b.mesh, [](const vantrel_controller::Mesh& m) {
      SceneMesh mesh;
      mesh.vertices.reserve(m.vertices.size());
      for (const auto& v : m.vertices) mesh.vertices.push_back({{v.x, v.y}, v.colour, {}, {}});
      mesh.indices = m.indices;
      return mesh;
    });
  it.key = b.fragment_key;
  it.content_revision = b.source_version;
  it.paint_order = b.index;
  it.group_order = b.group;
  it.translation = b.key_offset;
  it.build_offset = b.origin_ndc;
  it.layer = b.z;
  it.opacity = b.opacity;
  if (b.outer_clip.present()) it.viewport_override = viewport_of(b.outer_clip);
  it.content_clip = content_clip_of(b.inner_clip);
  it.viewport = viewport_of(b.clip);
  it.flag = b.layer_flag;
  return it;
}

/// Converts every payload afresh.
struct FreshPayloads {
  template <class Out, class In, class Convert>
  std::shared_ptr<const Out> operator()(const std::shared_ptr<const In>& in, Convert convert) const {
    return std::make_shared<const Out>(convert(*in));
  }
};

}  // namespace

RenderItem render_item_from_batch(const vantrel_controller::SceneBatch& b) { return item_of(b, FreshPayloads{}); }

PreparedItems render_items_from_visual_scene(const vantrel_controller::VisualScene& scene) {
  PreparedItems items;
  items.reserve(scene.batches.size());
  for (const auto& b : scene.batches) items.push_back(render_item_from_batch(b));
  return items;
}

template <class Out, class In, class Convert>
std::shared_ptr<const Out> RenderItemPayloads::shared(const std::shared_ptr<const In>& in, Convert convert,
                                                      std::vector<Entry*>& used) {
  // A new address gets an empty entry, whose null source differs from `in` and so triggers the
  // conversion. References to map elements survive rehashing, which keeps the pointers in `used`
  // valid while more payloads are added. The map knows the address alone, so a payload must be
  // asked for with one Out type only: the cast below is unchecked.
  Entry& e = m_converted[in.get()];
  if (e.source != in) {
    e.source = in;
    e.converted = std::make_shared<const Out>(convert(*in));
  }
  used.push_back(&e);
  return std::static_pointer_cast<const Out>(e.converted);
}

// Lets item_of draw on the map: the entries it touches are gathered in `used`, the list belonging
// to the record being made.
struct RenderItemPayloads::Share {
  RenderItemPayloads& self;
  std::vector<Entry*>& used;
  template <class Out, class In, class Convert>
  std::shared_ptr<const Out> operator()(const std::shared_ptr<const In>& in, Convert convert) {
    return self.shared<Out>(in, std::move(convert), used);
  }
};

namespace {

template <class T>
bool same_bits(const T& a, const T& b) {
  // Unlike ==, this finds a NaN equal to an identical NaN, and 0.0 different from -0.0. A needless
  // difference only costs a conversion. T must be without padding, whose bytes are unspecified.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool same_clip(const ClipRecord& a, const ClipRecord& b) {
  return a.kind == b.kind && same_bits(a.rounded_centre, b.rounded_centre) && same_bits(a.rounded_size, b.rounded_size) &&
         same_bits(a.radii, b.radii) && same_bits(a.centre, b.centre) && same_bits(a.size, b.size);
}

bool same_levels(const vantrel_controller::SharedClipLevels& a, const vantrel_controller::SharedClipLevels& b) {
  if (a == b) return true;
  if (!a || !b || a->size() != b->size()) return false;
  // A different pointer does not settle it: the list is made per scene, so levels are compared one
  // by one, their key lists by address.
  for (std::size_t i = 0; i < a->size(); ++i) {
    const auto &x = (*a)[i], &y = (*b)[i];
    if (x.keys != y.keys || !same_bits(x.offset, y.offset) || !same_clip(x.clip, y.clip)) return false;
  }
  return true;
}

/// Whether two batches make the same item: the same payload lists and the
/// same fields the item is made of (floats by their bits).
bool same_item(const vantrel_controller::SceneBatch& a, const vantrel_controller::SceneBatch& b) {
  // Every batch field that item_of reads must appear here; one left out would let a changed batch
  // keep its old item. Comparing lists by address works because the record's batch copy holds them
  // alive, so a new list cannot take an old one's address.
  return a.translation_keys == b.translation_keys && a.images == b.images && a.rounded_rects == b.rounded_rects &&
         a.text_runs == b.text_runs && a.mesh == b.mesh && a.fragment_key == b.fragment_key &&
         a.source_version == b.source_version && a.index == b.index && a.group == b.group && a.z == b.z &&
         a.layer_flag == b.layer_flag && same_bits(a.key_offset, b.key_offset) &&
         same_bits(a.origin_ndc, b.origin_ndc) && same_bits(a.opacity, b.opacity) &&
         same_clip(a.outer_clip, b.outer_clip) && same_clip(a.inner_clip, b.inner_clip) && same_clip(a.clip, b.clip) &&
         same_levels(a.clip_levels, b.clip_levels);
}

}  // namespace

void RenderItemPayloads::release(std::vector<Entry*>& entries) {
  // An entry held by two records goes from 2 to 1 and stays; the last holder's release erases it,
  // and its references to the source and converted payload go with it.
  for (Entry* e : entries)
    if (--e->users == 0) m_converted.erase(e->source.get());
  entries.clear();
}

void RenderItemPayloads::convert(std::size_t i, const vantrel_controller::SceneBatch& b,
                                 std::vector<Entry*>& replaced) {
  Converted& c = m_last[i];
  if (c.made && same_item(c.batch, b)) return;
  // Handed to the caller, not released here: a payload at count 1 that the new record also uses
  // goes to 2, then back to 1 on release. Releasing first would erase it at 0 and convert it
  // again.
  replaced.insert(replaced.end(), c.entries.begin(), c.entries.end());
  c.entries.clear();
  c.batch = b;
  Share share{*this, c.entries};
  c.item = item_of(b, share);
  c.made = true;
  // Until this runs a new entry has zero users, so release must not see the list earlier: the
  // unsigned count would wrap.
  for (Entry* e : c.entries) ++e->users;
}

PreparedItems RenderItemPayloads::items_of(const vantrel_controller::VisualScene& scene) {
  // The list the last items were made of, unchanged or with a few batches
  // given new drawings since: those batches alone are converted again.
  const bool same_list = scene.list_serial != 0 && scene.list_serial == m_list_serial &&
                         m_items.size() == scene.batches.size() && m_last.size() == scene.batches.size();
  // Neither list nor drawings changed, so the stored items go out as they are. A list serial of 0
  // never counts as the same list and always leads to the full pass.
  if (same_list && scene.patch_serial == m_patch_serial) return m_items;
  // `patched` is relied on for a single step: with items made at patch 4, patch 5 converts the
  // named batches, while patch 6 or an index out of range falls through to the full pass.
  if (same_list && scene.patch_serial == m_patch_serial + 1 &&
      std::all_of(scene.patched.begin(), scene.patched.end(), [&](std::size_t i) { return i < m_items.size(); })) {
    std::vector<Entry*> replaced;
    for (std::size_t i : scene.patched) {
      convert(i, scene.batches[i], replaced);
      m_items[i] = m_last[i].item;
    }
    release(replaced);
    m_patch_serial = scene.patch_serial;
    return m_items;
  }

  PreparedItems items;
  items.reserve(scene.batches.size());
  // The payloads of replaced records are let go once every record is made:
  // those the new ones share stay converted.
  std::vector<Entry*> replaced;
  // When a scene shrinks from five batches to three, records 3 and 4 would vanish in the resize
  // with their counts still standing; their entries are collected first.
  for (std::size_t i = scene.batches.size(); i < m_last.size(); ++i)
    replaced.insert(replaced.end(), m_last[i].entries.begin(), m_last[i].entries.end());
  // Each batch's record takes the place of the last scene's at its index.
  m_last.resize(scene.batches.size());
  // Even here a batch that equals the record at its index is not converted. A batch inserted at
  // the front shifts the rest against their records, so items are remade where they differ, though
  // payloads still in the map are reused.
  for (std::size_t i = 0; i < scene.batches.size(); ++i) {
    convert(i, scene.batches[i], replaced);
    items.push_back(m_last[i].item);
  }
  // Payloads the scene no longer holds are let go with their conversions.
  release(replaced);
  m_items = items;
  m_list_serial = scene.list_serial;
  m_patch_serial = scene.patch_serial;
  return items;
}

}  // namespace qim::vantrel_renderer
