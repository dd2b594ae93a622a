// GPU recovery: repairs a window's rendering in place, either by giving the
// renderer a new surface or by replacing GPU instance, surface and backend,
// with growing delays and at most three attempts without a shown frame.

#include <limits>
#include <utility>

#include "base/fatal.h"
#include "base/log.h"
#include "platform/window.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"

namespace qim::vantrel_app::runtime::render_dispatch {
namespace {

using renderer_port::error_chain_text;

// Blocks until the renderer has answered the release. An attach still unanswered is waited for
// first, because the mailbox refuses a second surface message while one is pending; if that attach
// failed, so does the release.
Result<void> release_old_surface(RenderDispatch& dispatch) {
  if (dispatch.pending_ack) {
    AckReceiver receiver = std::move(*dispatch.pending_ack);
    dispatch.pending_ack.reset();
    if (auto reply = receiver.wait(); !reply) return fail(reply.error());
  }
  if (!dispatch.backend) return fail("missing renderer during lifecycle transition");
  if (auto* threaded = std::get_if<ThreadedBackend>(&*dispatch.backend)) {
    auto receiver = mailbox_send_surface_message(*threaded->mailbox, renderer_port::ReleaseSurface{});
    if (!receiver) return fail("worker cannot accept lifecycle transition");
    if (auto reply = receiver->wait(); !reply) return fail(reply.error());
    return {};
  }
  auto& renderer = std::get<InlineBackend>(*dispatch.backend).renderer;
  if (auto released = renderer->apply_surface_message(renderer_port::ReleaseSurface{}); !released) {
    return fail(released.error());
  }
  return {};
}

void discard_backend(RenderDispatch& dispatch) {
  // The backend is shut down while the old GPU context is still in place, and only then is the
  // context replaced. The scene cache and the prepared frame go too, so nothing built before the
  // change is carried over.
  shutdown_backend(dispatch);
  dispatch.pending_ack.reset();
  dispatch.gpu = dispatch.hooks.renderer->gpu_instance_create();
  dispatch.scene_cache.reset();
  dispatch.prepared.reset();
  dispatch.last_batch_count = 0;
}

Result<void> attach_new_surface(RenderDispatch& dispatch, bool full,
                                std::unique_ptr<renderer_port::RenderSurface> surface) {
  if (full) {
    auto backend = create_backend(dispatch, std::move(surface));
    if (!backend) return tl::unexpected(backend.error());
    dispatch.backend = std::move(*backend);
    return {};
  }
  if (!dispatch.backend) return fail("missing renderer during surface recovery");
  renderer_port::AttachSurface attach{dispatch.surface_generation, std::move(surface)};
  if (auto* threaded = std::get_if<ThreadedBackend>(&*dispatch.backend)) {
    auto receiver = mailbox_send_surface_message(*threaded->mailbox, std::move(attach));
    if (!receiver) return fail("worker cannot accept recovered surface");
    // Not awaited: the next render completion drain checks the reply.
    dispatch.pending_ack = std::move(*receiver);
    return {};
  }
  auto& renderer = std::get<InlineBackend>(*dispatch.backend).renderer;
  if (auto attached = renderer->apply_surface_message(std::move(attach)); !attached) return fail(attached.error());
  return {};
}

Result<void> perform_recovery(RenderDispatch& dispatch, bool full) {
  if (!dispatch.window) return fail("cannot recover without a live native window");
  if (!full) {
    if (auto released = release_old_surface(dispatch); !released) return released;
  } else {
    discard_backend(dispatch);
  }
  auto surface = dispatch.hooks.renderer->render_surface_create(*dispatch.window, dispatch.gpu);
  if (!surface) return tl::unexpected(surface.error());
  // Raised only once a new surface exists. After the coordinator publishes the new numbers,
  // mailbox_post_job refuses jobs made for the old ones.
  ++dispatch.surface_generation;
  ++dispatch.viewport_generation;
  return attach_new_surface(dispatch, full, std::move(*surface));
}

}  // namespace

// Schedules a repair rather than doing it; attempt_gpu_recovery does the work once the deadline
// has passed.
void request_gpu_recovery(RenderDispatch& dispatch, bool full) {
  if (dispatch.fatal_reason) return;
  if (dispatch.gpu.health) {
    if (auto loss = dispatch.gpu.health->lost_reason(); loss && !loss->recoverable) {
      fail_render_dispatch(dispatch, loss->text);
      return;
    }
  }
  if (dispatch.recovery_phase == RecoveryPhase::Idle) {
    // recovery_attempts counts attempts already started: 0, 1 and 2 lead to delays of 100, 200 and
    // 400 ms, and 3 makes the dispatch fail for good.
    if (dispatch.recovery_attempts > 2) {
      fail_render_dispatch(dispatch, kRecoveryExhausted);
      return;
    }
    dispatch.recovery_phase = full ? RecoveryPhase::Full : RecoveryPhase::Surface;
    const auto delay = std::chrono::milliseconds(100) * (1u << std::min<std::uint32_t>(dispatch.recovery_attempts, 20));
    dispatch.recovery_deadline = dispatch.now() + delay;
    dispatch.ticket.reset();
    viewport_change(dispatch);
  } else {
    // A request made while a recovery is waiting can only raise it from Surface to Full. The
    // deadline stays as it was, so repeated requests do not push the attempt back.
    const bool was_full = dispatch.recovery_phase == RecoveryPhase::Full;
    dispatch.recovery_phase = (full || was_full) ? RecoveryPhase::Full : RecoveryPhase::Surface;
    coordinator_sync(dispatch);
  }
  // Raising demand makes a frame owed even if all earlier demand was served. The counter must not
  // wrap, since comparing served with demand would then read as nothing owed.
  if (dispatch.coordinator.demand == std::numeric_limits<std::uint64_t>::max()) fatal("frame demand exhausted");
  ++dispatch.coordinator.demand;
  schedule_frames(dispatch);
}

// Returns false only when an attempt failed. True also covers a deadline still ahead and no
// recovery being due, and for a threaded surface recovery it can come before the worker has
// answered the attach.
bool attempt_gpu_recovery(RenderDispatch& dispatch) {
  if (dispatch.recovery_deadline && *dispatch.recovery_deadline > dispatch.now()) return true;
  // Back to Idle before the work starts, so that the request made after a failure takes the Idle
  // branch, where the attempt count is checked and a new deadline is set.
  const RecoveryPhase phase = std::exchange(dispatch.recovery_phase, RecoveryPhase::Idle);
  if (phase == RecoveryPhase::Idle) return true;
  dispatch.recovery_deadline.reset();
  ++dispatch.recovery_attempts;

  const Result<void> recovered = perform_recovery(dispatch, phase == RecoveryPhase::Full);
  if (recovered) {
    forget_frame_history(dispatch);
    return true;
  }
  if (log::enabled(log::Level::Error)) {
    log::error(kExecutorTarget, "GPU recovery attempt failed: " + error_chain_text(recovered.error()));
  }
  // Whichever kind failed, the next try is a full one.
  request_gpu_recovery(dispatch, true);
  return false;
}

void fail_render_dispatch(RenderDispatch& dispatch, std::string reason) {
  if (log::enabled(log::Level::Error)) log::error(kExecutorTarget, reason);
  // Set before the teardown, so request_gpu_recovery returns early from here on.
  dispatch.fatal_reason = std::move(reason);
  coordinator_sync(dispatch);
  shutdown_backend(dispatch);
  dispatch.pending_ack.reset();
  (void)runtime_post_event(RuntimeEvent::render_complete(dispatch.serial));
}

}  // namespace qim::vantrel_app::runtime::render_dispatch
