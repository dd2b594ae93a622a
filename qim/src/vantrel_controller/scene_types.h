#pragma once
// The records that retained scenes and the frame's visual scene are built
// from: clips, translation keys, clip levels, meshes and draw fragments.
// Payloads are shared and immutable once compiled, so a scene can be handed to
// the render thread while the UI thread builds the next one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_controller {

using vantrel_widgets::BoxPrimitive;
using vantrel_widgets::ImagePrimitive;
using vantrel_widgets::QuadVertex;
using vantrel_widgets::TextPrimitive;

/// A position or delta kept both ways: (x, y) in window units, (px, py) in pixels with y down.
using Offset4 = std::array<float, 4>;

enum class ClipKind : std::uint32_t { Rect = 0, Rounded = 1, None = 2 };

struct ClipRecord {
  ClipKind kind = ClipKind::None;
  // The rounded rectangle: centre, size and four corner radii (physical px).
  std::array<float, 2> rounded_centre{};
  std::array<float, 2> rounded_size{};
  std::array<float, 4> radii{};
  // The clipping rectangle.
  std::array<float, 2> centre{};
  std::array<float, 2> size{};

  bool present() const { return kind != ClipKind::None; }
  static ClipRecord none() { return {}; }
  static ClipRecord rect(float cx, float cy, float w, float h) {
    ClipRecord c;
    c.kind = ClipKind::Rect;
    c.centre = {cx, cy};
    c.size = {w, h};
    return c;
  }
  bool operator==(const ClipRecord&) const = default;
};

/// Names a part of a scene that moves by one offset. Kind 0xFFFFFFFF: no key.
struct TranslationKey {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t kind = kNone;
  std::uint64_t a = 0, b = 0, c = 0;

  static TranslationKey layer(std::uint64_t widget, std::uint64_t layer_id) { return {0, widget, layer_id, 0}; }
  static TranslationKey children(std::uint64_t widget) { return {1, widget, 0, 0}; }
  static TranslationKey retained(std::uint64_t widget, std::uint64_t identity) { return {2, widget, identity, 0}; }
  static TranslationKey retained_layer(std::uint64_t widget, std::uint64_t identity, std::uint64_t layer_id) {
    return {3, widget, identity, layer_id};
  }
  bool present() const { return kind != kNone; }
  /// Equality compares only the words the kind uses.
  bool operator==(const TranslationKey& o) const;
};

struct TranslationKeyHash {
  std::size_t operator()(const TranslationKey& k) const;
};

using SharedKeys = std::shared_ptr<const std::vector<TranslationKey>>;

/// A clip that moves with the translations listed in `keys`.
struct ClipLevel {
  SharedKeys keys;
  std::array<float, 2> offset{};  // filled in when the frame's scene is flattened
  ClipRecord clip;
};

using SharedClipLevels = std::shared_ptr<const std::vector<ClipLevel>>;

struct Mesh {
  std::vector<QuadVertex> vertices;
  std::vector<std::uint16_t> indices;
};

/// One compiled display list: shared payloads plus where and how to draw them.
struct DrawFragment {
  std::shared_ptr<const std::vector<ImagePrimitive>> images;
  std::shared_ptr<const std::vector<BoxPrimitive>> rounded_rects;
  std::shared_ptr<const std::vector<TextPrimitive>> text_runs;
  std::uint64_t fragment_key = 0;
  std::uint64_t source_version = 0;
  Offset4 origin{};
  std::shared_ptr<const Mesh> mesh;
  std::int32_t z = 0;
  float opacity = 1.0f;
  ClipRecord clip;        // the effective clip
  ClipRecord outer_clip;  // in force where the innermost translation begins
  ClipRecord inner_clip;  // gathered inside the innermost translation; moves with it
  std::uint8_t clip_mode = 0;
  std::uint8_t layer_flag = 0;

  std::size_t image_count() const { return images ? images->size() : 0; }
  std::size_t rect_count() const { return rounded_rects ? rounded_rects->size() : 0; }
  std::size_t text_count() const { return text_runs ? text_runs->size() : 0; }
  std::size_t vertex_count() const { return mesh ? mesh->vertices.size() : 0; }
  std::size_t index_count() const { return mesh ? mesh->indices.size() : 0; }
};

/// Bytes a fragment's payloads account for in diagnostics.
std::uint64_t fragment_payload_bytes(const DrawFragment& fragment);

/// Process-wide accounting of fragment handles and final payload releases.
struct SceneLifetimeCounts {
  std::uint64_t fragments_cloned = 0;
  std::uint64_t fragments_dropped = 0;
  std::uint64_t final_releases = 0;
  std::uint64_t final_release_bytes = 0;
};
SceneLifetimeCounts scene_lifetime_counts();
/// Counts a copy of a fragment handle.
DrawFragment draw_fragment_clone(const DrawFragment& fragment);
/// Releases a fragment and counts it; a last reference to a payload counts as a final release.
void draw_fragment_drop(DrawFragment&& fragment);

}  // namespace qim::vantrel_controller
