#pragma once
// Checking one page of the reflection journal's day markers against the
// query that asked for it and storing them. UI thread, state locked.

#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::core::wellbeing {

/// Stores the page's markers (a first page replaces the journal's); "219910"
/// with the journal unchanged for a page of another query, disagreeing
/// paging, or anything but well-formed markers of `account` in the window.
std::optional<std::string> reconcile_reflections(ReflectionJournalState& journal, const std::string& account,
                                                 const load::Reflections& sent, const WellbeingResponse& response);

}  // namespace qim_app_shared::core::wellbeing
