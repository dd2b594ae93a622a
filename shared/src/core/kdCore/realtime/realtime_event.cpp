/*
 * Turns a received frame into a RealtimeEvent. decode_realtime_event parses the first p3 text and
 * looks up each member under several spellings through first_string_member and id_list, then
 * event_actor reads the actor out of the payload. Only the frame's name, parsable JSON and a
 * non-blank api code are required; other members that are missing or of the wrong type are left
 * empty.
 */
#include "core/kdCore/realtime/realtime_event.h"

#include "base/unicode_space.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;
using Json = nlohmann::json;

// The first key that holds an array decides, even if no id in it is usable; later spellings are
// then not looked at. Elements that are blank or not strings are dropped: [" a ", 5, ""] gives
// just "a".
std::vector<std::string> id_list(const Json& object, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* key : keys) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) continue;
    for (const auto& element : *it) {
      if (!element.is_string()) continue;
      auto trimmed = qim::trim_unicode_space(element.get_ref<const std::string&>());
      if (!trimmed.empty()) out.emplace_back(trimmed);
    }
    break;
  }
  return out;
}

}  // namespace

// A blank string still counts as found: {"eventId": " ", "uuid": "x"} gives "" and not "x". A
// member of another type is passed over for the next key.
std::optional<std::string> first_string_member(const Json& object, std::initializer_list<const char*> keys) {
  if (!object.is_object()) return std::nullopt;
  for (const char* key : keys) {
    auto it = object.find(key);
    if (it != object.end() && it->is_string()) {
      return std::string(qim::trim_unicode_space(it->get_ref<const std::string&>()));
    }
  }
  return std::nullopt;
}

std::pair<std::vector<std::string>, user_profile::UserProfileRecord> event_actor(const Json& payload,
                                                                                 const std::string& actor_user_id) {
  std::vector<std::string> texts;
  user_profile::UserProfileRecord record;
  if (!payload.is_object()) return {texts, record};
  auto it = payload.find("actor");
  if (it == payload.end() || !it->is_array()) return {texts, record};
  // An element that is not a string becomes an empty text instead of being skipped, because
  // from_row reads by position: ["u", 5, "n"] gives "u", "", "n".
  for (const auto& element : *it) texts.push_back(element.is_string() ? element.get<std::string>() : std::string());
  record = user_profile::UserProfileRecord::from_row(texts);
  // The fallback goes into the record only; the returned texts keep what was sent.
  if (record.texts[0].empty()) record.texts[0] = actor_user_id;
  return {texts, record};
}

std::optional<std::string> handshake_session_key(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto it = value.find("session_key");
  if (it == value.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<RealtimeEvent> decode_realtime_event(const ks::RObj& frame) {
  if (!ks::equals_ignore_ascii_case(frame.req, "ZUNAPI_Event") || frame.p3.empty()) return std::nullopt;
  Json object = ks::parse_outside_json(qim::trim_unicode_space(frame.p3.front()));
  if (object.is_discarded()) return std::nullopt;
  auto api_code = first_string_member(object, {"apiCode", "api_code"});
  // JSON that is not an object ends here too, as first_string_member finds nothing in it, so the
  // lookups below work on an object.
  if (!api_code || api_code->empty()) return std::nullopt;
  RealtimeEvent event;
  event.api_code = std::move(*api_code);
  event.actor_user_id =
      first_string_member(object, {"actorUserId", "actor_user_id", "actorUuid", "actor_uuid"}).value_or("");
  // Moving the payload out leaves the other members of the object untouched for the lookups that
  // follow.
  if (auto it = object.find("payload"); it != object.end()) event.payload = std::move(*it);
  event.event_id =
      first_string_member(object, {"eventId", "event_id", "zunUuid", "zun_uuid", "uuid"}).value_or("");
  // Needs the payload and the actor's user id, so both are filled in before this.
  std::tie(event.actor_texts, event.actor) = event_actor(event.payload, event.actor_user_id);
  event.subject_id =
      first_string_member(object, {"subjectId", "subject_id", "subjectUuid", "subject_uuid"}).value_or("");
  event.target_session_ids = id_list(object, {"targetSessionIds", "target_session_ids"});
  event.target_device_ids = id_list(object, {"targetDeviceIds", "target_device_ids"});
  return event;
}

ks::RObj realtime_ack_frame(const std::string& event_id) {
  ks::RObj ack;
  ack.req = "ZUNAPI_AckEvent";
  ack.p3 = {event_id};
  return ack;
}

}  // namespace qim_app_shared::core::kd_core
