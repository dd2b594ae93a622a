#pragma once
// The JSON body of a Google event insert or patch, made from the event the
// editor hands over. Besides the plain fields it reads the editor's markers
// in `source_json` (a new repeat rule, free/busy, reminders); what the user
// did not touch is not sent, so Google keeps it. No I/O, no state.

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "external_calendars/external_event.h"

namespace qim_app_shared::external_calendars::event_payload {

/// The body (members in ascending name order), or the first failed check's
/// sentence ("Repeat interval is invalid", "Google reminder time is
/// invalid", ...). A `source_json` that is not JSON gives the plain body.
qim::Result<nlohmann::json> build_google_event_body(const ExternalEvent& event);

}  // namespace qim_app_shared::external_calendars::event_payload
