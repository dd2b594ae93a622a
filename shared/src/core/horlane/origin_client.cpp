#include "core/horlane/origin_client.h"

#include <nlohmann/json.hpp>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::horlane {

namespace {

std::optional<std::string> trimmed_member(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  auto trimmed = kd_sockets::trim_unicode(it->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

std::string origin_client_id() {
  auto guard = kd_core::client_state_lock();
  const auto& s = guard.session();
  const auto session = core::kd_sockets::parse_outside_json(s.session_json);
  if (auto id = trimmed_member(session, "auth_device_uuid")) return *id;
  if (auto id = trimmed_member(session, "device_uuid")) return *id;
  if (s.current_device) return std::string(kd_sockets::trim_unicode(s.current_device->device_id));
  return {};
}

}  // namespace qim_app_shared::core::horlane
