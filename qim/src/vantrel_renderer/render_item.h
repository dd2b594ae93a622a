#pragma once
// What the renderer receives per frame: one RenderItem per retained batch of
// the controller's scene, with shared, immutable payloads, so a prepared
// scene can cross to the render thread and be compared by identity.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vantrelGlyph/text_layout_types.h"
#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/image_assets.h"

namespace qim::vantrel_renderer {

/// Identity of a retained transform node: kind 0 to 3 and the identifiers its kind uses.
struct RetainedNodeKey {
  std::uint64_t kind = 0;
  std::array<std::uint64_t, 3> ids{};
  bool operator==(const RetainedNodeKey& o) const;
};

struct RetainedNodeKeyHash {
  std::size_t operator()(const RetainedNodeKey& k) const;
};

using TransformRefs = std::shared_ptr<const std::vector<RetainedNodeKey>>;
/// Accumulated offsets in NDC of the retained transforms, by node.
using TransformOffsetMap = std::unordered_map<RetainedNodeKey, Vec2, RetainedNodeKeyHash>;

/// One rounded rectangle of the scene (fill, border, shadow).
struct ShapeDraw {
  Vec2 centre{};  // NDC
  Vec2 size{};    // NDC
  Vec4 pixel_rect{};  // relative to the surface centre; used only when all four are finite
  Vec4 radius{};
  Vec4 fill{};
  Vec4 border{};
  Vec4 border_side_mask{1, 1, 1, 1};
  Vec4 shadow_color{};
  Vec4 shadow_side_mask{1, 1, 1, 1};
  float border_width = 0.0f;
  Vec2 shadow_sigma_spread{};
  std::uint8_t paint_slot = 0;  // 0..5; 1 is a hairline
  std::uint8_t route = 0;       // 0 by content, 1 always decorated, 2 always general
};

/// The image of a draw: its id, pixels (absent for a shared texture) and mask flag.
struct SceneImage {
  ImageSource source;
  bool alpha_mask = false;
};

struct ImageDraw {
  Vec4 rect{};  // centre x, centre y, width, height in NDC
  Vec4 tint{1, 1, 1, 1};
  Vec4 radius{};
  std::array<Vec4, 4> color_matrix{Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 1, 0}, Vec4{0, 0, 0, 1}};
  Vec4 color_offset{};
  Vec4 uv_rect{0, 0, 1, 1};
  std::shared_ptr<const SceneImage> image;
  std::uint8_t corners_flag = 0;
  std::array<Vec2, 4> corners{};
  std::uint8_t clip_box_flag = 0;
  Vec4 clip_box{};
  std::uint8_t hidden = 0;
};

/// One block of text of the scene, laid out by the renderer.
struct TextDraw {
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const std::vector<vantrel_glyph::TextSpan>> spans;
  /// Pixels from the top of the text box that are visible, when only part is.
  std::optional<std::array<float, 2>> visible_range;
  Vec2 position{};  // NDC, top-left corner; the box hangs down from y
  Vec2 size{};      // NDC
  float font_size = 1.0f;    // physical pixels
  float line_height = 1.0f;  // physical pixels
  std::uint32_t colour = 0xff000000u;  // RGB in the low 24 bits, alpha in the top byte
  std::uint8_t srgb_colour = 1;        // the colour bytes are sRGB-encoded
  std::uint8_t vertical_align = 0;     // 0, 1 top; 2 centre; 3 bottom
  vantrel_glyph::TextAlign align = vantrel_glyph::TextAlign::Left;
  vantrel_glyph::FontWeight weight = vantrel_glyph::FontWeight::Normal;
  vantrel_glyph::TextWrap wrap = vantrel_glyph::TextWrap::None;
  bool overflow_width = false;
  vantrel_glyph::FontStyle style = vantrel_glyph::FontStyle::Normal;
  vantrel_glyph::FontFamily family = vantrel_glyph::FontFamily::Sans;
  bool rich = false;
  bool short_lived = false;
};

struct SceneMesh {
  std::vector<SceneVertex> vertices;
  std::vector<std::uint16_t> indices;
};

enum class ContentClipKind : std::uint32_t { Rect = 0, Rounded = 1, None = 2 };

struct ContentClip {
  ContentClipKind kind = ContentClipKind::None;
  Vec2 rounded_centre{};
  Vec2 rounded_size{};
  Vec4 radii{};
  Vec2 centre{};
  Vec2 size{};
  bool operator==(const ContentClip& o) const;  // compares what the kind uses, floats by IEEE equality
};

/// Clip rectangle and bounds of an item, in NDC; the clip is rounded when `rounded` is set.
struct ViewportRecord {
  std::uint32_t rounded = 0;
  Vec2 clip_centre{};
  Vec2 clip_size{2, 2};
  Vec4 radii{};
  Vec2 bounds_centre{};
  Vec2 bounds_size{2, 2};
  bool operator==(const ViewportRecord& o) const;  // float equality: NaN never matches
};

/// One clip of an item's clip chain: it moves with its own transform references.
struct ClipLink {
  TransformRefs refs;
  Vec2 translation{};  // NDC
  std::uint8_t rounded = 0;
  Vec2 clip_centre{};
  Vec2 clip_size{};
  Vec4 radii{};
  Vec2 bounds_centre{};
  Vec2 bounds_size{};
};

using ClipChain = std::shared_ptr<const std::vector<ClipLink>>;

/// A viewport narrowed by each link of a chain, each moved by `offset_of(link)`.
ViewportRecord clip_chain_intersect(ViewportRecord viewport, const std::vector<ClipLink>& chain,
                                    const std::function<Vec2(const ClipLink&)>& offset_of);

struct RenderItem {
  TransformRefs transform_refs;
  std::shared_ptr<const std::vector<ImageDraw>> images;
  std::shared_ptr<const std::vector<ShapeDraw>> rounded_rects;
  std::shared_ptr<const std::vector<TextDraw>> texts;
  ClipChain clips;
  std::uint64_t key = 0;
  std::uint64_t content_revision = 0;
  std::uint64_t paint_order = 0;
  std::uint64_t group_order = 0;
  Vec2 translation{};   // NDC, refreshed every frame
  Vec2 build_offset{};  // NDC, added into positions when the geometry is built
  std::shared_ptr<const SceneMesh> mesh;
  std::int32_t layer = 0;
  float opacity = 1.0f;
  std::optional<ViewportRecord> viewport_override;
  ContentClip content_clip;
  ViewportRecord viewport;
  std::uint8_t flag = 0;

  const ViewportRecord& effective_viewport() const { return viewport_override ? *viewport_override : viewport; }
};

using PreparedItems = std::vector<RenderItem>;

/// Draw order: layer, then paint order, then position.
bool draw_order_less(const RenderItem& a, std::size_t ia, const RenderItem& b, std::size_t ib);

}  // namespace qim::vantrel_renderer
