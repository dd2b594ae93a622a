#pragma once
// Sends one feedback request to the calendar service and tells what is known
// of its fate: confirmed, refused (with the user's text), or unknown.

#include <string>
#include <variant>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/feedback/feedback_request.h"
#include "languages/language.h"

namespace qim_app_shared::core::horlane::feedback {

struct Confirmed {
  bool operator==(const Confirmed&) const = default;
};
/// Nothing is known of whether the service stored the request.
struct Unconfirmed {
  bool operator==(const Unconfirmed&) const = default;
};
/// Refused before sending or by the service; `text` is shown to the user.
struct Failed {
  std::string text;
  bool operator==(const Failed&) const = default;
};
using FeedbackOutcome = std::variant<Confirmed, Unconfirmed, Failed>;

inline constexpr const char* kSubmitFeedbackOperation = "HAPI_SubmitFeedback";

/// The nine texts the service receives for `request`.
Texts feedback_p3(const FeedbackRequest& request);
/// Sorts a call's result into the three outcomes.
FeedbackOutcome classify_feedback_reply(const qim::Result<RObj>& reply);
/// Validates, sends and classifies; blocks its thread (call from a task).
/// A refusal before sending is in `language`.
FeedbackOutcome submit_feedback(const HorlaneClient& client, const FeedbackRequest& request, languages::Language language);

}  // namespace qim_app_shared::core::horlane::feedback
