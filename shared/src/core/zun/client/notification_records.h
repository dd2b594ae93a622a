#pragma once
// The notification service's records and the filters of the page's two
// lists. Records are read strictly: object form (aliases accepted, a field
// given twice refused, unknown keys skipped) or array form in declaration
// order; integers must fit 64 bits without fraction or exponent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "core/user_profile/user_profiles.h"

namespace qim_app_shared::core::zun::client {

/// Which of the page's two lists a request is for.
enum class NotificationTab : bool { Calendar = false, System = true };

struct ZunNotificationFilters {
  std::optional<std::string> read;
  std::optional<std::string> status;
  std::vector<std::string> api_codes;
  std::vector<std::string> exclude_api_codes;
  std::optional<nlohmann::json> payload;

  /// Compact JSON with members in declaration order, empty lists left out.
  qim::Result<std::string> to_json() const;
};

/// The eleven calendar codes listed under the Calendar tab.
const std::vector<std::string>& calendar_notification_codes();
/// The six profile-picture codes listed in neither tab and never counted.
const std::vector<std::string>& profile_picture_codes();

ZunNotificationFilters notification_tab_filters(NotificationTab tab);
/// Every notification but the profile-picture ones.
ZunNotificationFilters notification_count_filters();

struct ZunNotificationEvent {
  std::string event_id;
  std::string api_code;
  std::int64_t occurred_at_ms = 0;
  std::string actor_user_id;
  std::string subject_id;
  nlohmann::json payload;  // null when absent
  // Derived from the payload's "actor" array, never read from the service.
  std::vector<std::string> actor_texts;
  user_profile::UserProfileRecord actor;
};

struct ZunNotificationItem {
  ZunNotificationEvent event;
  bool is_read = false;
  std::string status = "active";
};

struct ZunNotificationPage {
  std::vector<ZunNotificationItem> items;
  std::string next_cursor;
  std::int64_t total = 0;
  std::int64_t read = 0;
  std::int64_t unread = 0;
};

struct ZunNotificationReadMutation {
  std::int64_t changed = 0;
  bool read = false;
};

struct ZunNotificationCounts {
  std::int64_t total = 0;
  std::int64_t read = 0;
  std::int64_t unread = 0;
};

/// Each reads one whole JSON text; only white space may follow the value.
qim::Result<ZunNotificationPage> read_notification_page(std::string_view text);
qim::Result<ZunNotificationReadMutation> read_read_mutation(std::string_view text);
qim::Result<ZunNotificationCounts> read_notification_counts(std::string_view text);

}  // namespace qim_app_shared::core::zun::client
