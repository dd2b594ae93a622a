#include "core/kdCore/auth_record.h"

#include <nlohmann/json.hpp>

#include "core/kdCore/persisted_session.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::kd_core {

AuthRecord clone_auth_record(const SignedInSession& s) {
  AuthRecord r;
  r.config_texts = s.config_texts;
  r.primary_login_identifier = s.primary_login_identifier;
  r.session_token = s.session_token;
  r.user_uuid = s.user_uuid;
  r.email = s.email;
  r.identity_token = s.identity_token;
  r.identity_refresh_token = s.identity_refresh_token;
  r.zun_session_key = s.zun_session_key;
  r.zun_identity_token = s.zun_identity_token;
  r.account_state = s.account_state;
  r.user_attributes_json = s.user_attributes_json;
  r.user_meta_json = s.user_meta_json;
  r.auth_method_json = s.auth_method_json;
  r.device_json = s.device_json;
  r.session_json = s.session_json;
  r.device = s.current_device;
  r.session_record = s.session_record;
  r.profile_basic_reply = s.profile_reply;
  r.profile_picture_reply = s.profile_small_pic_reply;
  r.hub_account_document = s.hub_account_document;
  r.hub_document_token = s.hub_document_token;
  r.lawyer_flag = s.lawyer_flag;
  r.sign_in_state = s.session_stage;
  return r;
}

bool install_auth_record(SignedInSession& s, AuthRecord r) {
  if (r.marker_generation) return *r.marker_generation == s.sign_in_generation;
  const bool user_changed = r.primary_login_identifier != s.primary_login_identifier;
  s.config_texts = std::move(r.config_texts);
  s.primary_login_identifier = std::move(r.primary_login_identifier);
  s.session_token = std::move(r.session_token);
  s.user_uuid = std::move(r.user_uuid);
  s.email = std::move(r.email);
  s.identity_token = std::move(r.identity_token);
  s.identity_refresh_token = std::move(r.identity_refresh_token);
  s.zun_session_key = std::move(r.zun_session_key);
  s.zun_identity_token = std::move(r.zun_identity_token);
  if (r.sign_in_state) {
    s.session_stage = *r.sign_in_state;
  } else {
    s.session_stage = !s.primary_login_identifier.empty() && !s.session_token.empty() && !s.user_uuid.empty()
                          ? SessionStage::ServicesReady
                          : SessionStage::None;
  }
  s.account_state = std::move(r.account_state);
  s.user_attributes_json = std::move(r.user_attributes_json);
  s.user_meta_json = std::move(r.user_meta_json);
  s.auth_method_json = std::move(r.auth_method_json);
  s.device_json = std::move(r.device_json);
  s.session_json = std::move(r.session_json);
  s.current_device = std::move(r.device);
  s.session_record = std::move(r.session_record);
  s.profile_reply = std::move(r.profile_basic_reply);
  s.profile_small_pic_reply = std::move(r.profile_picture_reply);
  if (r.hub_document_token != s.session_token) r.hub_account_document.reset();
  s.hub_account_document = std::move(r.hub_account_document);
  s.hub_document_token = s.hub_account_document ? s.session_token : std::string();
  s.lawyer_flag = r.lawyer_flag;
  if (user_changed) {
    s.change_marker.reset();
    s.six_text_record.reset();
  }
  PersistedSession::save(s);
  const bool wanted = !s.primary_login_identifier.empty() && !s.session_token.empty() && !s.user_uuid.empty() &&
                      s.session_stage == SessionStage::ServicesReady && s.account_state == "active";
  {
    auto t = transport_lock();
    t->connection_wanted = wanted;
    if (!wanted) t->reconnect_mode = ReconnectMode::None;
  }
  realtime_apply_session(realtime_snapshot(s));
  return true;
}

bool account_has_lawyer_role(const std::string& text) {
  auto doc = core::kd_sockets::parse_outside_json(text);
  if (doc.is_discarded() || !doc.is_object()) return false;
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_array()) continue;
    for (const auto& element : value) {
      if (element.is_string() && element.get_ref<const std::string&>() == "lawyer") return true;
    }
  }
  return false;
}

std::optional<std::string> json_document_text(const std::string& text) {
  if (!nlohmann::json::accept(text)) return std::nullopt;
  return text;
}

}  // namespace qim_app_shared::core::kd_core
