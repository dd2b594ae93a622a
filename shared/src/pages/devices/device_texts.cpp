#include "pages/devices/device_texts.h"

#include "base/unicode_space.h"
#include "core/account_settings/account_time_text.h"
#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::devices {
namespace {

namespace ks = core::kd_sockets;

std::string platform(const DeviceRecord& d) {
  return std::string(qim::trim_unicode_space(d.device_type + " " + d.device_os));
}

}  // namespace

std::string device_display_name(const DeviceRecord& d) {
  if (!ks::is_blank(d.device_label)) return d.device_label;
  if (ks::is_blank(d.device_type) && ks::is_blank(d.device_os)) return languages::ui_text(texts::program::device);
  return platform(d);
}

std::string device_card_title(const DeviceRecord& d, bool this_device) {
  std::string title = device_display_name(d);
  if (this_device) title += " \u00b7 " + languages::ui_text(texts::program::this_device);
  return title;
}

std::string device_details_text(const DeviceRecord& d, const std::optional<std::string>& zone, languages::Language language) {
  std::string state = d.device_state;
  if (state == "active") state = languages::ui_text(texts::settings::active);
  if (state == "revoked") state = languages::ui_text(texts::program::delinked);
  if (state == "blocked") state = languages::ui_text(texts::program::blocked);
  const std::string p = platform(d);
  const std::string unknown = languages::ui_text(texts::program::unknown);
  const auto line = [](languages::TextId label, const std::string& value) {
    return languages::ui_text(label) + " " + value;
  };
  return line(texts::program::platform, p.empty() ? unknown : p) + "\n" +
         line(texts::program::app, ks::is_blank(d.app_version) ? unknown : d.app_version) + "\n" +
         line(texts::program::state, state) + "\n" +
         line(texts::program::active_sessions, std::to_string(d.active_session_count)) + "\n" +
         line(texts::program::last_seen, core::account_settings::last_seen_text(d.last_seen_at_ms, zone, language));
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

std::string device_action_label(DeviceAction action) {
  switch (action) {
    case DeviceAction::Revoke: return languages::ui_text(texts::program::delink);
    case DeviceAction::Block: return languages::ui_text(texts::contacts::block);
    case DeviceAction::Unblock: return languages::ui_text(texts::contacts::unblock);
  }
  return "";
}

}  // namespace qim_app_shared::pages::devices
