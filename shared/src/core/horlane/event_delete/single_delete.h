#pragma once
// Deleting one event (or a whole series by its id) with HAPI_DeleteEvent.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/client.h"
#include "core/horlane/event_delete/event_delete_outcome.h"

namespace qim_app_shared::core::horlane::event_delete {

using qim_app_shared::core::calendar_store::CalendarHandle;

/// An id of an external calendar's event: longer than 8 bytes, "external:" first.
bool is_external_id(std::string_view id);
/// The id whose rows a deletion removes: the stored row's series (column
/// 19), else its id, else the given id (all trimmed).
std::string deleted_series_id(const CalendarHandle& store, std::string_view event_id);
/// Sends the deletion; the reply's event id (the requested one when the
/// reply names none).
qim::Result<std::string> horlane_delete_event(const HorlaneClient& client, const std::string& event_id,
                                              const std::string& calendar_id);
/// Starts the deletion in `slot`; nothing, or the text of the refusal.
std::optional<std::string> single_event_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                     std::string event_id, std::string calendar_id);

}  // namespace qim_app_shared::core::horlane::event_delete
