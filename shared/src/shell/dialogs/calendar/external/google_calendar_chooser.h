#pragma once
// "Choose a Google calendar": one row per calendar of the connected account
// (a swatch and a button with its name); choosing one closes the dialog and
// adds the calendar with five months of its events around today.

#include <memory>
#include <string>
#include <vector>

#include "external_calendars/external_writes.h"
#include "external_calendars/store.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

struct GoogleCalendarCandidate {
  std::string remote_id;
  std::string name;
  std::string color_hex;
  std::string extra;  // the calendar's zone, carried but not used by the add
  bool writable = false;
};

/// The store and the task slot of adding a calendar.
struct GoogleAddCells {
  std::shared_ptr<external_calendars::ExternalStoreSlot> stores =
      std::make_shared<external_calendars::ExternalStoreSlot>();
  std::shared_ptr<external_calendars::ExternalWriteSlot> slot = std::make_shared<external_calendars::ExternalWriteSlot>();
};

struct AddGoogleCalendarRequest {
  std::string account;
  std::string owner_key;  // the connection's access token
  std::string remote_id;
  std::string name;
  std::string color_hex;
  bool writable = false;
};

/// The first day two months before today's month, and the first day three
/// months after it.
struct AddWindow {
  external_calendars::Date start;
  external_calendars::Date end;
};
AddWindow add_google_calendar_window(const external_calendars::Date& today);

/// The add task: lists the calendar's events in the window, registers the
/// calendar (an existing row keeps its identity and takes the new name,
/// colour and write access) and replaces the window with the events.
qim::Result<void> add_google_calendar_task(const AddGoogleCalendarRequest& request,
                                           const external_calendars::ExternalCalendarStore& store,
                                           const external_calendars::Date& today);

/// Opens the chooser over the page.
void open_google_calendar_chooser(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const GoogleAddCells& cells,
                                  std::vector<GoogleCalendarCandidate> candidates, std::string account,
                                  std::string owner_key);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
