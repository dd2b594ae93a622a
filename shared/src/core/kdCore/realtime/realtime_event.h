#pragma once
// A pushed event of the notification service, decoded from its envelope
// ("ZUNAPI_Event", the event JSON as the first p3 text), and the frames the
// client answers with: the acknowledgement of an event and the reading of
// the handshake reply's session key.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/kdSockets/robj.h"
#include "core/user_profile/user_profiles.h"

namespace qim_app_shared::core::kd_core {

struct RealtimeEvent {
  std::string api_code;
  std::string event_id;
  std::string actor_user_id;
  std::vector<std::string> actor_texts;
  user_profile::UserProfileRecord actor;
  std::string subject_id;
  std::vector<std::string> target_session_ids;
  std::vector<std::string> target_device_ids;
  nlohmann::json payload;  // null when absent
};

/// Nothing when the frame is not an event, its first p3 text is not JSON,
/// or it names no api code.
std::optional<RealtimeEvent> decode_realtime_event(const kd_sockets::RObj& frame);

/// The payload's "actor" array as texts and as a profile record (whose user
/// id falls back to `actor_user_id`); both empty without such an array.
std::pair<std::vector<std::string>, user_profile::UserProfileRecord> event_actor(
    const nlohmann::json& payload, const std::string& actor_user_id);

/// The "session_key" string of a handshake reply object, unchanged.
std::optional<std::string> handshake_session_key(const nlohmann::json& value);

/// "ZUNAPI_AckEvent" with the event id as its only p3 text.
kd_sockets::RObj realtime_ack_frame(const std::string& event_id);

/// The first of `keys` whose member is a JSON string, trimmed; nothing when
/// `object` is not an object or no key holds a string.
std::optional<std::string> first_string_member(const nlohmann::json& object,
                                               std::initializer_list<const char*> keys);

}  // namespace qim_app_shared::core::kd_core
