/*
 * Validates a feedback request, sends it in one call and sorts the result into an outcome. No
 * retry happens here; a caller that repeats a request should pass the same one, with its UUID
 * unchanged.
 */
#include "core/horlane/feedback/submit_feedback.h"

#include "base/unicode_space.h"

namespace qim_app_shared::core::horlane::feedback {
namespace {

constexpr const char* kClientName = "tavik-client-cal";
constexpr const char* kConfirmedCode = "200000";
constexpr std::size_t kConfirmedEntries = 12;

}  // namespace

// The service reads these by position, so order and the empty eighth text must stay.
Texts feedback_p3(const FeedbackRequest& request) {
  return {request.kind,
          std::string(qim::trim_unicode_space(request.title)),
          std::string(qim::trim_unicode_space(request.description)),
          kClientName,
          kClientName,
          request.client_version,
          request.client_platform,
          std::string(),
          request.request_uuid};
}

FeedbackOutcome classify_feedback_reply(const qim::Result<RObj>& reply) {
  if (!reply) {
    // A rejection by the service is a definite answer. After any other error the request may still
    // have arrived, so the outcome stays open.
    if (is_horlane_api_rejection(reply.error())) return Failed{reply.error().message};
    return Unconfirmed{};
  }
  // A successful call with an unexpected code, size or first text is not taken as confirmation.
  const bool confirmed = reply->p2 == kConfirmedCode && reply->p3.size() == kConfirmedEntries &&
                         parses_as_uuid(reply->p3.front());
  if (confirmed) return Confirmed{};
  return Unconfirmed{};
}

FeedbackOutcome submit_feedback(const HorlaneClient& client, const FeedbackRequest& request, languages::Language language) {
  if (auto broken = request.validate(language)) return Failed{*broken};
  return classify_feedback_reply(horlane_call(client, kSubmitFeedbackOperation, feedback_p3(request), {}, {}));
}

}  // namespace qim_app_shared::core::horlane::feedback
