#pragma once
// A widget's drawing output: coloured triangles with 16-bit indices, rounded
// boxes, images, text runs and nested layers, plus the overflow rectangle that
// shadows paint outside the widget. Lists are plain values: built by `render`,
// moved into the controller's retained scenes, never shared while mutable.
//
// Sections: primitives · DisplayList · operations.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/display_list/rect.h"

namespace qim::vantrel_image {
struct RgbaImage;  // the shared RGBA8 image of the image pipeline; held by pointer only
}

namespace qim::vantrel_widgets {

// Sizes by which payloads are counted in diagnostics. They are the record
// sizes the renderer uploads, so byte totals stay comparable across builds.
inline constexpr std::uint64_t kVertexBytes = 56;
inline constexpr std::uint64_t kIndexBytes = 2;
inline constexpr std::uint64_t kImageBytes = 216;
inline constexpr std::uint64_t kBoxBytes = 144;
inline constexpr std::uint64_t kTextRunBytes = 104;
inline constexpr std::uint64_t kShapedGlyphBytes = 48;
inline constexpr std::uint64_t kLayerBytes = 64;

/// Clip bound used by painters that do not clip a vertex.
inline constexpr float kNoClip = 1e9f;

// ---- primitives -------------------------------------------------------------

struct QuadVertex {
  float x = 0.0f, y = 0.0f;                             // window units
  std::array<float, 4> colour{};                        // RGBA
  std::array<float, 4> clip{-kNoClip, -kNoClip, kNoClip, kNoClip};  // min x, min y, max x, max y
  std::array<float, 4> extra{};                         // left 0 by every painter
};

struct BoxPrimitive {
  Rect rect;  // the quad covering everything the box paints, shadow included
  /// The box itself in physical pixels, y down; relative to the list origin
  /// until the list is translated, window pixels afterwards. All NaN: a plain
  /// rectangle filling `rect`.
  std::array<float, 4> shape{};
  std::array<float, 4> corner_radii{};  // physical px
  std::array<float, 4> fill{};
  std::array<float, 4> border{};
  std::array<float, 4> border_sides{};  // 1 draws that side
  std::array<float, 3> shadow_colour{};
  float shadow_opacity = 0.0f;
  std::array<float, 4> shadow_sides{};
  float border_width = 0.0f;
  float shadow_blur = 0.0f;  // 0 = no shadow
  float shadow_spread = 0.0f;
  std::uint8_t kind = 0;
  std::uint8_t flags = 0;  // passed through from the painter (badge dot: 2)
};

/// The clip of an image: two rectangles in corner form (min x, min y, max x, max y).
struct ImageClip {
  std::array<float, 4> outer{};
  std::array<float, 4> inner{};
};

/// An image drawn into a rectangle. Copies share the image and are counted in
/// the process-wide image counters.
struct ImagePrimitive {
  ImagePrimitive();
  ImagePrimitive(const ImagePrimitive& other);
  ImagePrimitive(ImagePrimitive&& other) noexcept;
  ImagePrimitive& operator=(const ImagePrimitive& other);
  ImagePrimitive& operator=(ImagePrimitive&& other) noexcept;
  ~ImagePrimitive();

  Rect rect;
  std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
  std::array<float, 4> corner_radii{};  // physical px
  std::array<float, 16> colour_matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 4> colour_bias{};
  std::uint64_t reserved = 0;
  std::array<float, 2> scale{1.0f, 1.0f};
  std::shared_ptr<const vantrel_image::RgbaImage> image;
  std::optional<ImageClip> clip;
  std::optional<Rect> frame;
  std::uint8_t reserved_byte = 0;

 private:
  void release();
  bool m_counted = false;
};

struct TextSpan {
  std::uint32_t start = 0;  // byte range of the text
  std::uint32_t end = 0;
  std::uint16_t weight = 400;
  std::uint8_t style_flags = 0;
  bool has_colour = false;
  std::uint32_t colour = 0;  // packed, red in the lowest byte
};

/// One positioned glyph; filled by the text service when the run is shaped.
struct ShapedGlyph {
  std::uint32_t glyph_id = 0;
  std::uint32_t cluster = 0;
  std::uint32_t font_index = 0;
  float x = 0.0f, y = 0.0f;
  float advance = 0.0f;
  float size = 0.0f;
  std::uint32_t flags = 0;
};

/// A block of text. Creation, copies and releases are counted in the
/// process-wide text-run counters.
struct TextPrimitive {
  TextPrimitive();
  explicit TextPrimitive(std::string text);
  TextPrimitive(const TextPrimitive& other);
  TextPrimitive(TextPrimitive&& other) noexcept;
  TextPrimitive& operator=(const TextPrimitive& other);
  TextPrimitive& operator=(TextPrimitive&& other) noexcept;
  ~TextPrimitive();

  std::string text;  // UTF-8
  /// The words the run stands for when its drawn text leaves some out (a
  /// title cut to its box, a mark drawn in place of words); empty when the
  /// drawn text says it all. Never drawn.
  std::string accessible_text;
  std::vector<TextSpan> spans;
  std::vector<ShapedGlyph> glyphs;  // empty until shaped
  std::uint32_t colour = 0;         // packed, red in the lowest byte
  float origin_x = 0.0f, origin_y = 0.0f;  // top-left corner, window units
  float box_width = 0.0f, box_height = 0.0f;
  float font_size = 1.0f;    // physical px
  float line_height = 1.0f;  // physical px
  std::uint32_t style = 0;
  std::array<std::uint8_t, 6> style_bytes{};
  float style_value = 0.0f;

  /// Bytes this run accounts for: the record plus its owned text.
  std::uint64_t payload_bytes() const {
    return kTextRunBytes + text.capacity() + accessible_text.capacity() + glyphs.capacity() * kShapedGlyphBytes;
  }

 private:
  void count(bool clone);
  void release();
  std::uint64_t m_counted_bytes = 0;
  bool m_counted = false;
};

/// Rounds a physical size to a quarter pixel the way text requests do; huge or
/// infinite values stay as they are.
float quarter_pixel(float value);

struct LayerPrimitive;
struct DisplayList;

/// Content that the controller compiles once and reuses while it stays the same.
struct RetainedSource {
  std::shared_ptr<const DisplayList> list;
  std::uint64_t identity = 0;
};

// ---- DisplayList -----------------------------------------------------------

struct DisplayList {
  std::vector<QuadVertex> vertices;
  std::vector<std::uint16_t> indices;  // three per triangle
  std::vector<ImagePrimitive> images;
  std::vector<BoxPrimitive> boxes;
  std::vector<TextPrimitive> texts;
  std::vector<LayerPrimitive> layers;
  std::optional<Rect> overflow;  // union of what shadows paint; relative to the origin
  std::uint8_t has_overflow = 0;

  /// True when nothing in the list draws (vertices without indices draw nothing).
  bool draws_nothing() const;
};

/// A nested list drawn inside a rectangle relative to its parent list's origin.
struct LayerPrimitive {
  std::uint64_t kind = 0;
  /// Makes the layer's content movable by a translation without re-rendering.
  std::optional<std::uint64_t> layer_id;
  DisplayList list;  // relative to the centre of `rect`
  Rect rect;
  std::optional<RetainedSource> retained;
  std::uint8_t clip = 0;     // content is clipped to `rect`
  std::uint8_t isolate = 0;  // the layer is drawn apart from its neighbours
};

/// The most vertices one list's 16-bit indices can address.
inline constexpr std::size_t kMaxListVertices = 65536;
/// Kind of the nested layer that carries a list's triangles beyond that.
inline constexpr std::uint64_t kContinuationLayer = 0x7472692d636f6e74ull;

// ---- operations -------------------------------------------------------------

/// Appends a box; a visible shadow widens the overflow rectangle.
void push_box(DisplayList& list, BoxPrimitive box);
/// Appends four vertices and six indices for an axis-aligned coloured quad.
void push_quad(DisplayList& list, const Rect& rect, const std::array<float, 4>& colour);
/// The same from its edges, taken as they are: quads side by side that name
/// their common edge by the same value meet exactly, without a gap between.
void push_quad_edges(DisplayList& list, float min_x, float min_y, float max_x, float max_y,
                     const std::array<float, 4>& colour);
/// Moves every primitive of `other` to the end of `target`, array by array.
void display_list_append(DisplayList& target, DisplayList&& other);
/// Appends `other`'s vertices and its indices rebased on `target`'s vertex count.
void display_list_extend_quads(DisplayList& target, const DisplayList& other);
/// Moves the list by (dx, dy) window units; box shapes become window pixels.
DisplayList display_list_translate(DisplayList&& list, float dx, float dy, float viewport_width,
                                   float viewport_height);
/// Moves the list by (dx, dy) window units to become a child list: box shapes
/// move with it but stay relative to the list's origin, where the renderer
/// places them when it places the child.
DisplayList display_list_translate_child(DisplayList&& list, float dx, float dy, float viewport_width,
                                         float viewport_height);
/// Deep copy: images share their handle, texts and nested lists are copied.
DisplayList display_list_clone(const DisplayList& list);

}  // namespace qim::vantrel_widgets
