#pragma once
// The page the shell shows, and what the host records about each kind.

#include <cstdint>
#include <optional>
#include <string_view>

#include "local_settings/local_settings.h"

namespace qim_app_shared::ui_common {

enum class PageKind : std::uint8_t {
  CalendarAgenda = 0,
  CalendarDay = 1,
  CalendarMonth = 2,
  CalendarWeek = 3,
  CalendarYear = 4,
  Notifications = 5,
  Posts = 6,
  Login = 7,
  CreateAccount = 8,
  Verify = 9,
  Onboarding = 10,
  Profile = 11,
  PeerProfile = 12,
  Contacts = 13,
  Settings = 14,
  LinkedDevices = 15,
  Reminders = 16,
  Wellbeing = 17,
  WellbeingHabitDetail = 18,
};
inline constexpr int kPageKindCount = 19;

/// A stored page byte; values past the last kind read as the month page.
PageKind page_kind_from_byte(std::uint8_t value);

/// The five calendar views.
bool is_calendar_page(PageKind page);
/// Login, create account, verify and onboarding.
bool is_sign_in_page(PageKind page);

/// The page a start lands on for the remembered page.
PageKind landing_page(local_settings::LastViewedPage remembered);
/// What is remembered of a page: the calendar views and the wellbeing pages.
std::optional<local_settings::LastViewedPage> remembered_page(PageKind page);
/// The analytics screen name; the posts page has none.
std::optional<std::string_view> screen_name(PageKind page);

}  // namespace qim_app_shared::ui_common
