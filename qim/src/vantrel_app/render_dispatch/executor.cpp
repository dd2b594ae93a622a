// Render executor: creation of a window's dispatch, its first frame, scene
// preparation and the one operation that renders (inline) or posts (threaded)
// a frame.

#include <charconv>
#include <utility>
#include <mutex>

#include "base/log.h"
#include "platform/window.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"

namespace qim::vantrel_app::runtime::render_dispatch {
namespace {

using renderer_port::error_chain_text;

constexpr const char* kConfigTarget = "qim::vantrel_app::runtime::render_dispatch::config";
// The same 8.333333 ms that the record prints as its target; change both together.
constexpr Nanos kFrameBudget{8'333'333};

// to_chars without a precision gives the shortest text that reads back as the same double, so
// 8,500,000 ns prints as 8.5.
std::string shortest_ms(Nanos d) {
  char buf[64];
  const double ms = static_cast<double>(d.count()) / 1e6;
  const auto result = std::to_chars(buf, buf + sizeof buf, ms);
  return std::string(buf, result.ptr);
}

// At most one frame-time record per second for the whole process.
bool frame_time_record_due(Instant now) {
  // Function-local statics are shared by the dispatches of all windows, and the mutex guards the
  // time between them.
  static std::mutex mutex;
  static std::optional<Instant> last;
  std::lock_guard lock(mutex);
  if (last && now - *last < std::chrono::seconds(1)) return false;
  last = now;
  return true;
}

void write_frame_time_record(std::string_view label, const RenderDispatch& dispatch, Nanos sync, Nanos render,
                             bool scene_changed) {
  const Nanos total = sync + render;
  // Tested before the once-a-second limit, so a frame within budget does not use up the record of
  // a slow one.
  if (total < kFrameBudget) return;
  if (!frame_time_record_due(dispatch.now())) return;
  std::string message = "perf ";
  message.append(label);
  message += ": target=8.333333ms total=" + shortest_ms(total) + "ms over=" + shortest_ms(total - kFrameBudget) +
             "ms sync=" + shortest_ms(sync) + "ms render=" + shortest_ms(render) +
             "ms batches=" + std::to_string(dispatch.last_batch_count) +
             " scene_changed=" + (scene_changed ? "true" : "false");
  log::info("qim::vantrel_app::runtime", message);
}

}  // namespace

RenderDispatch::~RenderDispatch() { shutdown_backend(*this); }

// Takes the backend out of the dispatch before stopping it, so a second call finds none and
// returns. A threaded backend has its mailbox shut down before it is destroyed.
void shutdown_backend(RenderDispatch& dispatch) {
  if (!dispatch.backend) return;
  std::optional<RenderBackend> backend = std::exchange(dispatch.backend, std::nullopt);
  if (auto* threaded = std::get_if<ThreadedBackend>(&*backend)) mailbox_shutdown(*threaded);
  backend.reset();
}

// Returns the backend without storing it; the caller puts it into the dispatch. The surface is
// consumed even on failure, so another attempt needs a new one.
Result<RenderBackend> create_backend(RenderDispatch& dispatch, std::unique_ptr<renderer_port::RenderSurface> surface) {
  auto& services = dispatch.hooks.renderer;
  if (!dispatch.threaded) {
    auto renderer = services->render_context_create(std::move(surface), dispatch.surface_generation,
                                                    dispatch.viewport_cell, dispatch.gpu);
    if (!renderer) return tl::unexpected(renderer.error());
    return RenderBackend(InlineBackend{std::move(*renderer)});
  }
  auto worker = render_worker_spawn(services, dispatch.gpu, std::move(surface), dispatch.surface_generation,
                                    dispatch.serial, dispatch.viewport_cell);
  if (!worker) return tl::unexpected(worker.error());
  return RenderBackend(std::move(*worker));
}

Result<std::unique_ptr<RenderDispatch>> render_dispatch_create(std::shared_ptr<platform::Window> window,
                                                               renderer_port::FrameSceneSource& scene,
                                                               DispatchHooks hooks) {
  // Read first, so a bad value fails before any GPU object is created.
  auto selection = render_executor_kind_from_env();
  if (!selection) return tl::unexpected(selection.error());

  renderer_port::GpuContext gpu = hooks.renderer->gpu_instance_create();
  auto surface = hooks.renderer->render_surface_create(*window, gpu);
  if (!surface) return tl::unexpected(surface.error());
  const platform::PhysicalSize size = window->inner_size();

  if (renderer_port::metrics_enabled() && log::enabled(log::Level::Info)) {
    log::info(kExecutorTarget, display_target_message(*window));
  }
  const std::uint64_t serial = take_render_dispatch_serial();
  log::debug(kConfigTarget, executor_selection_message(*selection, serial));

  auto dispatch = std::make_unique<RenderDispatch>();
  dispatch->hooks = std::move(hooks);
  dispatch->threaded = selection->kind == RenderExecutorKind::Threaded;
  dispatch->serial = serial;
  dispatch->gpu = std::move(gpu);
  dispatch->window = window;
  // Must exist before create_backend, which hands this shared cell to the renderer or worker.
  // coordinator_sync later stores the current viewport generation in it.
  dispatch->viewport_cell = std::make_shared<std::atomic<std::uint64_t>>(1);

  // A failure here does not end creation; it is kept until the coordinator is set up and then
  // turned into a recovery request.
  auto backend = create_backend(*dispatch, std::move(*surface));
  if (backend) dispatch->backend = std::move(*backend);

  const Nanos display = display_frame_interval(*window);
  dispatch->width = size.width;
  dispatch->height = size.height;
  dispatch->visible = true;
  // A window with no width or height starts without area, which keeps the coordinator from being
  // ready.
  dispatch->has_area = size.width != 0 && size.height != 0;
  dispatch->pacing.samples.reserve(FramePacing::kSampleSlots);
  dispatch->pacing.display_interval = display;
  dispatch->pacing.frame_interval = frame_interval_floor(display);
  dispatch->pacing.tick_baseline = dispatch->hooks.tick_sequence ? dispatch->hooks.tick_sequence() : 0;
  dispatch->pacing.last_tick_number = dispatch->pacing.tick_baseline;

  auto cap = max_fps_interval_from_env();
  if (!cap) return tl::unexpected(cap.error());  // dropping the dispatch stops its backend
  dispatch->pacing.cap_interval = *cap;

  // Comes after size, visibility and pacing are filled in, because the readiness snapshot and the
  // first demand are derived from them.
  coordinator_sync(*dispatch);
  // The caller still gets a dispatch, only without a backend; creation itself fails only for a bad
  // setting or a missing surface.
  if (!backend) {
    log::error(kExecutorTarget, "render initialization failed: " + error_chain_text(backend.error()));
    request_gpu_recovery(*dispatch, true);
  }
  prepare_frame_scene(*dispatch, scene);
  return dispatch;
}

void window_size_check(RenderDispatch& dispatch) {
  if (!dispatch.window) return;
  platform::PhysicalSize size = dispatch.window->inner_size();
  // A zero in either direction turns the whole size into 1 by 1, so 0 by 600 becomes 1 by 1 and
  // the dispatch keeps an area.
  if (size.width == 0 || size.height == 0) size = {1, 1};
  // An unchanged size must not reach viewport_change, which would discard the frames in flight and
  // the back-off.
  if (size.width == dispatch.width && size.height == dispatch.height) return;
  dispatch.width = size.width;
  dispatch.height = size.height;
  dispatch.has_area = true;
  viewport_change(dispatch);
}

void reveal_window(platform::Window* window) {
  if (window == nullptr) return;
  // Rounded corners are the compositor's business on this platform.
  if (window->is_visible()) return;
  window->set_visible(true);
}

// Tries up to three times to get the first frame shown. False means an inline frame was presented
// and its scene generation stored in presented; true means the first frame is still outstanding,
// including the threaded case, where the job was merely posted.
bool render_dispatch_startup(RenderDispatch& dispatch, renderer_port::FrameSceneSource& scene,
                             std::uint64_t& presented) {
  // A threaded frame gives no outcome here, so the window is shown before rendering; an inline one
  // is shown after its first presented frame.
  if (dispatch.threaded) reveal_window(dispatch.window.get());
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!begin_redraw_frame(dispatch)) return true;
    const std::optional<FrameOutcome> outcome = render_frame("startup", dispatch, scene, presented);
    if (!outcome) return true;
    switch (*outcome) {
      case FrameOutcome::Presented:
      case FrameOutcome::PresentedSuboptimal:
        presented = scene.scene_generation();
        reveal_window(dispatch.window.get());
        // The frame is visible but did not fit the surface well, so the size is compared again; a
        // change starts a new viewport generation.
        if (*outcome == FrameOutcome::PresentedSuboptimal) window_size_check(dispatch);
        return false;
      case FrameOutcome::NeedsReconfigure:
        // A report with this outcome can set a back-off that would stop the next
        // begin_redraw_frame. A real size change clears it through viewport_change, so the retry
        // can follow at once.
        window_size_check(dispatch);
        continue;
      case FrameOutcome::RendererLost: {
        const bool lost = dispatch.gpu.health && dispatch.gpu.health->lost_reason().has_value();
        // Full recovery is asked for when the device is lost or no backend is left; otherwise the
        // flag is false.
        request_gpu_recovery(dispatch, lost || !dispatch.backend);
        return true;
      }
      case FrameOutcome::Skipped:
        return true;
    }
  }
  return true;
}

// The registry context stays in force until the scene is prepared and stored. Outside a begun
// frame no frame_instant may be set, and the current time is used.
void prepare_frame_scene(RenderDispatch& dispatch, renderer_port::FrameSceneSource& scene) {
  renderer_port::ScopedFrameContext frame_context(dispatch.gpu.texture_registry);
  const Instant instant = dispatch.frame_instant.value_or(dispatch.now());
  renderer_port::PreparedFrame prepared =
      dispatch.hooks.renderer->frame_prepare_scene(dispatch.scene_cache, scene, instant);
  dispatch.prepared = std::move(prepared);
}

// Prepares the scene, then uses up the ticket to render inline or post to the worker. An empty
// result means that no frame was tried or that a worker has the job; an outcome comes only from
// the inline renderer.
std::optional<FrameOutcome> render_frame(std::string_view label, RenderDispatch& dispatch,
                                         renderer_port::FrameSceneSource& scene, std::uint64_t presented) {
  const std::uint64_t scene_generation_at_start = scene.scene_generation();
  const Instant sync_start = dispatch.now();
  prepare_frame_scene(dispatch, scene);
  const Instant t = dispatch.now();
  const Nanos sync = t > sync_start ? std::chrono::duration_cast<Nanos>(t - sync_start) : Nanos::zero();

  // Tested after preparation, so the scene cache is brought up to date even when no frame can be
  // drawn.
  if (!dispatch.is_ready() || dispatch.fatal_reason || deadline_in_future(dispatch) || !dispatch.prepared) {
    return std::nullopt;
  }
  // The ticket is gone whatever follows, so one ticket yields at most one frame; another needs a
  // new begin call.
  std::optional<FrameTicket> ticket = std::exchange(dispatch.ticket, std::nullopt);
  if (!ticket || !dispatch.backend) return std::nullopt;

  renderer_port::RenderInput input{
      .frame = *dispatch.prepared,
      .settle_counter = dispatch.settle_counter,
      .view_rebuild_counter = dispatch.view_rebuild_counter,
      .interactive_move = dispatch.interactive_move,
      .surface_generation = ticket->surface,
      .viewport_generation = ticket->viewport,
      .frame_sequence = ticket->sequence,
  };
  const SubmissionRecord submission{dispatch.prepared->controller_instance, dispatch.prepared->scene_generation};

  if (auto* threaded = std::get_if<ThreadedBackend>(&*dispatch.backend)) {
    // A refused job is not counted as submitted: served stays put and the demand remains owed.
    if (!mailbox_post_job(*threaded->mailbox, std::move(input))) return std::nullopt;
    dispatch.not_before.reset();
    frame_submitted(dispatch, *ticket);
    dispatch.pacing.last_submission = submission;
    return std::nullopt;
  }

  auto& renderer = std::get<InlineBackend>(*dispatch.backend).renderer;
  FrameOutcome outcome;
  auto report = renderer->render_frame(input);
  // A renderer error leaves no slot taken and no demand served; the caller learns of it as
  // RendererLost.
  if (!report) {
    if (log::enabled(log::Level::Error)) log::error(kExecutorTarget, "inline renderer failed: " + report.error());
    outcome = FrameOutcome::RendererLost;
  } else {
    outcome = report->outcome;
    // The order matters. The back-off is cleared before the report, which may set a new one, and
    // the frame is entered as in flight before the report completes it; the other way round it
    // would keep its slot until a later completion.
    dispatch.not_before.reset();
    frame_submitted(dispatch, *ticket);
    dispatch.pacing.last_submission = submission;
    (void)record_frame_report(dispatch, *report);
  }

  if ((outcome == FrameOutcome::Presented || outcome == FrameOutcome::PresentedSuboptimal) &&
      renderer_port::metrics_enabled() && log::enabled(log::Level::Info)) {
    const Instant end = dispatch.now();
    const Nanos render = end > t ? std::chrono::duration_cast<Nanos>(end - t) : Nanos::zero();
    // The scene counts as changed when its generation at the start differs from the last one
    // presented.
    write_frame_time_record(label, dispatch, sync, render, scene_generation_at_start != presented);
  }
  return outcome;
}

}  // namespace qim::vantrel_app::runtime::render_dispatch
