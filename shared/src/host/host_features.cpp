// The one place features are registered: their order within each frame
// phase, and which feature runs each host command. The command switch names
// every kind without a catch-all, so a kind added without its owner fails
// the build (the host's folder compiles with -Werror=switch).

#include "host/host_features.h"

namespace qim_app_shared::host {

using ui_common::HostCommandKind;

HostFeatures::HostFeatures(HostShared& host, pages::calendar_month::CalendarContext& month,
                           std::shared_ptr<external_calendars::ExternalStoreSlot> external,
                           core::kd_core::ProfileCellRef header)
    : wellbeing(host, realtime.cells()),
      contacts(host, realtime.cells()),
      profile_posts(host, realtime.cells(), std::move(header)),
      notifications(host, realtime.cells()),
      import_export(host, month, std::move(external)),
      m_all{&realtime, &wellbeing, &contacts, &profile_posts, &notifications, &import_export} {}

void HostFeatures::step(FramePhase phase, FrameContext& frame) {
  for (auto* feature : m_all) feature->frame_step(phase, frame);
}

bool HostFeatures::needs_frame() {
  for (auto* feature : m_all) {
    if (feature->needs_frame()) return true;
  }
  return false;
}

std::optional<rt::Instant> HostFeatures::next_deadline(rt::Instant now) {
  std::optional<rt::Instant> best;
  for (auto* feature : m_all) {
    const auto due = feature->next_deadline(now);
    if (due && (!best || *due < *best)) best = due;
  }
  return best;
}

void HostFeatures::reset_for_account() {
  for (auto* feature : m_all) feature->reset_for_account();
}

void HostFeatures::mount(shell::pages::PageViewsInputs& inputs) {
  for (auto* feature : m_all) feature->mount(inputs);
}

void HostFeatures::resumed() {
  for (auto* feature : m_all) feature->resumed();
}

HostFeature* HostFeatures::command_owner(HostCommandKind kind) {
  switch (kind) {
    case HostCommandKind::OpenDrawer:
    case HostCommandKind::OpenCalendarDrawer:
    case HostCommandKind::CloseDrawer:
    case HostCommandKind::ToggleAppMenu:
    case HostCommandKind::SetTheme:
    case HostCommandKind::SetLanguage:
    case HostCommandKind::GoToPage:
    case HostCommandKind::GoBack:
    case HostCommandKind::BackToSettings:
    case HostCommandKind::ReloadCalendarList:
    case HostCommandKind::ToggleMonthZoomLock:
    case HostCommandKind::MarkDayOrDemo:
    case HostCommandKind::OpenPageMenu:
    case HostCommandKind::GoToToday:
    case HostCommandKind::AddEvent:
    case HostCommandKind::ShowEventDetail:
      return nullptr;
    case HostCommandKind::OpenPdfExport:
      return &import_export;
    case HostCommandKind::RefreshWellbeing:
    case HostCommandKind::RefreshHabitDetail:
    case HostCommandKind::SelectWellbeingSection:
    case HostCommandKind::WellbeingNew:
    case HostCommandKind::OpenHistoryRange:
    case HostCommandKind::SetWellbeingView:
      return &wellbeing;
  }
  return nullptr;
}

}  // namespace qim_app_shared::host
