#pragma once
// Pushed events: the realtime inbox is applied once a frame, before every
// other feature takes what it changed from the cells.

#include <array>

#include "host/host_feature.h"
#include "host/realtime_events/realtime_batch.h"

namespace qim_app_shared::host {

class RealtimeFeature final : public HostFeature {
 public:
  /// What pushed events changed, for the features that follow them.
  realtime_events::RealtimeHostCells& cells() { return m_cells; }

  std::span<const FramePhase> phases() const override { return kPhases; }
  void frame_step(FramePhase phase, FrameContext&) override;
  bool needs_frame() override;

 private:
  static constexpr std::array kPhases{FramePhase::PushedEvents};
  realtime_events::RealtimeHostCells m_cells;
};

}  // namespace qim_app_shared::host
