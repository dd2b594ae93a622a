/*
 * Reads pushed payloads member by member and derives from them the keys by which repeated events
 * and reminders are recognised. Optional members go through one lenient reader that trims text and
 * treats blanks as absent, while the due-reminder record is read strictly and fails as a whole on
 * a wrong type. The duplicate check both asks and records, so it changes the caller's key set and
 * should run once per delivered event. Reminder keys are built here and taken apart again here, so
 * the two functions must agree on the format.
 */
#include "host/realtime_events/realtime_payloads.h"

#include <charconv>
#include <limits>

#include "base/unicode_space.h"
#include "core/horlane/origin_client.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::host::realtime_events {
namespace {

namespace ks = core::kd_sockets;
using Json = nlohmann::json;

// The camel-case member, or the snake-case one only when the first is
// absent; a string whose trimmed text is not empty, else nothing.
std::optional<std::string> usable_text(const Json& object, const char* camel, const char* snake) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(camel);
  // A null snake name means the member has only one spelling.
  if (it == object.end() && snake) it = object.find(snake);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  auto trimmed = qim::trim_unicode_space(it->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The library counts unsigned numbers as integers too, so they are split off and range checked:
// 18446744073709551615 yields nothing instead of wrapping to -1. Fractions and texts yield nothing
// either.
std::optional<std::int64_t> as_i64(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
    return std::int64_t(value.get<std::uint64_t>());
  }
  return std::nullopt;
}

qim::Result<void> read_text(const Json& value, std::string& out) {
  if (!value.is_string()) return qim::fail("invalid type");
  out = value.get<std::string>();
  return {};
}

qim::Result<void> read_start(const Json& value, std::int64_t& out) {
  if (value.is_number_unsigned() || value.is_number_integer()) {
    auto v = as_i64(value);
    if (!v) return qim::fail("invalid value");
    out = *v;
    return {};
  }
  return qim::fail("invalid type");
}

}  // namespace

std::vector<std::string> sync_change_keys(const Json& payload) {
  std::vector<std::string> keys;
  if (!payload.is_object()) return keys;
  auto changes = payload.find("changes");
  if (changes == payload.end() || !changes->is_array()) return keys;
  for (const auto& element : *changes) {
    // The uuid arrives trimmed, so " b " gives "change:b" and matches an unpadded repeat. Elements
    // without a usable uuid are skipped, which can leave the list empty.
    if (auto uuid = usable_text(element, "changeUuid", "change_uuid")) keys.push_back("change:" + *uuid);
  }
  return keys;
}

// Change keys decide when there are any, and the sync token is looked at only without them. With a
// and b seen, an event carrying b and c is new because of c.
bool realtime_event_is_new(SeenKeySet& seen, const core::kd_core::RealtimeEvent& event) {
  const auto change_keys = sync_change_keys(event.payload);
  if (!change_keys.empty()) {
    bool any_new = false;
    // insert stands left of || so that every key is recorded, also after one has already proved
    // new.
    for (const auto& key : change_keys) any_new = seen.insert(key) || any_new;
    // Leaves before the event id is recorded, so that id still counts as unseen if another event
    // brings it.
    if (!any_new) return false;
  } else if (auto token = usable_text(event.payload, "syncToken", "sync_token")) {
    // The prefixes keep a token, a change uuid and an event id with the same text apart in the one
    // set.
    if (!seen.insert("token:" + *token)) return false;
  }
  // With neither changes, token nor id there is nothing to recognise the event by, so it is new
  // each time.
  if (event.event_id.empty()) return true;
  return seen.insert("zun:" + event.event_id);
}

std::string own_device_id() { return core::horlane::origin_client_id(); }

bool is_own_change_event(const core::kd_core::RealtimeEvent& event, const std::string& own_device) {
  if (own_device.empty()) return false;
  auto origin = usable_text(event.payload, "originClientUuid", "origin_client_uuid");
  return origin && *origin == own_device;
}

// Absent members keep their defaults and unknown ones are ignored, but one known member of the
// wrong type, null included, fails the whole record.
qim::Result<DueReminder> decode_reminder_due(const Json& payload) {
  DueReminder r;
  if (payload.is_object()) {
    for (const auto& [key, value] : payload.items()) {
      qim::Result<void> read;
      if (key == "eventUuid") {
        read = read_text(value, r.event_uuid);
      } else if (key == "occurrenceUuid") {
        read = read_text(value, r.occurrence_uuid);
      } else if (key == "occurrenceStartAtMs") {
        read = read_start(value, r.occurrence_start_ms);
      } else if (key == "eventTitle") {
        read = read_text(value, r.event_title);
      }
      if (!read) return tl::unexpected(read.error());
    }
    return r;
  }
  if (payload.is_array()) {
    // Array elements are read by position, and a short array leaves the rest at their defaults:
    // ["e", "o", 7] has start 7 and an empty title.
    if (payload.size() > 4) return qim::fail("invalid length");
    for (std::size_t i = 0; i < payload.size(); ++i) {
      qim::Result<void> read = i == 0   ? read_text(payload[i], r.event_uuid)
                               : i == 1 ? read_text(payload[i], r.occurrence_uuid)
                               : i == 2 ? read_start(payload[i], r.occurrence_start_ms)
                                        : read_text(payload[i], r.event_title);
      if (!read) return tl::unexpected(read.error());
    }
    return r;
  }
  return qim::fail("invalid type", std::nullopt, "struct DueReminder");
}

// Recipient and delivery method must match exactly, while the schedule uuid is trimmed: " s1 "
// with revision 3 gives "s1:3".
std::optional<std::string> due_reminder_key(const Json& payload, const std::string& user_uuid) {
  if (!payload.is_object()) return std::nullopt;
  auto recipient = payload.find("recipientUserUuid");
  if (recipient == payload.end() || !recipient->is_string() || recipient->get_ref<const std::string&>() != user_uuid) {
    return std::nullopt;
  }
  auto method = payload.find("deliveryMethod");
  if (method == payload.end() || !method->is_string() || method->get_ref<const std::string&>() != "notification") {
    return std::nullopt;
  }
  auto schedule = usable_text(payload, "localScheduleUuid", nullptr);
  auto revision = payload.find("scheduleRevision");
  if (!schedule || revision == payload.end()) return std::nullopt;
  auto number = as_i64(*revision);
  if (!number) return std::nullopt;
  return *schedule + ":" + std::to_string(*number);
}

std::optional<std::int64_t> due_reminder_revision(const std::string& key) {
  // The last colon is the separator, so a schedule uuid may itself contain colons.
  const auto colon = key.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const char* first = key.data() + colon + 1;
  const char* last = key.data() + key.size();
  std::int64_t revision = 0;
  const auto [end, error] = std::from_chars(first, last, revision);
  // from_chars stops at the first character it cannot use, so the end is checked too: "s1:4" gives
  // 4, "s1:4x" and "s1:" give nothing.
  if (first == last || error != std::errc() || end != last) return std::nullopt;
  return revision;
}

std::string contact_event_type(const Json& payload) {
  if (!payload.is_object()) return {};
  auto it = payload.find("eventType");
  return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace qim_app_shared::host::realtime_events
