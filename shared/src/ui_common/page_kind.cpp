/*
 * Translates a page between its stored byte, its kind, the remembered setting and the screen name.
 * Landing on a remembered page and remembering it again gives the same setting, though both
 * wellbeing pages share one. Several functions depend on the numeric values of PageKind, so
 * renumbering it affects them.
 */
#include "ui_common/page_kind.h"

#include <array>

namespace qim_app_shared::ui_common {

using local_settings::LastViewedPage;

// The last valid byte is 18; 19 or 200 gives the month page.
PageKind page_kind_from_byte(std::uint8_t value) {
  return value < kPageKindCount ? PageKind(value) : PageKind::CalendarMonth;
}

// Holds only while the five calendar kinds keep the values 0 to 4.
bool is_calendar_page(PageKind page) { return std::uint8_t(page) <= std::uint8_t(PageKind::CalendarYear); }

bool is_sign_in_page(PageKind page) {
  return page == PageKind::Login || page == PageKind::CreateAccount || page == PageKind::Verify ||
         page == PageKind::Onboarding;
}

PageKind landing_page(LastViewedPage remembered) {
  switch (remembered) {
    case LastViewedPage::calendar_agenda: return PageKind::CalendarAgenda;
    case LastViewedPage::calendar_day: return PageKind::CalendarDay;
    case LastViewedPage::calendar_week: return PageKind::CalendarWeek;
    case LastViewedPage::calendar_year: return PageKind::CalendarYear;
    case LastViewedPage::wellbeing: return PageKind::Wellbeing;
    case LastViewedPage::calendar_month: return PageKind::CalendarMonth;
  }
  // Reached only by a value outside the listed ones, such as a cast number.
  return PageKind::CalendarAgenda;
}

std::optional<LastViewedPage> remembered_page(PageKind page) {
  switch (page) {
    case PageKind::CalendarAgenda: return LastViewedPage::calendar_agenda;
    case PageKind::CalendarDay: return LastViewedPage::calendar_day;
    case PageKind::CalendarMonth: return LastViewedPage::calendar_month;
    case PageKind::CalendarWeek: return LastViewedPage::calendar_week;
    case PageKind::CalendarYear: return LastViewedPage::calendar_year;
    case PageKind::Wellbeing:
    case PageKind::WellbeingHabitDetail: return LastViewedPage::wellbeing;
    // These pages are listed without a default, so a compiler that checks switches can point out a
    // kind left out.
    case PageKind::Notifications:
    case PageKind::Posts:
    case PageKind::Login:
    case PageKind::CreateAccount:
    case PageKind::Verify:
    case PageKind::Onboarding:
    case PageKind::Profile:
    case PageKind::PeerProfile:
    case PageKind::Contacts:
    case PageKind::Settings:
    case PageKind::LinkedDevices:
    case PageKind::Reminders: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string_view> screen_name(PageKind page) {
  // The position is the kind's value, so the order must follow PageKind; the empty entry at 6 is
  // the posts page. The lookup has no range check and needs a kind below kPageKindCount.
  static constexpr std::array<std::string_view, kPageKindCount> kNames{
      "calendar_agenda", "calendar_day", "calendar", "calendar_week", "calendar_year", "notifications", "",
      "login", "create_account", "verify", "onboarding", "profile", "peer_profile", "contacts", "settings",
      "linked_devices", "reminders", "wellbeing", "wellbeing_habit_detail"};
  const std::string_view name = kNames[std::uint8_t(page)];
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace qim_app_shared::ui_common
