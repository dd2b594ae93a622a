#pragma once
// What a failure shows on screen. Service calls fail with texts made for the
// log (operation names, transport lines, addresses, record ids), and much
// code fails with an English sentence of its own; a page that shows "the
// error" passes it through here, so the user reads a sentence of the table in
// the UI language and the detail goes to the log.

#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::kd_sockets {

/// `detail` (after any "API_X failed: " in front) when it holds nothing
/// internal (operation names, record ids, addresses, paths, transport words)
/// and is a text of the table in the UI language, or any such sentence when
/// that language is English; otherwise the sentence of its cause
/// (failure_cause.h), keeping a lead-in that may stand, such as "Could not
/// load reminders: ". Logs the detail it replaced as an error, once per
/// distinct text.
std::string screen_error_text(std::string_view detail);
/// The same for an error whose message alone may not say why ("Could not open
/// external calendars"): its log detail (`cause`, a path or the database's
/// words) joins the message after ": " to tell the cause.
std::string screen_error_text(const qim::Error& error);

/// The message of a six-digit response code in the UI language, or the
/// generic failure message when the code has none.
std::string response_code_text(std::string_view code);

}  // namespace qim_app_shared::core::kd_sockets
