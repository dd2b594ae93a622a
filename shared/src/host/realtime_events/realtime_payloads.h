#pragma once
// Readers of the members of pushed event payloads. Every reader is total: a
// payload of the wrong shape yields nothing, never a message to the user.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "core/kdCore/realtime/realtime_event.h"
#include "host/realtime_events/seen_key_set.h"

namespace qim_app_shared::host::realtime_events {

struct DueReminder {
  std::string event_uuid;
  std::string occurrence_uuid;
  std::int64_t occurrence_start_ms = 0;
  std::string event_title;
};

/// "change:<uuid>" for each element of the payload's "changes" array with a
/// usable change uuid, in array order.
std::vector<std::string> sync_change_keys(const nlohmann::json& payload);

/// Whether a sync-type event carries anything not seen before; records its
/// keys (change keys, else the sync token, then the event id).
bool realtime_event_is_new(SeenKeySet& seen, const core::kd_core::RealtimeEvent& event);

/// True when the payload names this client's own device as the origin.
bool is_own_change_event(const core::kd_core::RealtimeEvent& event, const std::string& own_device_id);
/// The id this process's calendar writes carry as their origin
/// (`origin_client_id`), or empty.
std::string own_device_id();

/// Reads the due-reminder record (object or array form, strictly typed).
qim::Result<DueReminder> decode_reminder_due(const nlohmann::json& payload);

/// The reminder key ("<schedule uuid>:<revision>") when the payload's
/// delivery envelope is addressed to `user_uuid` for in-app notification.
std::optional<std::string> due_reminder_key(const nlohmann::json& payload, const std::string& user_uuid);
/// The schedule revision a reminder key ends with; none for a malformed key.
std::optional<std::int64_t> due_reminder_revision(const std::string& key);

/// The contact event's "eventType" copied untrimmed; empty when absent.
std::string contact_event_type(const nlohmann::json& payload);

}  // namespace qim_app_shared::host::realtime_events
