/*
 * Applies the realtime inbox to the shared cells in the pushed-events phase, and asks for a frame
 * while messages wait.
 */
#include "host/features/realtime_feature.h"

#include "core/kdCore/transport_context.h"

namespace qim_app_shared::host {

void RealtimeFeature::frame_step(FramePhase phase, FrameContext&) {
  if (phase == FramePhase::PushedEvents) realtime_events::apply_pushed_events(m_cells);
}

bool RealtimeFeature::needs_frame() { return !core::kd_core::transport_lock()->inbox.empty(); }

}  // namespace qim_app_shared::host
