/*
 * Checks reminder definitions and converts them to and from service rows. Incoming rows pass
 * through decode_reminder_definitions to from_service_row, which parses the timings and then runs
 * the same validate that validate_reminder_list applies to a list. A definition is timed either by
 * offset_ms or by the special-day pair, never both, and validate enforces this for the event type
 * it is given. Failures come back as results whose message can be shown to the user.
 */
#include "core/horlane/reminder_definitions/reminder_definition.h"

#include <limits>

#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane::reminder_definitions {
namespace {

template <class T>
std::string optional_decimal(const std::optional<T>& v) {
  // Zero gives "0" and only an absent value gives an empty text, so a reminder at the start stays
  // distinct from one without an offset.
  return v ? std::to_string(*v) : std::string();
}

// Empty: absent. Otherwise one optional sign and digits within T, nothing else.
template <class T>
bool read_timing(const std::string& text, std::optional<T>& out) {
  if (text.empty()) {
    out.reset();
    return true;
  }
  auto v = read_signed(text);
  // The bounds matter for the 32-bit fields: "2147483648" is refused here instead of being changed
  // by the cast below.
  if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(*v);
  return true;
}

}  // namespace

qim::Result<void> ReminderDefinition::validate(bool special_day) const {
  if (audience != "personal" && audience != "group") return qim::fail("Choose a reminder audience.");
  if (delivery != "notification" && delivery != "email")
    return qim::fail("Choose a reminder delivery method.");
  if (importance != "normal" && importance != "urgent")
    return qim::fail("Choose a reminder importance.");
  if (special_day) {
    // Converting the minute to unsigned checks both ends at once: -1 becomes 4294967295 and fails
    // the same comparison as 1440.
    const bool ok = !offset_ms && special_day_offset && *special_day_offset >= -28 &&
                    *special_day_offset <= 0 && special_day_minute &&
                    static_cast<std::uint32_t>(*special_day_minute) < 1440;
    if (!ok)
      return qim::fail(
          "Special-day reminders need a day and local time. Re-edit reminders after changing the "
          "event type.");
    return {};
  }
  // A leftover special-day field fails even beside a valid offset, so a definition made for the
  // other event type cannot pass.
  const bool ok = offset_ms && *offset_ms >= 0 && *offset_ms <= kMaxOffsetMs && !special_day_offset &&
                  !special_day_minute;
  if (!ok)
    return qim::fail(
        "Reminders must be between zero and 28 days before the event. Re-edit reminders after "
        "changing the event type.");
  return {};
}

std::vector<std::string> ReminderDefinition::to_service_row() const {
  return {audience,
          delivery,
          optional_decimal(offset_ms),
          optional_decimal(special_day_offset),
          optional_decimal(special_day_minute),
          importance};
}

qim::Result<ReminderDefinition> ReminderDefinition::from_service_row(
    const std::vector<std::string>& row) {
  namespace column = stored_reminder_column;
  if (row.size() < 12) return qim::fail("Horlane returned an incomplete reminder definition.");
  ReminderDefinition d;
  if (!read_timing(row[column::offset], d.offset_ms) ||
      !read_timing(row[column::special_day_offset], d.special_day_offset) ||
      !read_timing(row[column::special_day_minute], d.special_day_minute)) {
    return qim::fail("Horlane returned invalid reminder timing.");
  }
  d.definition_uuid = row[column::definition_uuid];
  d.audience = row[column::audience];
  d.delivery = row[column::delivery];
  d.importance = row[column::importance];
  // An empty offset selects the special-day rules, so a row with all three timings empty fails as
  // an incomplete special-day reminder.
  if (auto valid = d.validate(row[column::offset].empty()); !valid) return tl::unexpected(valid.error());
  return d;
}

ReminderDefinition default_reminder_definition(bool special_day, std::string audience) {
  ReminderDefinition d;
  d.audience = std::move(audience);
  d.delivery = "notification";
  d.importance = "normal";
  if (special_day) {
    d.special_day_offset = 0;
    d.special_day_minute = 540;
  } else {
    d.offset_ms = 600'000;
  }
  return d;
}

qim::Result<void> validate_reminder_list(const std::vector<ReminderDefinition>& list,
                                         bool special_day, std::string_view too_many_text) {
  // Checking the size first also keeps the pairwise comparison below to at most five entries.
  if (list.size() > kMaxReminders) return qim::fail(std::string(too_many_text));
  std::vector<std::vector<std::string>> keys;
  for (const auto& d : list) {
    if (auto valid = d.validate(special_day); !valid) return valid;
    // The key is the service row without its last text, so importance has to stay last in
    // to_service_row. A normal and an urgent reminder with equal audience, delivery and timing
    // therefore collide.
    auto key = d.to_service_row();
    key.pop_back();  // importance is not part of the key
    for (const auto& earlier : keys)
      if (earlier == key) return qim::fail("Two reminders have the same audience, delivery method and time.");
    keys.push_back(std::move(key));
  }
  return {};
}

qim::Result<std::vector<ReminderDefinition>> decode_reminder_definitions(
    const std::vector<std::vector<std::string>>& rows) {
  std::vector<ReminderDefinition> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    auto d = ReminderDefinition::from_service_row(row);
    if (!d) return tl::unexpected(d.error());
    out.push_back(std::move(*d));
  }
  return out;
}

}  // namespace qim_app_shared::core::horlane::reminder_definitions
