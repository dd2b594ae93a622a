#pragma once
// The write a check-in turns into: the answer checked against the day's
// policy and the answer rules, as a log put, or a log delete of an entry
// already logged. Every write carries the versions it was based on.

#include <optional>
#include <string>

#include "core/wellbeing/request.h"
#include "pages/wellbeing_checkin/checkin_answer.h"

namespace qim_app_shared::pages::wellbeing_checkin {

inline constexpr std::size_t kNoteChars = 4000;

/// The put (or, with `remove`, the delete) of `draft` for the dialog's
/// `date` under data `generation`, with a fresh operation uuid; none when
/// any rule fails.
std::optional<core::wellbeing::WellbeingRequest> build_checkin_request(const std::optional<AnswerDraft>& draft,
                                                                       const std::string& date, bool remove,
                                                                       const std::string& generation);

}  // namespace qim_app_shared::pages::wellbeing_checkin
