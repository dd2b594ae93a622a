#pragma once
// Scene batches: one per render item, retained across frames by the item's
// key. A reused batch touches neither vertices nor buffers; a rebuilt one
// uploads only when its geometry signature changed; every batch draws
// through a slot of the retained transform table.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/frame_damage.h"
#include "vantrel_renderer/glyph_atlas.h"
#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/render_item.h"
#include "vantrel_renderer/text_layout_cache.h"

namespace qim::vantrel_renderer {

/// One laid-out text of a batch; the layout stays in the text-layout cache.
struct BatchTextRun {
  std::vector<vantrel_glyph::TextSpan> spans;
  TextLayoutKey key;
  std::uint64_t text_length = 0;
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // visible pixel box
  float origin_x = 0, origin_y = 0;
  std::uint32_t colour = 0;  // alpha already multiplied by the opacity
  float opacity = 1.0f;
  std::uint8_t srgb = 1;
};


/// The glyph instances a plan made for a batch, reused until the batch is
/// rebuilt or the atlases are reset.
struct BatchPlanCache {
  std::vector<GlyphInstance> instances;
  struct Range {
    std::uint64_t page = 0;
    std::uint32_t first = 0, count = 0;
    std::uint8_t alpha = 1, colour_page = 0;
  };
  std::vector<Range> ranges;
  std::vector<GlyphKey> keys;  // glyphs drawn, for retention
  std::uint64_t generation = 0;
  /// The instances' box in NDC: min x, min y, max x, max y (empty: min > max).
  std::array<float, 4> bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
  /// Set when glyphs far outside the batch's view were left out: the box,
  /// in the batch's own pixels, whose glyphs were all made (see text_view.h).
  std::optional<std::array<float, 4>> made_box;
  /// The content clip (pixels) the view was cut by.
  std::array<float, 4> clip_box{};
};

/// What frame damage reads of a batch's build alone (see drawn_batches.cpp).
struct DrawnBuild;

/// What frame damage last read of a batch: the inputs it read (the batch's
/// drawing, its place in the plan and its transform entry) and what it made
/// of them, reused while they stay bit for bit the same.
struct DrawnMemo {
  std::uint64_t stamp = 0, key = 0, run = 0;
  // Addresses alone: the stamp already changes with what they hold.
  const void *rounded_rects = nullptr, *images = nullptr, *texts = nullptr;
  std::size_t vertex_count = 0, index_count = 0, text_runs = 0;
  std::array<std::uint32_t, 4> scissor{};
  std::array<float, 4> bounds{}, text_bounds{};
  bool text_planned = false;
  MeshTransform entry;
  ContentClip content_clip;
  Vec2 build_offset{};
  float opacity = 1.0f, width = 0, height = 0;
  std::uint8_t flag = 0;
  std::shared_ptr<const DrawnBuild> build;  // kept while the build's inputs above are
  DrawnBatch drawn;
};

struct SceneBatch {
  std::vector<SceneVertex> vertices;
  std::vector<std::uint16_t> indices;  // padded with one 0 to an even count
  std::shared_ptr<gpu::Buffer> vertex_buffer;
  std::shared_ptr<gpu::Buffer> index_buffer;
  std::uint64_t vertex_capacity = 0;
  std::uint64_t index_capacity = 0;
  std::uint32_t vertex_shrinks = 0;
  std::uint32_t index_shrinks = 0;
  std::uint32_t index_count = 0;  // to draw, before padding

  std::shared_ptr<const std::vector<ImageDraw>> images;
  std::shared_ptr<const std::vector<ShapeDraw>> rounded_rects;
  std::vector<BatchTextRun> text_runs;
  std::shared_ptr<const std::vector<TextDraw>> texts;  // what the runs were laid out from
  std::optional<BatchPlanCache> plan_cache;
  ClipChain clips;
  TransformRefs transform_refs;
  std::uint64_t key = 0;
  std::uint64_t content_revision = 0;
  std::uint64_t paint_order = 0;
  std::uint64_t group_order = 0;
  std::uint64_t signature = 0;
  /// New each time the batch is built to draw anything else than it drew;
  /// a rebuild that draws the same (see same_drawing) keeps it.
  std::uint64_t stamp = 0;
  Vec2 translation{};
  Vec2 build_offset{};
  ViewportRecord viewport;
  ViewportRecord effective_viewport;
  ContentClip content_clip;
  std::int32_t layer = 0;
  float opacity = 1.0f;
  std::uint32_t transform_slot = 0;
  std::uint8_t flag = 0;
  /// Frame damage's reading of the batch, kept between frames (held apart:
  /// batches move from list to list every frame).
  mutable std::shared_ptr<const DrawnMemo> drawn_memo;
};

struct SceneBatchStats {
  std::uint64_t changed_mesh_batches = 0;
  std::uint64_t changed_primitive_runs = 0;
  std::uint64_t unchanged_primitive_runs = 0;
  std::uint64_t vertex_upload_bytes = 0;
  std::uint64_t index_upload_bytes = 0;
  bool translation_only = false;
  /// Whether last frame's plan draws these batches as a new plan would.
  bool plan_kept = false;
  /// Whether last frame's plan can be brought up to date by placing the
  /// rebuilt batches again (see rebuilt_in_place): every other batch was
  /// kept where it was, each draws through the slot it drew through, and no
  /// rebuilt batch moved in the draw order.
  bool plan_patchable = false;
  std::uint64_t retired_mesh_reuses = 0;
  std::uint64_t retired_mesh_drops = 0;
  std::uint64_t gpu_image_evictions = 0;
  bool image_pages_reset = false;
  std::uint64_t text_batches = 0;
  std::uint64_t text_items = 0;
  std::uint64_t text_layout_hits = 0;
  std::uint64_t text_layout_misses = 0;
  std::uint64_t text_layout_evictions = 0;
  std::uint64_t text_prepare_skipped = 0;
  /// Growths of working arrays and their bytes (counted only with metrics on).
  std::uint64_t transient_scene_allocs = 0;
  std::uint64_t transient_scene_bytes = 0;
  /// Batch buffers recreated smaller after a long run of far-too-large capacities.
  std::uint64_t shared_buffer_shrinks = 0;
};

/// What text layout needs while batches are built.
struct TextServices {
  TextLayoutCache* cache = nullptr;
  std::function<vantrel_glyph::GlyphEngine&()> engine;  // loaded on first use
};

/// The identity of a transform-table entry: the full entry for batches without
/// transform references, else their clip and bounds in pixels with the references.
struct TransformKey {
  bool referenced = false;
  MeshTransform entry;                // unreferenced form
  std::array<float, 12> floats{};     // referenced form: clip rect, radii, bounds (pixels)
  TransformRefs refs;
  /// Referenced form: the batch's own translation, which its references'
  /// offsets are added to (batches moved on their own differ in it).
  Vec2 translation{};
  /// Clipped form: per link of the chain its references and its bounds, clip
  /// rectangle and radii in pixels (its translation is not part of the key).
  struct Link {
    TransformRefs refs;
    std::array<float, 12> floats{};
  };
  std::vector<Link> links;
  bool operator==(const TransformKey& o) const;  // floats compared by their bits
};

struct TransformKeyHash {
  std::size_t operator()(const TransformKey& k) const;
};

/// The entry of a translation (NDC) and an effective viewport on a W × H surface.
MeshTransform transform_entry(Vec2 translation, const ViewportRecord& viewport, float width, float height);

/// Retained state of the batches between frames (part of the renderer).
class SceneBatches {
 public:
  static constexpr std::size_t kMaxRetired = 16;

  /// Builds this frame's batches from `items` (in scene order), reusing,
  /// rebuilding or retiring last frame's. Assigns transform slots and base
  /// entries; `sync_transforms` then uploads the final entries.
  SceneBatchStats build(gpu::Device& device, std::span<const RenderItem> items, std::uint32_t width,
                        std::uint32_t height, class ImageAssets& images, bool metrics, TextServices text = {});

  /// Recomputes entries from base translations plus `offsets` and uploads the
  /// runs of changed slots. Full: every referenced slot; otherwise only the
  /// slots whose references' offsets differ from `previous`.
  /// Returns the queue writes made and their bytes.
  std::pair<std::uint64_t, std::uint64_t> sync_transforms(gpu::Device& device, class TransformTable& table,
                                                          const TransformOffsetMap& offsets,
                                                          const TransformOffsetMap* previous, bool full);

  const std::vector<SceneBatch>& batches() const { return m_batches; }
  /// For the plan, which keeps its glyph instances in the batches.
  std::vector<SceneBatch>& batches_for_plan() { return m_batches; }
  std::size_t retired_count() const { return m_retired.size(); }
  const std::vector<SceneBatch>& retired() const { return m_retired; }
  void release_retired() { m_retired.clear(); }
  /// Raised by every surface resize: every batch is rebuilt on the next build.
  void bump_generation() { ++m_generation; }
  std::uint64_t generation() const { return m_generation; }
  bool take_bindings_changed() { return std::exchange(m_bindings_changed, false); }
  std::uint64_t image_epoch() const { return m_image_epoch; }
  /// The batches the last build rebuilt, ascending, when it paired every
  /// item with the batch at its own place; none after any other build.
  const std::vector<std::uint32_t>* rebuilt_in_place() const { return m_built_in_place ? &m_rebuilt : nullptr; }
  /// Slots whose entries the last transform sync changed, ascending.
  const std::vector<std::uint32_t>& dirty_slots() const { return m_dirty; }
  /// The transform references a slot's entry moves with (null when none).
  TransformRefs slot_refs(std::uint32_t slot) const { return slot < m_slot_refs.size() ? m_slot_refs[slot] : nullptr; }
  void reset();

 private:
  /// How a batch comes to be built: taken over for a new item, or built
  /// again for its own on the surface it was built for, or on a resized one.
  enum class Rebuild : std::uint8_t { No, SameSurface, Resized };
  /// What became of a batch taken over by its item: built again, or kept
  /// where it was in the draw order, clips and references, or kept but moved in them.
  enum class TakeOver : std::uint8_t { Rebuilt, Kept, KeptElsewhere };
  TakeOver take_over(SceneBatch& batch, const RenderItem& item, std::uint32_t width, std::uint32_t height, bool resized,
                     SceneBatchStats& stats, gpu::Device& device, TextServices& text);
  /// True when `items` carry last frame's keys, each once, in their order.
  bool same_keys(std::span<const RenderItem> items) const;
  SceneBatchStats build_in_place(gpu::Device& device, std::span<const RenderItem> items, std::uint32_t width,
                                 std::uint32_t height, class ImageAssets& images, bool metrics, TextServices& text);
  void touch_texts(const SceneBatch& batch, TextServices& text) const;
  void evict_unused(std::unordered_set<std::uint64_t>& referenced, class ImageAssets& images, bool metrics,
                    SceneBatchStats& stats, TextServices& text);
  void build_into(SceneBatch& batch, const RenderItem& item, std::uint32_t width, std::uint32_t height,
                  Rebuild rebuild, SceneBatchStats& stats, gpu::Device& device, TextServices& text);
  void build_text_runs(SceneBatch& batch, const RenderItem& item, float w, float h, const Vec4& clip_rect,
                       const Vec4& clip_radius, SceneBatchStats& stats, TextServices& text);
  void assign_slots(std::uint32_t width, std::uint32_t height);

  std::vector<SceneBatch> m_batches;
  std::vector<SceneBatch> m_retired;
  // Working state of a build, kept for its storage: last frame's batches,
  // their index by key, and which of them were taken over.
  std::vector<SceneBatch> m_previous;
  std::unordered_map<std::uint64_t, std::size_t> m_index_of_key;
  std::vector<std::uint8_t> m_taken;
  bool m_keys_unique = false;  // the batches' keys are known to be unique
  bool m_built_in_place = false;
  std::vector<std::uint32_t> m_rebuilt;
  std::uint64_t m_generation = 0;
  std::uint64_t m_synced_generation = 0;
  std::uint64_t m_image_epoch = 0;
  std::uint64_t m_text_epoch = 0;
  /// The text epoch of the last build that marked every batch's layouts and images and evicted the rest.
  std::uint64_t m_swept_epoch = 0;
  static constexpr std::uint64_t kSweepEvery = 4;
  std::uint64_t m_stamps = 0;
  bool m_bindings_changed = false;
  std::vector<SceneVertex> m_scratch_vertices;
  std::vector<std::uint16_t> m_scratch_indices;
  std::vector<BatchTextRun> m_scratch_runs;  // a rebuilt batch's runs before, for comparing
  // Transform slots: key → slot, base entries, and which references move which slots.
  std::unordered_map<TransformKey, std::uint32_t, TransformKeyHash> m_slot_of_key;
  std::vector<MeshTransform> m_base_entries;
  std::vector<TransformRefs> m_slot_refs;
  /// Per slot with a clip chain: the viewport the chain starts from and the chain.
  std::vector<std::optional<std::pair<ViewportRecord, ClipChain>>> m_slot_chains;
  std::unordered_map<RetainedNodeKey, std::vector<std::uint32_t>, RetainedNodeKeyHash> m_slots_of_ref;
  std::vector<std::uint32_t> m_dirty;
  std::vector<MeshTransform> m_final;
  float m_width = 1.0f;
  float m_height = 1.0f;
};

}  // namespace qim::vantrel_renderer
