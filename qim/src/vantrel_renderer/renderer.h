#pragma once
// The per-context renderer record that initialisation assembles and every
// per-frame step works on. Used by one thread at a time.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "gpu/gpu.h"
#include "vantrel_renderer/background_cache.h"
#include "vantrel_renderer/frame_damage.h"
#include "vantrel_renderer/glyph_atlas.h"
#include "vantrel_renderer/growable_buffer.h"
#include "vantrel_renderer/image_assets.h"
#include "vantrel_renderer/interop/context.h"
#include "vantrel_renderer/pipeline_set.h"
#include "vantrel_renderer/render_item.h"
#include "vantrel_renderer/render_plan.h"
#include "vantrel_renderer/runtime_renderer_diagnostics.h"
#include "vantrel_renderer/runtime_renderer_binding.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/scene_batches.h"
#include "vantrel_renderer/text_layout_cache.h"
#include "vantrel_renderer/transform_table.h"

namespace qim::vantrel_glyph {
class GlyphEngine;
}

namespace qim::vantrel_renderer {

struct Presentation {
  gpu::SurfaceConfiguration configuration;
  gpu::TextureFormat target_format = gpu::TextureFormat::Rgba8UnormSrgb;
  gpu::PresentMode balanced_present_mode = gpu::PresentMode::Fifo;
  std::uint32_t balanced_frame_latency = 1;
  gpu::PresentMode interactive_present_mode = gpu::PresentMode::Fifo;
  std::uint32_t interactive_frame_latency = 1;
};

struct RendererBuffers {
  GrowableBuffer image_instances;
  GrowableBuffer filtered_image_instances;
  GrowableBuffer glyph_instances;
  GrowableBuffer scene_vertices;
  GrowableBuffer scene_indices;
  GrowableBuffer rounded_rect_instances;
};

/// CPU copies of the plan's instance buffers; their storage is kept across frames.
struct PlanStaging {
  std::vector<RoundedRectInstance> rounded_rects;
  std::vector<ImageInstance> images;
  std::vector<FilteredImageInstance> filtered_images;
  std::vector<GlyphInstance> glyphs;
  std::vector<SceneVertex> vertices;
  std::vector<std::uint16_t> indices;
};

/// The scene of the last synced frame, kept to recognise an unchanged one.
struct SyncedScene {
  std::shared_ptr<const PreparedItems> items;
  std::shared_ptr<const TransformOffsetMap> offsets;
  std::uint64_t scene_generation = 0;
  std::uint64_t transform_sequence = 0;
  /// The generation of the scene that last changed what the stationary
  /// background draws: a later scene that rebuilt none of its batches and
  /// moved none of its transforms keeps it.
  std::uint64_t background_generation = 0;
};

struct Renderer {
  std::shared_ptr<gpu::Instance> instance;
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::Device> device;
  Presentation presentation;
  PipelineSet pipelines;
  std::shared_ptr<gpu::Sampler> linear_sampler;
  std::unique_ptr<GlyphAtlases> glyphs;
  std::unique_ptr<TransformTable> transforms;
  RendererBuffers buffers;
  std::unique_ptr<ImageAssets> images;
  interop::RenderContextRecord context;

  // Surface binding.
  std::shared_ptr<gpu::NativeWindow> window;
  std::optional<std::uint64_t> bound_window;
  std::shared_ptr<BindingState> binding_state;

  // Frame state.
  SceneBatches batches;
  RenderPlan plan;  // the retained plan, drawn again while the scene is unchanged
  bool plan_stale = true;
  /// The stale plan drew last frame's batches and only batches rebuilt in
  /// place changed since: it may be brought up to date in place.
  bool plan_patchable = false;
  /// Plans built or brought up to date, for tests telling a kept plan from a new one.
  std::uint64_t plan_updates = 0;
  PlanStaging staging;
  std::shared_ptr<const interop::ExternalTextureMap> textures;
  std::uint64_t texture_generation = 0;  // of the shared texture registry when `textures` was resolved
  std::vector<ImageSource> shared_texture_images;
  std::optional<SyncedScene> synced;
  /// The items last drawn, once a new scene replaced them: freed after the
  /// frame is presented, not on its way to the screen.
  std::shared_ptr<const PreparedItems> items_after_present;
  std::uint64_t batch_generation_synced = 0;
  std::array<float, 3> clear_colour{};
  bool renderable = true;
  bool reconfigure_pending = false;
  bool interactive = false;
  std::uint64_t idle_generation = 0;
  std::uint64_t scene_reset_generation = 0;
  std::optional<SurfaceFrameKey> last_rendered;
  std::optional<SurfaceFrameKey> last_presented;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> sequence_key;  // window, surface generation
  FrameSequence sequence;
  std::optional<FrameRecord> last_frame;
  std::optional<FrameRecord> last_presented_frame;
  RendererActivity activity;
  std::chrono::steady_clock::time_point last_activity_report = std::chrono::steady_clock::now();
  std::optional<StationaryBackgroundCache> background;
  /// What the kept frame shows, to redraw only what changed; and its texture.
  FrameDamage damage;
  std::shared_ptr<gpu::Texture> damage_target;
  /// The surface's texture of the frame before, given back when a scroll
  /// built the new frame in the other one; the next scroll builds in it.
  std::shared_ptr<gpu::Texture> damage_spare;
  TextLayoutCache text_cache;
  /// Whether a long text seen through a small view has glyph instances made
  /// for that view alone (see text_view.h); off only to draw the same frames
  /// with every glyph made, to compare them.
  bool texts_cut_to_views = true;
  /// Whether the glyphs of a long line whose pens never go back are looked
  /// at only where its clip lets them show, found by halving; off only to
  /// look at every glyph, to compare.
  bool glyph_lines_halved = true;
  /// The renderer's own glyph engine with the built-in fonts, loaded at initialisation.
  std::unique_ptr<vantrel_glyph::GlyphEngine> glyph_engine;
  vantrel_glyph::GlyphEngine& engine();
  /// GPU resources were released or replaced since the last maintenance poll.
  bool bindings_changed = false;
  std::chrono::steady_clock::time_point last_poll{};
  /// A frame drew alpha masks or meshes that the square alpha mask or mesh
  /// program could draw, before that program was made.
  bool square_alpha_mask_wanted = false;
  bool square_mesh_wanted = false;

  Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  /// Unregisters the context: later device failures are ignored.
  ~Renderer();
};

struct RendererInitInput {
  std::shared_ptr<gpu::Instance> instance;
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::Device> device;
  gpu::SurfaceConfiguration configuration;
  gpu::PresentMode interactive_present_mode = gpu::PresentMode::Fifo;
  interop::RenderContextRecord context;
};

/// Creates every long-lived GPU object. Fails with the recorded reason when
/// the device is lost before or during initialisation; then nothing survives.
Result<std::unique_ptr<Renderer>> runtime_renderer_init(RendererInitInput input);

}  // namespace qim::vantrel_renderer
