#pragma once
// A window's render dispatch: everything between "the window wants a frame"
// and "the renderer drew it". It decides whether a frame is owed (frame
// coordinator), when to draw it (pacing), where it is drawn (inline, or on a
// render worker through the mailbox), what the renderer's reports mean
// (completion) and how a broken device or surface is repaired (recovery).
// Everything here runs on the UI thread.
//
// The operations are spread over one file per concern:
//   coordinator.cpp  generations, demand, tickets, frames in flight
//   pacing.cpp       frame ticks, display interval, frame-rate cap
//   executor.cpp     creation, start-up, scene preparation, render_frame
//   recovery.cpp     surface and full recovery, fatal failure
//   feedback.cpp     frame reports and render completions

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "vantrel_app/render_dispatch/config.h"
#include "vantrel_app/render_dispatch/mailbox.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"

namespace qim::platform {
class Window;
}

namespace qim::vantrel_app::runtime::render_dispatch {

using renderer_port::FrameId;
using renderer_port::FrameOutcome;
using renderer_port::Instant;

/// What a dispatch reaches outside itself; tests replace the clock, the
/// frame clock and the renderer.
struct DispatchHooks {
  std::shared_ptr<renderer_port::RendererServices> renderer;
  std::function<Instant()> now = [] { return renderer_port::Clock::now(); };
  /// The frame clock's current tick count.
  std::function<std::uint64_t()> tick_sequence;
  /// Switches the frame clock on or off.
  std::function<void(bool)> activate_frame_clock;
};

struct InlineBackend {
  std::unique_ptr<renderer_port::Renderer> renderer;
};
using RenderBackend = std::variant<InlineBackend, ThreadedBackend>;

struct FrameTicket {
  std::uint64_t surface = 0;
  std::uint64_t viewport = 0;
  std::uint64_t sequence = 0;
  std::uint64_t demand = 0;
  Instant requested_at{};
};

struct FrameCoordinator {
  std::uint64_t surface = 0;
  std::uint64_t viewport = 0;
  std::uint64_t demand = 0;
  std::uint64_t served = 0;
  std::uint64_t last_submitted = 0;
  std::uint64_t frame_sequence = 0;
  std::uint64_t last_request = 0;
  std::array<bool, 5> readiness_snapshot{};
  std::deque<std::uint64_t> in_flight;
  std::optional<FrameId> last_completed;
  std::optional<FrameId> last_presented;
};

struct RedrawRequest {
  std::uint64_t surface_generation = 0;
  std::uint64_t serial = 0;
  Instant tick_instant{};
};

struct SubmissionRecord {
  std::uint64_t controller_instance = 0;
  std::uint64_t scene_generation = 0;
  bool operator==(const SubmissionRecord&) const = default;
};

struct FramePacing {
  static constexpr std::size_t kSampleSlots = 32;
  std::vector<Nanos> samples;
  Nanos display_interval{kFallbackDisplayInterval};
  Nanos frame_interval{kFallbackDisplayInterval};
  Nanos cap_interval{0};
  std::optional<Instant> last_frame_start;
  std::optional<Instant> last_tick;
  std::uint64_t last_tick_number = 0;
  std::uint64_t tick_baseline = 0;
  std::uint64_t surface_generation_seen = 0;
  std::uint64_t redraw_serial = 0;
  std::optional<RedrawRequest> pending;
  bool redraw_requested = false;
  std::optional<SubmissionRecord> last_submission;
};

enum class RecoveryPhase : std::uint8_t { Surface = 0, Full = 1, Idle = 2 };

/// Two statuses from one report: the low one about the shown surface state,
/// the high one about the submitted frame's outcome; none means nothing to do.
struct StatusPair {
  std::optional<FrameOutcome> low;
  std::optional<FrameOutcome> high;
  bool operator==(const StatusPair&) const = default;
};

class RenderDispatch {
 public:
  RenderDispatch() = default;
  RenderDispatch(const RenderDispatch&) = delete;
  RenderDispatch& operator=(const RenderDispatch&) = delete;
  /// Stops the worker (joined) or tears the inline renderer down.
  ~RenderDispatch();

  DispatchHooks hooks;
  std::optional<RenderBackend> backend;
  bool threaded = false;
  std::uint64_t serial = 0;
  renderer_port::GpuContext gpu;
  std::shared_ptr<platform::Window> window;

  // Surface and readiness. Three further readiness conditions of the
  // original design are always true here and are not stored.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool visible = true;
  bool has_area = false;
  bool animating = false;
  std::uint64_t surface_generation = 1;
  std::uint64_t viewport_generation = 1;
  renderer_port::ViewportCell viewport_cell;
  FrameCoordinator coordinator;
  std::optional<FrameTicket> ticket;
  std::optional<Instant> frame_instant;

  FramePacing pacing;

  // Recovery.
  RecoveryPhase recovery_phase = RecoveryPhase::Idle;
  std::uint32_t recovery_attempts = 0;
  std::optional<Instant> recovery_deadline;
  std::optional<std::string> fatal_reason;
  std::optional<AckReceiver> pending_ack;

  // Frame feedback.
  std::optional<FrameId> outcome_record;
  std::optional<renderer_port::SurfaceStateReport> surface_state_record;
  std::optional<Instant> not_before;
  std::uint32_t failed_frames = 0;
  std::uint64_t last_batch_count = 0;
  renderer_port::FrameStatistics last_statistics;

  // Scene.
  std::unique_ptr<renderer_port::SceneCache> scene_cache;
  std::optional<renderer_port::PreparedFrame> prepared;
  std::uint64_t settle_counter = 0;
  std::uint64_t view_rebuild_counter = 0;
  bool interactive_move = false;

  bool is_ready() const { return visible && has_area; }
  Instant now() const { return hooks.now(); }
};

// --- Frame coordinator (coordinator.cpp) -----------------------------------

void coordinator_sync(RenderDispatch& dispatch);
/// Size, visibility or a recovery changed what a frame is drawn for.
void viewport_change(RenderDispatch& dispatch);
/// Drops the last outcome, backoff, surface state, failure count and pacing
/// reference, then syncs: the next frame starts afresh.
void forget_frame_history(RenderDispatch& dispatch);
void raise_frame_demand(RenderDispatch& dispatch);
bool begin_redraw_frame(RenderDispatch& dispatch);
std::optional<Instant> begin_paced_frame(RenderDispatch& dispatch);
void frame_submitted(RenderDispatch& dispatch, const FrameTicket& ticket);
void frame_completed(RenderDispatch& dispatch, const FrameId& frame);
void frame_presented(RenderDispatch& dispatch, const FrameId& frame);
bool should_render_now(const RenderDispatch& dispatch);
/// True while a deadline (recovery or not-before) lies ahead.
bool deadline_in_future(const RenderDispatch& dispatch);

// --- Frame pacing (pacing.cpp) ---------------------------------------------

void on_frame_tick(RenderDispatch& dispatch, std::uint64_t tick, Instant instant);
void schedule_frames(RenderDispatch& dispatch);
bool wants_frame_clock(const RenderDispatch& dispatch);
/// Always none: frames are paced by frame ticks only.
std::optional<Instant> pacing_deadline(const RenderDispatch& dispatch, bool render_now);

// --- Executor (executor.cpp) -----------------------------------------------

/// Creates the window's dispatch: executor choice, GPU instance, surface,
/// backend (a backend failure is handed to recovery, not returned), intervals.
Result<std::unique_ptr<RenderDispatch>> render_dispatch_create(std::shared_ptr<platform::Window> window,
                                                               renderer_port::FrameSceneSource& scene,
                                                               DispatchHooks hooks);
/// Renders the first frame at once. True when the window still needs a redraw;
/// `presented` receives the scene generation that reached the screen.
bool render_dispatch_startup(RenderDispatch& dispatch, renderer_port::FrameSceneSource& scene,
                             std::uint64_t& presented);
void prepare_frame_scene(RenderDispatch& dispatch, renderer_port::FrameSceneSource& scene);
/// Renders (inline) or posts (threaded) the ticketed frame; threaded never
/// gives an outcome: it arrives later as a render completion.
std::optional<FrameOutcome> render_frame(std::string_view label, RenderDispatch& dispatch,
                                         renderer_port::FrameSceneSource& scene, std::uint64_t presented);
/// Re-reads the window's size after the renderer said the surface no longer fits.
void window_size_check(RenderDispatch& dispatch);
/// Shows the window if it is still hidden.
void reveal_window(platform::Window* window);
/// Stops the worker or tears down the inline renderer; leaves no backend.
void shutdown_backend(RenderDispatch& dispatch);
/// Creates a backend for `surface` as creation does (used by full recovery).
Result<RenderBackend> create_backend(RenderDispatch& dispatch, std::unique_ptr<renderer_port::RenderSurface> surface);

// --- GPU recovery (recovery.cpp) -------------------------------------------

void request_gpu_recovery(RenderDispatch& dispatch, bool full);
bool attempt_gpu_recovery(RenderDispatch& dispatch);
void fail_render_dispatch(RenderDispatch& dispatch, std::string reason);

inline constexpr const char* kRecoveryExhausted = "GPU recovery exhausted three attempts without a successful frame";

// --- Frame feedback (feedback.cpp) -----------------------------------------

StatusPair record_frame_report(RenderDispatch& dispatch, const renderer_port::FrameReport& report);

struct DrainFatal {
  std::string text;
};
/// Takes the worker's report (or a fatal reason) after a render completion.
std::variant<std::monostate, StatusPair, DrainFatal> drain_render_completions(RenderDispatch& dispatch);

inline constexpr const char* kExecutorTarget = "qim::vantrel_app::runtime::render_dispatch::executor";

}  // namespace qim::vantrel_app::runtime::render_dispatch
