// The one place features are registered: their order within each frame
// phase, and which feature runs each host command. The command switch names
// every kind without a catch-all, so a kind added without its owner fails
// the build (the host's folder compiles with -Werror=switch).

#include "host/host_features.h"

namespace qim_app_shared::host {

using ui_common::HostCommandKind;

// Within a phase the features run in the order of m_all: pushed events
// first, so every feature sees this frame's; then the calendar pages ahead
// of the features that share a phase with them.
HostFeatures::HostFeatures(HostShared& host)
    : notifications(host, realtime.cells()),
      account(host, notifications.page()),
      calendar(host, realtime.cells(), account.account_flow()),
      wellbeing(host, realtime.cells()),
      contacts(host, realtime.cells()),
      profile_posts(host, realtime.cells(), account.account_flow().profile),
      import_export(host, calendar.month_pages().month(), calendar.external().context),
      navigation(host),
      m_all{&realtime, &calendar,      &wellbeing, &contacts,  &profile_posts,
            &notifications, &account, &import_export, &navigation} {}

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

void HostFeatures::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) {
  for (auto* feature : m_all) feature->mount(inputs, overlays);
}

void HostFeatures::resumed() {
  for (auto* feature : m_all) feature->resumed();
}

HostFeature& HostFeatures::command_owner(HostCommandKind kind) {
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
      return navigation;
    case HostCommandKind::ReloadCalendarList:
    case HostCommandKind::ToggleMonthZoomLock:
    case HostCommandKind::MarkDayOrDemo:
    case HostCommandKind::OpenPageMenu:
    case HostCommandKind::GoToToday:
    case HostCommandKind::AddEvent:
    case HostCommandKind::ShowEventDetail:
      return calendar;
    case HostCommandKind::OpenPdfExport:
      return import_export;
    case HostCommandKind::RefreshWellbeing:
    case HostCommandKind::RefreshHabitDetail:
    case HostCommandKind::SelectWellbeingSection:
    case HostCommandKind::WellbeingNew:
    case HostCommandKind::OpenHistoryRange:
    case HostCommandKind::SetWellbeingView:
      return wellbeing;
  }
  return navigation;  // not reached: every kind has its arm above
}

}  // namespace qim_app_shared::host
