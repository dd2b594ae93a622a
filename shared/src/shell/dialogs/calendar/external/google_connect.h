#pragma once
// The connect task of "Add other calendar": consent in the browser, then the
// connected account's calendars, left in the connect slot for the host.

#include <memory>
#include <mutex>
#include <optional>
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

/// While a connect runs: the dialog that says the program waits for the
/// browser, and the stop of that attempt's consent, which its Cancel pulls.
struct GoogleConnectWait {
  std::mutex mutex;
  std::optional<qim::vantrel_overlay::runtime::OverlayId> dialog;
  std::shared_ptr<google::ConsentCancel> cancel;
};

/// What the drawer, the dialog and the host share.
struct GoogleConnectCells {
  std::shared_ptr<GoogleConnectSlot> slot = std::make_shared<GoogleConnectSlot>();
  /// The browser and the waits of the consent (tests bring their own browser).
  std::shared_ptr<google::GoogleConsentSettings> settings = std::make_shared<google::GoogleConsentSettings>();
  std::shared_ptr<GoogleConnectWait> wait = std::make_shared<GoogleConnectWait>();
};

/// The task body: the connection, then its calendar list.
client_task::TaskResult<GoogleConnected> google_connect_task(const google::GoogleConsentSettings& settings);

/// The "Google Calendar" button: closes the dialog `dialog`, starts the
/// connect task and opens "Connecting Google Calendar..." with a Cancel that
/// stops the consent, from the press until the outcome is taken; a refusal
/// ("task already in progress") is shown in the "Google Calendar" notice.
void start_google_connect(const GoogleConnectCells& cells, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                          qim::vantrel_overlay::runtime::OverlayId dialog);
/// The outcome was taken: closes the waiting dialog; true when the user
/// cancelled the attempt (its failure then needs no word).
bool finish_google_connect_wait(GoogleConnectWait& wait, const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
