#pragma once
// The render plan: filled instance buffers, per-kind draw ranges and one
// ordered list of steps. The render pass walks the steps as they are; order
// and grouping are settled here.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace qim::vantrel_renderer {

struct Renderer;

struct Scissor {
  std::uint32_t x = 0, y = 0, width = 1, height = 1;
  bool operator==(const Scissor&) const = default;
};

struct MeshDraw {
  Scissor scissor;
  std::uint64_t batch = 0;
  std::uint64_t vertex_bytes = 0;
  std::uint64_t index_bytes = 0;
  std::uint32_t index_count = 0;
  /// No vertex's clip rounds a corner.
  std::uint8_t square = 0;
};

struct RectRange {
  std::uint64_t batch = 0;
  Scissor scissor;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint8_t rectangular_clip = 0;
};

struct SharedMeshDraw {
  Scissor scissor;
  std::uint64_t batch = 0;
  std::uint64_t vertex_offset = 0, vertex_bytes = 0, index_offset = 0, index_bytes = 0;
  std::uint32_t index_count = 0;
};

enum class ImageSourceKind : std::uint32_t { OwnTexture = 0, Page = 1 };

struct ImageRange {
  ImageSourceKind source = ImageSourceKind::OwnTexture;
  std::uint64_t texture_key = 0;
  std::uint64_t batch = 0;
  Scissor scissor;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint8_t alpha_mask = 0;
  std::uint8_t filtered = 0;
  /// An alpha mask range none of whose instances or clip rounds a corner.
  std::uint8_t square = 0;
};

struct GlyphRange {
  Scissor scissor;
  std::uint64_t batch = 0;
  std::uint64_t page = 0;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint8_t alpha = 1;
  std::uint8_t colour_page = 0;
};

struct PlanSpan {
  std::uint64_t group_order = 0;
  std::uint64_t first_entry = 0, entry_count = 0;
  std::uint64_t first_step = 0, step_count = 0;
  std::int32_t layer = 0;
  std::uint8_t kind = 0;
};

struct PlanStep {
  std::uint64_t kind = 0;
  std::uint64_t index = 0;
  bool operator==(const PlanStep&) const = default;
};

/// Step kinds; lists 1 to 4 and 6 to 8 hold rect ranges.
enum PlanKind : std::uint8_t {
  kMesh = 0,
  kShadowRects = 1,
  kPlainRectsSlot0 = 2,
  kPlainRectsSlot12 = 3,
  kGeneralRects = 4,
  kUnderlines = 5,
  kPlainRectsSlot4 = 6,
  kPlainRectsSlot5 = 7,
  kDecoratedRects = 8,
  kImages = 9,
  kGlyphs = 10,
};

/// A batch as drawn: where it lies in the draw order and the box, in NDC
/// before its transform, that holds everything it draws (empty: min > max).
struct PlanBatch {
  std::uint64_t batch = 0;
  std::uint64_t run = 0;  // batches of one run draw kind by kind
  std::array<float, 4> bounds{};  // min x, min y, max x, max y
  Scissor scissor;
  /// Its instances in the plan's shape and glyph instance buffers: [begin, end).
  std::array<std::uint32_t, 2> shapes{}, glyphs{};
  /// What else it placed, which an update in place leaves to a full build:
  /// kPlacedMesh, kPlacedImages, kPlacedUnderlines.
  std::uint8_t placed = 0;
  static constexpr std::uint8_t kPlacedMesh = 1, kPlacedImages = 2, kPlacedUnderlines = 4;
};

struct RenderPlan {
  std::vector<MeshDraw> meshes;
  std::array<std::vector<RectRange>, 11> rects;  // used at kinds 1-4 and 6-8
  std::vector<SharedMeshDraw> underlines;
  std::vector<ImageRange> images;
  std::vector<GlyphRange> glyphs;
  std::vector<PlanSpan> spans;
  std::vector<PlanStep> steps;
  std::vector<PlanBatch> drawn;  // in draw order
  /// Per step, the first and last entries of `drawn` whose batches it draws.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> step_drawn;

  bool empty() const { return steps.empty(); }
  void clear();
};

/// Scissor of NDC bounds (centre, size) on a W × H surface, at least one pixel.
Scissor scissor_for_bounds(float cx, float cy, float w, float h, std::uint32_t width, std::uint32_t height);

/// Builds the plan for the renderer's current batches, uploads images and
/// instance buffers, and clears the plan-stale flag. Cannot fail.
RenderPlan build_render_plan(Renderer& renderer);

/// Brings the retained plan up to date after a build of the batches that
/// rebuilt `rebuilt` (ascending batch indices) in place and kept every other
/// batch where it was: places those batches' shapes and glyphs again, splices
/// them into the instance lists, moves the later ranges and batches by the
/// change in count and uploads only the changed bytes. Makes the plan a full
/// build would make, or leaves it stale and returns false when a rebuilt
/// batch changed what its ranges are made of (kinds, lists, pages, scissor),
/// draws images or underlines, or the other batches' glyphs must be made again.
bool patch_render_plan(Renderer& renderer, const std::vector<std::uint32_t>& rebuilt);

}  // namespace qim::vantrel_renderer
