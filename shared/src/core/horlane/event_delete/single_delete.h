#pragma once
// Deleting one event (or a whole series by its id) with HAPI_DeleteEvent, as
// a worker runs it: sent now, put behind the account's waiting changes, or,
// for a new event still waiting to be sent, dropped from the journal. The
// caller reads what the deletion needs of the stored rows before it and
// applies the outcome after it.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/event_delete/event_delete_outcome.h"
#include "core/horlane/sent_event.h"

namespace qim_app_shared::core::horlane::event_delete {

/// An id of an external calendar's event: longer than 8 bytes, "external:" first.
bool is_external_id(std::string_view id);
/// The id whose rows a deletion removes: the stored row's series (column
/// 19), else its id, else the given id (all trimmed).
std::string deleted_series_id(const std::optional<SentEvent>& stored, std::string_view event_id);
/// The version of a plain event's stored row, which a deletion made while
/// the services do not answer carries into the journal; none for other rows.
std::optional<std::string> plain_event_version(const std::optional<SentEvent>& stored);
/// Sends the deletion; the reply's event id (the requested one when the
/// reply names none).
qim::Result<std::string> horlane_delete_event(const HorlaneClient& client, const std::string& event_id,
                                              const std::string& calendar_id);

/// What one deletion of an event asks for.
struct SingleDelete {
  SessionCredentials session;
  std::string event_id;
  std::string calendar_id;
  /// deleted_series_id of the stored row.
  std::string series_id;
  /// plain_event_version of the stored row.
  std::optional<std::string> seen_version;
};

/// Makes the deletion; all of the event (or series) goes.
EventDeleteResult delete_single_event(SingleDelete request);

}  // namespace qim_app_shared::core::horlane::event_delete
