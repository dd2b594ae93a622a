#pragma once
// The calendar pages: the month state with its loads and syncs, the day,
// week, agenda and year views' requests, the calendar lists and the
// drawer's visible calendars, the calendar settings page and its tasks,
// connected calendars with their dialogs and series recovery, the year's
// density, and the commands of the calendar app bars.

#include <array>
#include <memory>
#include <optional>

#include "host/features/calendar/calendar_management_cells.h"
#include "host/features/calendar/calendar_page_state.h"
#include "host/features/calendar/external_calendar_step.h"
#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/realtime_events/realtime_batch.h"
#include "host/features/calendar/year_density/year_density_step.h"
#include "pages/series_review/series_recovery_step.h"
#include "shell/dialogs/calendar/external/external_dialog_cells.h"
#include "shell/pages/calendar_pages.h"

namespace qim_app_shared::pages::account_flow {
struct AccountFlowCells;
}

namespace qim_app_shared::host {

class CalendarFeature final : public HostFeature {
 public:
  /// `account` gives the settings page its account actions and the owner's profile.
  CalendarFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed,
                  pages::account_flow::AccountFlowCells& account);
  /// The month page state, the event card and the dialogs over the views.
  CalendarPageState& page_state() { return m_pages; }
  /// The calendar tasks' and settings page's cells.
  CalendarManagementCells& management() { return m_management; }
  /// The connected calendars' stores and sync state.
  ExternalCalendarCells& external() { return m_external; }

  std::span<const FramePhase> phases() const override { return kPhases; }
  std::span<const ui_common::HostCommandKind> commands() const override { return kCommands; }
  void frame_step(FramePhase phase, FrameContext& frame) override;
  bool needs_frame() override;
  std::optional<rt::Instant> next_deadline(rt::Instant now) override;
  void reset_for_account() override;
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) override;
  void handle(const ui_common::HostCommand& command, FrameContext& frame) override;

 private:
  static constexpr std::array kPhases{FramePhase::PushedEvents,  FramePhase::DateRequests,    FramePhase::CalendarSettings,
                                      FramePhase::ResultsTaken,  FramePhase::CalendarLists,   FramePhase::CalendarWindows,
                                      FramePhase::PageLoads,     FramePhase::PageRouted};
  static constexpr std::array kCommands{ui_common::HostCommandKind::ReloadCalendarList,
                                        ui_common::HostCommandKind::ToggleMonthZoomLock,
                                        ui_common::HostCommandKind::MarkDayOrDemo,
                                        ui_common::HostCommandKind::OpenPageMenu,
                                        ui_common::HostCommandKind::GoToToday,
                                        ui_common::HostCommandKind::AddEvent,
                                        ui_common::HostCommandKind::ShowEventDetail};
  // Frame steps (calendar_feature.cpp), in the order the frame runs them.
  void take_pushed_changes();
  void take_date_requests(qim::vantrel_controller::VantrelController& controller);
  void step_settings_page(rt::OverlayHandle* overlays);
  void take_operation_results();
  void take_list_results();
  void hand_off_events();
  void start_list_load();
  void load_year_density();
  void step_external_calendars();
  void step_series_recovery(rt::OverlayHandle* overlays);
  void apply_gestures();
  bool month_scrolled_away();
  // Commands (calendar_commands.cpp).
  void reset_calendar_list();
  void add_event(qim::vantrel_controller::VantrelController& controller);
  void toggle_month_zoom(qim::vantrel_controller::VantrelController& controller);
  void go_to_today();
  void mark_day_or_demo(qim::vantrel_controller::VantrelController& controller);

  HostShared& m_host;
  realtime_events::RealtimeHostCells& m_pushed;
  pages::account_flow::AccountFlowCells& m_account;
  std::optional<shell::pages::CalendarDate> m_year_tapped_day;  // taken by the next frame
  ui_common::PageKind m_seen_page = ui_common::PageKind::CalendarMonth;  // the page the last frame showed
  CalendarPageState m_pages{m_host.shell, m_host.calendar->store};
  CalendarManagementCells m_management;
  ExternalCalendarCells m_external;
  pages::series_review::SeriesRecoveryCells m_series_recovery{m_external.context};
  std::shared_ptr<year_density::YearDensityCells> m_year_density = std::make_shared<year_density::YearDensityCells>();
  shell::dialogs::calendar::external::ExternalDialogCells m_external_dialogs;  // connecting Google calendars
};

}  // namespace qim_app_shared::host
