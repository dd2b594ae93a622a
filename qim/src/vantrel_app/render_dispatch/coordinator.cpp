// Frame coordinator: generations, frame demand, tickets and frames in flight.

#include <algorithm>
#include <utility>
#include <limits>

#include "base/fatal.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"

namespace qim::vantrel_app::runtime::render_dispatch {
namespace {

// Counts frames submitted but not yet completed; a further frame waits until a completion frees a
// slot.
constexpr std::size_t kMaxFramesInFlight = 2;

// Only visibility and area can vary; the other three entries are constantly true.
std::array<bool, 5> readiness_flags(const RenderDispatch& dispatch) {
  return {true, dispatch.visible, true, true, dispatch.has_area};
}

bool all_set(const std::array<bool, 5>& flags) {
  return std::all_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

// Reads the snapshot, not the live fields, so a change of visibility or area counts here only
// after the next coordinator_sync.
bool coordinator_ready(const RenderDispatch& dispatch) { return all_set(dispatch.coordinator.readiness_snapshot); }

// Demand only grows. Wrapping to 0 would put it below served and make frame_owed deny a frame that
// is due, hence the fatal stop.
void raise_demand(FrameCoordinator& coordinator) {
  if (coordinator.demand == std::numeric_limits<std::uint64_t>::max()) fatal("frame demand exhausted");
  ++coordinator.demand;
}

std::uint64_t next_sequence(FrameCoordinator& coordinator) {
  if (coordinator.frame_sequence == std::numeric_limits<std::uint64_t>::max()) fatal("frame sequence exhausted");
  return ++coordinator.frame_sequence;
}

// With demand 5 and served 4 a frame is owed; once a frame carrying demand 5 is submitted, only
// animation keeps one owed.
bool frame_owed(const RenderDispatch& dispatch) {
  return dispatch.animating || dispatch.coordinator.served < dispatch.coordinator.demand;
}

// A lost device found before a frame is repaired with a full recovery.
void check_device_health(RenderDispatch& dispatch) {
  if (!dispatch.gpu.health) return;
  if (dispatch.gpu.health->lost_reason() && !dispatch.fatal_reason) request_gpu_recovery(dispatch, true);
}

void publish_to_mailbox(RenderDispatch& dispatch) {
  if (!dispatch.backend) return;
  auto* threaded = std::get_if<ThreadedBackend>(&*dispatch.backend);
  if (threaded == nullptr || !threaded->mailbox) return;
  RenderMailbox& mailbox = *threaded->mailbox;
  // Declared outside the locked block so that the replaced job is destroyed after the mutex is
  // released.
  std::optional<RenderJob> stale;
  {
    std::lock_guard lock(mailbox.mutex);
    // Generations may stay or rise, never fall. The viewport is compared only within one surface,
    // so a new surface may come with a lower viewport generation.
    if (dispatch.surface_generation < mailbox.accepted_surface) fatal("surface generations must be monotonic");
    if (dispatch.surface_generation == mailbox.accepted_surface &&
        dispatch.viewport_generation < mailbox.accepted_viewport) {
      fatal("viewport generations must be monotonic within a surface");
    }
    mailbox.accepted_surface = dispatch.surface_generation;
    mailbox.accepted_viewport = dispatch.viewport_generation;
    mailbox.accepting =
        dispatch.is_ready() && !dispatch.fatal_reason && dispatch.recovery_phase == RecoveryPhase::Idle;
    stale = std::move(mailbox.job);
    mailbox.job.reset();
  }
}

}  // namespace

// True while the recovery deadline or the back-off lies ahead; a deadline equal to now counts as
// passed.
bool deadline_in_future(const RenderDispatch& dispatch) {
  const Instant now = dispatch.now();
  return (dispatch.recovery_deadline && *dispatch.recovery_deadline > now) ||
         (dispatch.not_before && *dispatch.not_before > now);
}

// Brings the coordinator, pacing and mailbox into line with the dispatch's generations and
// readiness. Call it after changing any of them: until then the coordinator judges tickets and
// reports by its old generations. It runs even when nothing changed, and then still drops the
// ticket and the pacing history.
void coordinator_sync(RenderDispatch& dispatch) {
  FrameCoordinator& c = dispatch.coordinator;
  FramePacing& pacing = dispatch.pacing;

  dispatch.ticket.reset();
  if (dispatch.viewport_cell) dispatch.viewport_cell->store(dispatch.viewport_generation);
  pacing.surface_generation_seen = dispatch.surface_generation;
  // Ticks are counted from this point; without a tick hook the baseline is 0.
  pacing.tick_baseline = dispatch.hooks.tick_sequence ? dispatch.hooks.tick_sequence() : 0;
  pacing.last_tick_number = pacing.tick_baseline;
  pacing.pending.reset();
  pacing.redraw_requested = false;
  pacing.last_frame_start.reset();
  pacing.last_tick.reset();
  pacing.samples.clear();

  if (dispatch.surface_generation < c.surface) fatal("assertion failed: surface >= self.surface");
  if (dispatch.surface_generation == c.surface && dispatch.viewport_generation < c.viewport) {
    fatal("assertion failed: surface != self.surface || viewport >= self.viewport");
  }

  const std::array<bool, 5> flags = readiness_flags(dispatch);
  // Compared before the snapshot is overwritten below, otherwise the change to ready could not be
  // seen.
  const bool became_ready = !all_set(c.readiness_snapshot) && all_set(flags);
  if (dispatch.surface_generation != c.surface) c.last_request = 0;
  if (dispatch.surface_generation != c.surface || dispatch.viewport_generation != c.viewport) {
    // Old frames no longer hold slots, as their completions will be ignored. frame_sequence and
    // last_submitted are kept, so sequence numbers go on rising across generations.
    c.last_completed.reset();
    c.last_presented.reset();
    c.in_flight.clear();
    c.surface = dispatch.surface_generation;
    c.viewport = dispatch.viewport_generation;
    c.readiness_snapshot = flags;
    raise_demand(c);
  } else {
    c.readiness_snapshot = flags;
    // With unchanged generations, only the step from not ready to ready calls for a new frame; a
    // repeated sync adds no demand.
    if (became_ready) raise_demand(c);
  }

  if (dispatch.threaded) publish_to_mailbox(dispatch);
}

// The new generation makes the coordinator ignore submissions and reports of frames made for the
// old viewport. Store the new size before calling, as window_size_check does.
void viewport_change(RenderDispatch& dispatch) {
  ++dispatch.viewport_generation;
  forget_frame_history(dispatch);
}

// Clears the back-off and failure count along with the last reports, so the next frame need not
// wait out a delay earned by earlier frames.
void forget_frame_history(RenderDispatch& dispatch) {
  dispatch.outcome_record.reset();
  dispatch.not_before.reset();
  dispatch.surface_state_record.reset();
  dispatch.failed_frames = 0;
  dispatch.pacing.last_submission.reset();
  coordinator_sync(dispatch);
}

// A request made while not ready, after a fatal error or before a deadline is dropped, not queued:
// demand stays as it was.
void raise_frame_demand(RenderDispatch& dispatch) {
  if (!dispatch.is_ready() || dispatch.fatal_reason || deadline_in_future(dispatch)) return;
  raise_demand(dispatch.coordinator);
  schedule_frames(dispatch);
}

// Starts a frame at once, without a pending tick request, by drawing its own redraw serial. True
// means a ticket was stored for render_frame to use. On false the demand may already have been
// raised, so the frame stays owed.
bool begin_redraw_frame(RenderDispatch& dispatch) {
  check_device_health(dispatch);
  if (!dispatch.is_ready() || dispatch.fatal_reason || deadline_in_future(dispatch)) return false;
  if (!attempt_gpu_recovery(dispatch)) return false;

  FrameCoordinator& c = dispatch.coordinator;
  const Instant now = dispatch.now();
  // Read before the raise, so d + 1 on the ticket is the demand just raised: 7 here gives a ticket
  // for 8, and submitting it sets served to 8.
  const std::uint64_t d = c.demand;
  raise_demand(c);
  dispatch.pacing.redraw_requested = false;
  dispatch.pacing.pending.reset();
  const std::uint64_t n = ++dispatch.pacing.redraw_serial;

  bool allowed = false;
  // A serial not above last_request has been used already; each one can yield at most one frame.
  if (dispatch.pacing.surface_generation_seen == c.surface && c.last_request < n) {
    c.last_request = n;
    allowed = coordinator_ready(dispatch) && frame_owed(dispatch) && c.in_flight.size() < kMaxFramesInFlight;
  }
  dispatch.frame_instant = now;
  if (allowed) {
    const std::uint64_t sequence = next_sequence(c);
    dispatch.ticket = FrameTicket{dispatch.pacing.surface_generation_seen, c.viewport, sequence, d + 1, now};
  }
  return allowed;
}

// Starts a frame from the request a tick left in pacing.pending. Returns the current time when a
// ticket was issued, while the ticket itself carries the tick's time. Any older ticket is dropped
// first, so a refusal leaves none behind.
std::optional<Instant> begin_paced_frame(RenderDispatch& dispatch) {
  dispatch.ticket.reset();
  check_device_health(dispatch);
  FramePacing& pacing = dispatch.pacing;
  if (!dispatch.is_ready() || dispatch.fatal_reason || deadline_in_future(dispatch)) {
    pacing.redraw_requested = false;
    pacing.pending.reset();
    return std::nullopt;
  }
  if (!attempt_gpu_recovery(dispatch)) return std::nullopt;
  FrameCoordinator& c = dispatch.coordinator;
  // Raised before the slot check, so a frame refused because two are in flight is still owed
  // afterwards.
  raise_demand(c);
  if (c.in_flight.size() >= kMaxFramesInFlight) {
    pacing.redraw_requested = false;
    pacing.pending.reset();
    return std::nullopt;
  }
  const Instant now = dispatch.now();
  pacing.redraw_requested = false;
  std::optional<RedrawRequest> request = std::exchange(pacing.pending, std::nullopt);
  // No tick has asked for this frame yet: scheduling is requested and the demand raised above
  // waits for it.
  if (!request) {
    schedule_frames(dispatch);
    return std::nullopt;
  }
  pacing.last_frame_start = request->tick_instant;

  bool allowed = false;
  // A request made for an earlier surface, or one already used, is consumed without a frame.
  if (request->surface_generation == c.surface && request->serial > c.last_request) {
    c.last_request = request->serial;
    allowed = coordinator_ready(dispatch) && frame_owed(dispatch) && c.in_flight.size() < kMaxFramesInFlight;
  }
  dispatch.frame_instant = now;
  if (!allowed) return std::nullopt;
  const std::uint64_t sequence = next_sequence(c);
  dispatch.ticket = FrameTicket{request->surface_generation, c.viewport, sequence, c.demand, request->tick_instant};
  return now;
}

void frame_submitted(RenderDispatch& dispatch, const FrameTicket& ticket) {
  FrameCoordinator& c = dispatch.coordinator;
  // A ticket from before a surface or viewport change must not take a slot that no completion
  // would free.
  if (ticket.surface != c.surface || ticket.viewport != c.viewport || ticket.sequence <= c.last_submitted) return;
  c.last_submitted = ticket.sequence;
  c.in_flight.push_back(ticket.sequence);
  // The maximum keeps served from moving back when a ticket carries a lower demand.
  c.served = std::max(c.served, ticket.demand);
}

void frame_completed(RenderDispatch& dispatch, const FrameId& frame) {
  FrameCoordinator& c = dispatch.coordinator;
  if (frame.surface_generation != c.surface || frame.viewport_generation != c.viewport) return;
  if (c.last_completed && c.last_completed->frame_sequence >= frame.frame_sequence) return;
  c.last_completed = frame;
  // Completing a frame also completes those before it: with 4 and 5 in flight, a report for 5
  // frees both slots even if none came for 4.
  std::erase_if(c.in_flight, [&](std::uint64_t sequence) { return sequence <= frame.frame_sequence; });
}

void frame_presented(RenderDispatch& dispatch, const FrameId& frame) {
  FrameCoordinator& c = dispatch.coordinator;
  if (frame.surface_generation != c.surface || frame.viewport_generation != c.viewport) return;
  // Keeps the newest presented frame; a late or repeated report changes nothing.
  if (c.last_presented && c.last_presented->frame_sequence >= frame.frame_sequence) return;
  c.last_presented = frame;
}

// Applies the tests of the begin functions without raising demand or issuing a ticket, so it can
// be asked at any time.
bool should_render_now(const RenderDispatch& dispatch) {
  return dispatch.is_ready() && !dispatch.fatal_reason && !deadline_in_future(dispatch) &&
         dispatch.coordinator.in_flight.size() < kMaxFramesInFlight && coordinator_ready(dispatch) &&
         frame_owed(dispatch);
}

}  // namespace qim::vantrel_app::runtime::render_dispatch
