#include "core/user_metadata/user_metadata.h"

#include <set>
#include <vector>

#include "base/unicode_space.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::user_metadata {

using nlohmann::json;

std::mutex& user_metadata_lock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::string> current_user_uuid() {
  auto guard = kd_core::client_state_lock();
  const auto& s = guard.session();
  if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty()) return std::nullopt;
  if (qim::trim_unicode_space(s.user_uuid).empty()) return std::nullopt;
  return s.user_uuid;
}

qim::Result<UserMetadata> parse_user_metadata(const std::string& text) {
  // The keys seen in each object being read, innermost last: a repeated
  // member is an error rather than silently replacing the first.
  std::vector<std::set<std::string>> open_objects;
  std::optional<std::string> duplicate;
  const json::parser_callback_t strict = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) open_objects.emplace_back();
    if (event == json::parse_event_t::object_end && !open_objects.empty()) open_objects.pop_back();
    if (event == json::parse_event_t::key && !open_objects.empty() && !duplicate) {
      const std::string key = parsed.get<std::string>();
      if (!open_objects.back().insert(key).second) duplicate = key;
    }
    return true;
  };
  const json document = kd_sockets::parse_outside_json(text, strict);
  if (document.is_discarded()) return qim::fail("user metadata is not valid JSON or is nested too deeply");
  if (duplicate) return qim::fail("duplicate field `" + *duplicate + "`");
  if (!document.is_object()) {
    return qim::fail(std::string("invalid type: ") + document.type_name() + ", expected struct UserMetadata");
  }
  return document;
}

qim::Result<UserMetadata> load_user_metadata(kd_sockets::SecureStorage& storage, const std::string& user) {
  if (qim::trim_unicode_space(user).empty()) return qim::fail("User metadata needs an account");
  auto stored = storage.read(kUserMetadataKeyPrefix + user);
  if (!stored) return tl::unexpected(stored.error());
  if (!*stored) return json::object();
  return parse_user_metadata(**stored);
}

std::string user_metadata_to_json(const UserMetadata& document) { return document.dump(); }

qim::Result<void> store_user_metadata(kd_sockets::SecureStorage& storage, const std::string& user,
                                      const UserMetadata& document) {
  return storage.write(kUserMetadataKeyPrefix + user, user_metadata_to_json(document));
}

}  // namespace qim_app_shared::core::user_metadata
