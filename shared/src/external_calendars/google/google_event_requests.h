#pragma once
// The requests that change one Google event: its address, the conditional
// delete (If-Match from the cached copy) with its check after a refused
// precondition, and the read of one event.

#include <optional>
#include <string>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/google/google_tokens.h"

namespace qim_app_shared::external_calendars::google {

/// base + "/calendars/" + the calendar id, + "/events", + "/" + the event id
/// when given; ids percent-encoded as path segments.
qim::Result<std::string> google_event_url(const std::string& calendar, const std::optional<std::string>& event);

/// Deletes `event` unless it changed on Google since it was cached. Gone
/// already (410, or "cancelled" on the check after 412) is success; a copy
/// changed meanwhile is "This Google event changed since it was loaded. ...".
qim::Result<void> google_delete_event(const std::string& calendar, const GoogleAccess& access,
                                      const ExternalEvent& event);

}  // namespace qim_app_shared::external_calendars::google
