#pragma once
// The one unsent feedback request an account may have, kept in secure storage
// from the moment it is handed to a task until its fate is known, so a
// request whose answer never arrived is offered again, same uuid and all.

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/horlane/feedback/feedback_request.h"

namespace qim_app_shared::shell::dialogs::about::feedback {

using core::horlane::feedback::FeedbackRequest;

inline constexpr std::string_view kPendingFeedbackKeyPrefix = "tavikcal.feedback.pending.";

/// The compact stored form: the six fields as an object, in field order.
std::string pending_feedback_to_json(const FeedbackRequest& request);
/// The stored form, also as an array of six strings; nothing when unreadable.
std::optional<FeedbackRequest> pending_feedback_from_json(std::string_view text);

enum class PendingReadFailure { Storage, Unreadable };
/// What a read finds: nothing stored, a request, or why there is none to use.
using PendingRead = tl::expected<std::optional<FeedbackRequest>, PendingReadFailure>;

/// Error values are the user's message.
tl::expected<void, std::string> store_pending_feedback(const std::string& user_uuid, const FeedbackRequest& request);
PendingRead load_pending_feedback(const std::string& user_uuid);
tl::expected<void, std::string> remove_pending_feedback(const std::string& user_uuid);

}  // namespace qim_app_shared::shell::dialogs::about::feedback
