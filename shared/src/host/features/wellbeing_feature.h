#pragma once
// The wellbeing page and the habit detail page: their controller, its task
// slots and dialogs, the syncs pushed events and resumes ask for, and the
// commands of their app bars.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/habit_detail_state.h"
#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/realtime_events/realtime_batch.h"

namespace qim_app_shared::pages::wellbeing {
struct HabitDetailPage;
}

namespace qim_app_shared::host {

class WellbeingFeature final : public HostFeature {
 public:
  WellbeingFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed);
  /// The wellbeing page controller's state and task slots.
  const core::wellbeing::WellbeingPageHandles& handles() const { return m_handles; }
  /// The habit detail page's loads and shown window.
  core::wellbeing::HabitDetailState& habit_detail() { return m_habit_detail; }
  /// The habit detail page shown as its own page.
  const std::shared_ptr<pages::wellbeing::HabitDetailPage>& detail_page() const { return m_detail_page; }
  /// When the services last brought the habits shown up to date (their
  /// answer's time, kept with the cached habits); none before any answer.
  std::optional<std::int64_t> habits_updated_ms() const;

  std::span<const FramePhase> phases() const override { return kPhases; }
  std::span<const ui_common::HostCommandKind> commands() const override { return kCommands; }
  void frame_step(FramePhase phase, FrameContext& frame) override;
  bool needs_frame() override;
  std::optional<rt::Instant> next_deadline(rt::Instant now) override;
  void reset_for_account() override;
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) override;
  void handle(const ui_common::HostCommand& command, FrameContext& frame) override;
  void resumed() override;

 private:
  static constexpr std::array kPhases{FramePhase::PushedEvents, FramePhase::PagesSynced};
  static constexpr std::array kCommands{ui_common::HostCommandKind::RefreshWellbeing,
                                          ui_common::HostCommandKind::RefreshHabitDetail,
                                          ui_common::HostCommandKind::SelectWellbeingSection,
                                          ui_common::HostCommandKind::WellbeingNew,
                                          ui_common::HostCommandKind::OpenHistoryRange,
                                          ui_common::HostCommandKind::SetWellbeingView};
  bool shown() const;

  HostShared& m_host;
  realtime_events::RealtimeHostCells& m_pushed;
  core::wellbeing::WellbeingPageHandles m_handles;
  core::wellbeing::HabitDetailState m_habit_detail;
  std::shared_ptr<pages::wellbeing::HabitDetailPage> m_detail_page;
};

}  // namespace qim_app_shared::host
