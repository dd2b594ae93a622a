#pragma once
// What a notification row shows, made from its item: the title by api code,
// the calendar or "System" label with its colour, the subject, who caused
// it, and the row key the dialogs find the item again by.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/calendar_store/calendar_handle.h"
#include "core/zun/client/notification_records.h"
#include "languages/language.h"

namespace qim_app_shared::pages::notifications {

namespace zc = core::zun::client;

/// "Calendar" or "System" in the UI language.
std::string tab_name(zc::NotificationTab tab, languages::Language language);
/// "Calendar — 12 total, 3 unread"; counts below 0 show as 0.
std::string notifications_tab_label(zc::NotificationTab tab, std::int64_t total, std::int64_t unread,
                                    languages::Language language);
/// A notification code in words, without the service's operation prefix
/// ("SyncHorlane" → "Sync Horlane"); an empty result is "System notification".
std::string humanize_code(std::string_view code, languages::Language language);
/// FNV-1a 64 of the event id; 0 becomes 1.
std::uint64_t notification_row_key(std::string_view event_id);

struct NotificationDisplay {
  std::string title;
  std::string label;
  std::string when;  // the event's time; a system row repeats `occurred`
  std::string subject;
  std::string actor;
  std::string occurred;
  std::array<float, 4> colour{};  // linear RGBA
  bool is_read = false;
  std::uint64_t key = 0;
};

/// The row's texts; never fails, every missing value has a fallback.
/// `calendar` gives the display zone and the calendars (none: UTC, no rows).
NotificationDisplay notification_display(const zc::ZunNotificationItem& item, zc::NotificationTab tab,
                                         const qim_app_shared::core::calendar_store::CalendarHandle* calendar,
                                         languages::Language language);

}  // namespace qim_app_shared::pages::notifications
