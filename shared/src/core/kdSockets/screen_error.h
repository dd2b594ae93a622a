#pragma once
// What a failure shows on screen. Service calls fail with texts made for the
// log (operation names, transport lines, addresses, record ids); a page that
// shows "the error" passes it through here, so the user reads a sentence in
// the UI language and the detail goes to the log.

#include <string>
#include <string_view>

namespace qim_app_shared::core::kd_sockets {

/// `detail` when it is a sentence for people; otherwise the response-code
/// message that fits (no answer, or the service failed: "The service is
/// temporarily unavailable. Retry shortly."; any other: the generic failure),
/// keeping a plain lead-in such as "Could not load reminders: ". Logs the
/// detail it replaced, once per distinct text.
std::string screen_error_text(std::string_view detail);

/// The message of a six-digit response code in the UI language, or the
/// generic failure message when the code has none.
std::string response_code_text(std::string_view code);

}  // namespace qim_app_shared::core::kd_sockets
