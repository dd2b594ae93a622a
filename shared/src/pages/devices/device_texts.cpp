#include "pages/devices/device_texts.h"

#include "core/account_settings/account_time_text.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::pages::devices {
namespace {

namespace ks = core::kd_sockets;

std::string platform(const DeviceRecord& d) {
  return std::string(ks::trim_unicode(d.device_type + " " + d.device_os));
}

}  // namespace

std::string device_display_name(const DeviceRecord& d) {
  if (!ks::is_blank(d.device_label)) return d.device_label;
  if (ks::is_blank(d.device_type) && ks::is_blank(d.device_os)) return "Device";
  return platform(d);
}

std::string device_details_text(const DeviceRecord& d, const std::optional<std::string>& zone, languages::Language language) {
  std::string state = d.device_state;
  if (state == "active") state = "Active";
  if (state == "revoked") state = "Delinked";
  if (state == "blocked") state = "Blocked";
  const std::string p = platform(d);
  return "Platform: " + (p.empty() ? std::string("Unknown") : p) +
         "\nApp: " + (ks::is_blank(d.app_version) ? std::string("Unknown") : d.app_version) + "\nState: " + state +
         "\nActive sessions: " + std::to_string(d.active_session_count) +
         "\nLast seen: " + core::account_settings::last_seen_text(d.last_seen_at_ms, zone, language);
}

std::string device_platform_icon_name(const DeviceRecord& d) {
  const std::string text = ks::ascii_lower(d.device_type) + " " + ks::ascii_lower(d.device_os);
  auto has = [&](const char* s) { return text.find(s) != std::string::npos; };
  if (has("android")) return "android";
  if (has("ios") || has("iphone") || has("ipad")) return "mobile";
  if (has("mac") || has("osx") || has("darwin")) return "desktopmac";
  return "desktop";
}

std::vector<DeviceAction> device_actions(const DeviceRecord& d) {
  if (d.device_state == "blocked") return {DeviceAction::Unblock};
  return {DeviceAction::Revoke, DeviceAction::Block};
}

const char* device_action_label(DeviceAction action) {
  switch (action) {
    case DeviceAction::Revoke: return "Delink";
    case DeviceAction::Block: return "Block";
    case DeviceAction::Unblock: return "Unblock";
  }
  return "";
}

}  // namespace qim_app_shared::pages::devices
