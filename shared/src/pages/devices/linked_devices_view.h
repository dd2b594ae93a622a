#pragma once
// The linked devices page's cards, synchronised every frame with the
// account section's device list. A card stays with its device id and is
// updated in place; an unchanged page touches no widget.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/account_settings/account_settings.h"
#include "languages/language.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::devices {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_controller::WidgetId;

/// What the list says when the account has no linked devices.
std::string no_devices_text();

struct LinkedDevicesView {
  std::mutex mutex;
  const void* controller = nullptr;
  std::vector<core::kd_core::DeviceRecord> signature;
  bool in_flight = false;
  std::optional<std::string> zone;
  std::optional<core::kd_core::DeviceRecord> this_device;  // the session's own device, when known
  float width = -1.0f;
  std::multimap<std::string, WidgetId> cards;  // device id -> card
  std::optional<WidgetId> empty_card;
};

struct LinkedDevicesPage {
  core::account_settings::AccountCells account;
  LinkedDevicesView view;
  /// The working time zone of the loaded calendar lists, when known.
  std::function<std::optional<std::string>()> working_zone;
};

/// Fills and updates the cards under `column` for the text `width`.
void linked_devices_page_sync(LinkedDevicesPage& page, VantrelController& c, WidgetId column, float width,
                              languages::Language language);

/// A device button's press: starts the action unless the account task runs
/// or nobody is signed in.
void device_action_launch(const core::account_settings::AccountCells& account, const std::string& device_id,
                          core::kd_core::account::DeviceAction action);

}  // namespace qim_app_shared::pages::devices
