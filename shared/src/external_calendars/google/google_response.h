#pragma once
// The check every Google Calendar reply goes through, and the precondition
// of a conditional write taken from the event as it was cached.

#include <string>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"
#include "external_calendars/external_event.h"

namespace qim_app_shared::external_calendars::google {

/// A 2xx reply's body, checked to be one JSON value; the access-expired
/// text for 401; "Google Calendar returned HTTP {status}[: {message}]" else.
qim::Result<std::string> google_check_response(const core::kd_sockets::HttpResponse& response);

/// Adds If-Match with the cached snapshot's entity tag to `headers`, after
/// checking that the snapshot is this event's and its tag is usable.
qim::Result<void> apply_google_if_match(core::kd_sockets::HeaderList& headers, const ExternalEvent& event);

}  // namespace qim_app_shared::external_calendars::google
