#pragma once
// The connect task of "Add other calendar": consent in the browser, then the
// connected account's calendars, left in the connect slot for the host.

#include <memory>
#include <string>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "external_calendars/google/google_calendars.h"
#include "external_calendars/google/google_consent.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

namespace google = external_calendars::google;

/// A connected account and its calendars that allow event access, in
/// Google's order.
struct GoogleConnected {
  std::string account;
  std::string access_token;
  std::vector<google::GoogleCalendarInfo> calendars;
};

using GoogleConnectSlot = client_task::TaskSlot<GoogleConnected>;

/// What the drawer, the dialog and the host share.
struct GoogleConnectCells {
  std::shared_ptr<GoogleConnectSlot> slot = std::make_shared<GoogleConnectSlot>();
  /// The browser and the waits of the consent (tests bring their own browser).
  std::shared_ptr<google::GoogleConsentSettings> settings = std::make_shared<google::GoogleConsentSettings>();
};

/// The task body: the connection, then its calendar list.
client_task::TaskResult<GoogleConnected> google_connect_task(const google::GoogleConsentSettings& settings);

/// The "Google Calendar" button: closes the dialog `dialog` and starts the
/// connect task ("Connecting Google Calendar..."); a refusal ("task already
/// in progress") is shown in the "Google Calendar" notice.
void start_google_connect(const GoogleConnectCells& cells, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                          qim::vantrel_overlay::runtime::OverlayId dialog);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
