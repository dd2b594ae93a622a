#pragma once
// Changing events of connected Google calendars from the application: the
// handles the event card and the editor share, and the launchers of the
// delete and save tasks. Google is asked first; the cache follows only what
// Google confirmed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/locked_cell.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "external_calendars/external_event.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// A write's result: done, or the text of the error that ended it.
using ExternalWriteSlot = client_task::TaskSlot<bool>;

/// What the event card and the editor share with the calendar pages.
struct ExternalEditorContext {
  std::shared_ptr<ExternalStoreSlot> stores = std::make_shared<ExternalStoreSlot>();
  std::shared_ptr<ExternalWriteSlot> save_slot = std::make_shared<ExternalWriteSlot>();
  /// The editor dialog to close once its save is done.
  std::shared_ptr<qim::LockedCell<std::optional<std::uint64_t>>> pending_close =
      std::make_shared<qim::LockedCell<std::optional<std::uint64_t>>>();
  std::shared_ptr<ExternalWriteSlot> delete_slot = std::make_shared<ExternalWriteSlot>();
};

/// Starts deleting one cached event in `slot` ("Deleting external calendar
/// event..."); refused when nobody is signed in, the store does not open or
/// a task runs.
qim::Result<void> start_external_event_delete(ExternalStoreSlot& stores, const std::shared_ptr<ExternalWriteSlot>& slot,
                                              ExternalEvent event);
/// The delete task: checks the owner and the calendar, deletes on Google
/// (If-Match), then drops the cached row.
qim::Result<void> delete_external_event(const std::string& owner, const ExternalCalendarStore& store,
                                        const ExternalEvent& event);

/// Deletes a whole repeating series (the event is its master) and every
/// cached row of it; "this and following" splits the series on Google and
/// drops the cached rows from the split point on.
qim::Result<void> delete_repeating_google_event(const std::string& calendar_id, const ExternalEvent& event,
                                                const std::string& owner, const ExternalCalendarStore& store);

/// The save task: inserts a new event (empty `remote_id`) under
/// `insert_id`, or patches the cached one (If-Match); scope "all" patches the
/// series, scope "following" splits it on Google, and both mark the
/// calendar's months for a fresh fetch instead of writing a row. A retry of a lost insert with the same `insert_id`
/// creates no second event.
qim::Result<void> save_external_event(const std::string& owner, const std::string& calendar_id,
                                      const ExternalEvent& event, const ExternalCalendarStore& store,
                                      const std::string& insert_id);
/// Starts the save in `context.save_slot` ("Saving external calendar
/// event..."). An empty `insert_id` draws one; an editor that may retry
/// keeps the id it passed.
qim::Result<void> start_external_event_save(const ExternalEditorContext& context, const std::string& calendar_id,
                                            ExternalEvent event, std::string insert_id);

/// A new Google event id: 32 base32hex characters from the system's
/// cryptographic random source.
qim::Result<std::string> new_google_event_id();

}  // namespace qim_app_shared::external_calendars
