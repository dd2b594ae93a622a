// Frame feedback: what the renderer's reports mean for the coordinator, the
// back-off before the next frame and the recovery of a failed renderer.

#include <algorithm>

#include "base/fatal.h"
#include "base/log.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"

namespace qim::vantrel_app::runtime::render_dispatch {
namespace {

// Compares with the dispatch's own generations, which can be ahead of the coordinator's until the
// next sync.
bool names_current(const RenderDispatch& dispatch, const FrameId& frame) {
  return frame.surface_generation == dispatch.surface_generation &&
         frame.viewport_generation == dispatch.viewport_generation;
}

bool same_generations(const FrameId& a, const FrameId& b) {
  return a.surface_generation == b.surface_generation && a.viewport_generation == b.viewport_generation;
}

// 8, 16, 32, 64, 128 ms, then 250 ms.
std::chrono::milliseconds failed_frame_delay(std::uint32_t failures_before) {
  // The cap also bounds the shift: no earlier failure gives 8 ms, four give 128, and five or more
  // give 256, which becomes 250.
  const std::uint32_t exponent = std::min<std::uint32_t>(failures_before, 5);
  const std::int64_t ms = 8ll << exponent;
  return std::chrono::milliseconds(ms == 256 ? 250 : ms);
}

}  // namespace

// Applies one report to the coordinator and the failure records, and returns what the caller must
// act on: low for the surface state, high for the frame's outcome. Both stay unset for a stale or
// repeated report, so the same news is not acted on twice.
StatusPair record_frame_report(RenderDispatch& dispatch, const renderer_port::FrameReport& report) {
  // Called for old frames too, as both functions drop those themselves.
  if (report.submitted) frame_completed(dispatch, *report.submitted);
  if (report.shown) frame_presented(dispatch, *report.shown);
  if (report.submitted && names_current(dispatch, *report.submitted)) dispatch.last_statistics = report.statistics;
  dispatch.last_batch_count = report.batch_count;
  // A frame of the current generations that was shown outside a recovery ends the run of attempts.
  if (report.shown && names_current(dispatch, *report.shown) && dispatch.recovery_phase == RecoveryPhase::Idle) {
    dispatch.recovery_attempts = 0;
  }

  StatusPair status;
  const auto& surface_state = report.surface_state;
  if (surface_state.state != renderer_port::SurfaceState::Absent && names_current(dispatch, surface_state.frame)) {
    const auto& record = dispatch.surface_state_record;
    // Accepts the first state of a generation pair, then only higher sequence numbers.
    if (!record || !same_generations(record->frame, surface_state.frame) ||
        surface_state.frame.frame_sequence > record->frame.frame_sequence) {
      dispatch.surface_state_record = surface_state;
      if (surface_state.state == renderer_port::SurfaceState::Shown) status.low = FrameOutcome::Presented;
    }
  }

  if (report.submitted && names_current(dispatch, *report.submitted)) {
    const auto& record = dispatch.outcome_record;
    if (!record || !same_generations(*record, *report.submitted) ||
        record->frame_sequence < report.submitted->frame_sequence) {
      dispatch.outcome_record = *report.submitted;
      switch (report.outcome) {
        case FrameOutcome::Presented:
          dispatch.failed_frames = 0;
          dispatch.not_before.reset();
          break;
        // Sets no back-off; the caller has to start the recovery.
        case FrameOutcome::RendererLost:
          status.high = FrameOutcome::RendererLost;
          break;
        case FrameOutcome::PresentedSuboptimal:
        case FrameOutcome::NeedsReconfigure:
        case FrameOutcome::Skipped: {
          // Taken before the increment, so the first failure waits 8 ms and the second 16. A
          // suboptimal frame was shown, yet it backs off too and is passed on as NeedsReconfigure.
          const std::uint32_t before = dispatch.failed_frames;
          if (dispatch.failed_frames != std::numeric_limits<std::uint32_t>::max()) ++dispatch.failed_frames;
          dispatch.not_before = dispatch.now() + failed_frame_delay(before);
          status.high = report.outcome == FrameOutcome::Skipped ? FrameOutcome::Skipped : FrameOutcome::NeedsReconfigure;
        }
      }
    }
  }
  return status;
}

// Collects what the worker left in the mailbox. The result is empty when there is nothing to act
// on, including after a recovery was requested here; DrainFatal carries a reason that recovery
// does not cover.
std::variant<std::monostate, StatusPair, DrainFatal> drain_render_completions(RenderDispatch& dispatch) {
  // A stored reason goes out before anything else and is cleared, so it is delivered once.
  if (dispatch.fatal_reason) {
    DrainFatal fatal_drain{std::move(*dispatch.fatal_reason)};
    dispatch.fatal_reason.reset();
    return fatal_drain;
  }
  if (!dispatch.backend) return std::monostate{};
  auto* threaded = std::get_if<ThreadedBackend>(&*dispatch.backend);
  if (threaded == nullptr) return std::monostate{};

  RenderMailbox& mailbox = *threaded->mailbox;
  std::optional<renderer_port::FrameReport> report;
  {
    std::lock_guard lock(mailbox.mutex);
    if (mailbox.progress_pending) fatal("surface progress requires consume_progress");
    // The flag and the report change under one lock, so no other holder of the mutex sees one
    // without the other.
    mailbox.completion_notified = false;
    report = std::move(mailbox.report);
    mailbox.report.reset();
  }
  WorkerState state;
  std::string stop_message;
  {
    std::lock_guard lock(mailbox.mutex);
    state = mailbox.state;
    stop_message = mailbox.stop_message;
  }

  // Only a running worker's report is used; one taken from a stopped worker is dropped.
  if (state == WorkerState::Running) {
    if (dispatch.pending_ack) {
      // Without a reply yet, the acknowledgement stays pending and is polled again on the next
      // drain.
      if (std::optional<AckReply> reply = dispatch.pending_ack->try_receive()) {
        dispatch.pending_ack.reset();
        if (!*reply) {
          // The backend is stopped before recovery is requested, and the report taken above is
          // dropped with it.
          shutdown_backend(dispatch);
          log::error(kExecutorTarget, "surface attach failed: " + reply->error());
          request_gpu_recovery(dispatch, true);
          return std::monostate{};
        }
      }
    }
    if (report) return record_frame_report(dispatch, *report);
    return std::monostate{};
  }

  shutdown_backend(dispatch);
  dispatch.pending_ack.reset();
  // Only a stop message with this prefix is fatal; other stops are logged and lead to a full
  // recovery.
  if (state == WorkerState::StoppedWithMessage && stop_message.starts_with("render worker panicked:")) {
    return DrainFatal{stop_message};
  }
  const std::string message = state == WorkerState::StoppedWithMessage ? stop_message : "unexpected shutdown";
  log::error(kExecutorTarget, "render worker stopped: " + message);
  request_gpu_recovery(dispatch, true);
  return std::monostate{};
}

}  // namespace qim::vantrel_app::runtime::render_dispatch
