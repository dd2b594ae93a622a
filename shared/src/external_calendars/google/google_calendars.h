#pragma once
// The calendars a connected Google account can see, as the application's
// own records: deleted entries, entries without an id and calendars whose
// events cannot be read are left out.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "external_calendars/google/google_tokens.h"

namespace qim_app_shared::external_calendars::google {

struct GoogleCalendarInfo {
  std::string id;
  std::string name;
  std::string color_hex;  // "#" and six hexadecimal digits
  std::string time_zone;
  bool writable = false;
  bool operator==(const GoogleCalendarInfo&) const = default;
};

/// Every page of the account's calendar list, in Google's order.
qim::Result<std::vector<GoogleCalendarInfo>> google_list_calendars(const GoogleAccess& access);

/// The calendars of one page body; entries left out as described above.
qim::Result<std::vector<GoogleCalendarInfo>> read_calendar_list_items(const std::vector<std::string>& items);

/// The colour shown for a list entry's "colorId" and "backgroundColor".
std::string google_calendar_colour(const std::optional<std::string>& color_id,
                                   const std::optional<std::string>& background);

}  // namespace qim_app_shared::external_calendars::google
