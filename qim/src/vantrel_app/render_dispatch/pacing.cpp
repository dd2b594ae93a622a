// Frame pacing: turns frame ticks into redraw requests, measures the display
// interval from the spacing of the ticks and applies the frame-rate cap.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/window.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"

namespace qim::vantrel_app::runtime::render_dispatch {
namespace {

Nanos non_negative(Nanos d) { return d < Nanos::zero() ? Nanos::zero() : d; }

double seconds(Nanos d) { return static_cast<double>(d.count()) / 1e9; }

void measure_interval(FramePacing& pacing, Nanos elapsed, std::uint64_t ticks) {
  const std::uint64_t divisor = std::min<std::uint64_t>(ticks, std::numeric_limits<std::uint32_t>::max());
  // The spacing is averaged over skipped ticks: 33,333,332 ns across 2 ticks counts as one sample
  // of 16,666,666 ns.
  const Nanos per_tick(elapsed.count() / static_cast<std::int64_t>(divisor == 0 ? 1 : divisor));
  // One spacing outside 0.1 ms to just under 100 ms discards the samples gathered so far, so a
  // median comes from 32 in-range spacings in a row.
  if (per_tick < Nanos(100'000) || per_tick > Nanos(99'999'999)) {
    pacing.samples.clear();
    return;
  }
  pacing.samples.push_back(per_tick);
  if (pacing.samples.size() < FramePacing::kSampleSlots) return;
  std::sort(pacing.samples.begin(), pacing.samples.end());
  const Nanos median = pacing.samples[16];
  pacing.display_interval = frame_interval_floor(median);
  // frame_interval moves only for a change of 2 percent or more, so small differences between
  // medians do not shift the frame budget: with 16.67 ms in use, 16.9 ms is ignored and 8.33 ms is
  // taken over.
  if (std::abs(seconds(pacing.display_interval) / seconds(pacing.frame_interval) - 1.0) >= 0.02) {
    pacing.frame_interval = pacing.display_interval;
  }
  pacing.samples.clear();
}

}  // namespace

void on_frame_tick(RenderDispatch& dispatch, std::uint64_t tick, Instant instant) {
  const bool want = should_render_now(dispatch);
  FramePacing& pacing = dispatch.pacing;
  if (tick <= pacing.last_tick_number || tick <= pacing.tick_baseline) return;

  const std::uint64_t previous_tick = pacing.last_tick_number;
  const std::optional<Instant> previous_instant = pacing.last_tick;
  pacing.last_tick_number = tick;
  pacing.last_tick = instant;
  if (previous_instant) measure_interval(pacing, non_negative(instant - *previous_instant), tick - previous_tick);

  if (!want) return;

  if (!pacing.pending && pacing.last_frame_start) {
    const Nanos elapsed = non_negative(instant - *pacing.last_frame_start);
    double n = 1.0;
    if (pacing.cap_interval > Nanos::zero()) {
      // The small subtraction keeps rounding from adding an interval: a cap of 33,333,333 ns over
      // 16,666,666 ns is about 2.00000006, which would round up to 3 but gives 2.
      n = std::ceil(seconds(pacing.cap_interval) / seconds(pacing.frame_interval) - 0.000001);
      n = std::clamp(n, 1.0, 4294967295.0);
    }
    const double budget = seconds(pacing.frame_interval) * n;
    // A tick may come up to a fifth of the display interval early: uncapped at 16.67 ms, 13.4 ms
    // after the last frame start is enough.
    if (seconds(elapsed) + seconds(pacing.display_interval) / 5.0 < budget) return;
  }

  ++pacing.redraw_serial;
  pacing.pending = RedrawRequest{pacing.surface_generation_seen, pacing.redraw_serial, instant};
  // While a window redraw is outstanding, later ticks only replace pending with a newer serial and
  // instant.
  if (!pacing.redraw_requested) {
    pacing.redraw_requested = true;
    if (dispatch.window) dispatch.window->request_redraw();
  }
}

void schedule_frames(RenderDispatch& dispatch) {
  if (!dispatch.window) return;
  // Only switches the clock on; a false answer leaves it as it is.
  if (wants_frame_clock(dispatch) && dispatch.hooks.activate_frame_clock) dispatch.hooks.activate_frame_clock(true);
}

bool wants_frame_clock(const RenderDispatch& dispatch) {
  const auto& c = dispatch.coordinator;
  const bool coordinator_ready =
      std::all_of(c.readiness_snapshot.begin(), c.readiness_snapshot.end(), [](bool f) { return f; });
  return dispatch.is_ready() && !dispatch.fatal_reason && !deadline_in_future(dispatch) && coordinator_ready &&
         (dispatch.animating || c.served < c.demand);
}

std::optional<Instant> pacing_deadline(const RenderDispatch&, bool) { return std::nullopt; }

}  // namespace qim::vantrel_app::runtime::render_dispatch
