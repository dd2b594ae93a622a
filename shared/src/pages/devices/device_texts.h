#pragma once
// What a device card says: its name, its five detail lines, the name of
// its platform icon and the actions its buttons offer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/kdCore/account/device_action.h"
#include "core/kdCore/device_record.h"
#include "languages/language.h"

namespace qim_app_shared::pages::devices {

using core::kd_core::DeviceRecord;
using core::kd_core::account::DeviceAction;

std::string device_display_name(const DeviceRecord& device);
/// The card's title: the display name, followed by " · This device" on the
/// card of the device the application runs on.
std::string device_card_title(const DeviceRecord& device, bool this_device);
/// "Platform: …", "App: …", "State: …", "Active sessions: …", "Last seen: …".
std::string device_details_text(const DeviceRecord& device, const std::optional<std::string>& zone,
                                languages::Language language);
/// "android", "mobile", "desktopmac" or "desktop".
std::string device_platform_icon_name(const DeviceRecord& device);
/// [Unblock] for a blocked device, else [Delink, Block].
std::vector<DeviceAction> device_actions(const DeviceRecord& device);
std::string device_action_label(DeviceAction action);

}  // namespace qim_app_shared::pages::devices
