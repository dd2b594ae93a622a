#include "core/horlane/origin_client.h"

#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane {

namespace {

std::optional<std::string> trimmed_member(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  auto trimmed = qim::trim_unicode_space(it->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

std::string signed_in_device_id() {
  auto guard = kd_core::client_state_lock();
  const auto& s = guard.session();
  const auto session = core::kd_sockets::parse_outside_json(s.session_json);
  if (auto id = trimmed_member(session, "auth_device_uuid")) return *id;
  if (auto id = trimmed_member(session, "device_uuid")) return *id;
  if (s.current_device) return std::string(qim::trim_unicode_space(s.current_device->device_id));
  return {};
}

std::string origin_client_id() {
  // Windows of one account on one device share its device id; each process
  // names itself by an id of its own, so that a change one of them makes
  // reaches the others as any change from elsewhere does, and only the
  // process that made it takes the push for its own echo.
  static const std::string process_id = kd_sockets::uuid_v4();
  return signed_in_device_id().empty() ? std::string() : process_id;
}

}  // namespace qim_app_shared::core::horlane
