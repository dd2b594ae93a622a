#pragma once
// What a calendar file's plan shows of the events it brings in: each single
// event and each series once (a series' moved occurrences are part of it),
// its start in the user's language and zone, and a series' rule in words.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calendar_import/import_review.h"
#include "languages/language.h"

namespace qim_app_shared::pages::import_dialog {

/// The most entries a plan lists: a larger file's list ends in one saying
/// how many more come in.
inline constexpr std::size_t kMaxPreviewEntries = 100;

/// The entries of `accepted`, in its order, at most kMaxPreviewEntries and
/// then "+N more"; `user_zone` names a zone of the database (UTC when it
/// names none).
std::vector<calendar_import::ImportPreviewEntry> import_preview(
    const std::vector<calendar_import::ImportSourceEvent>& accepted, const std::string& user_zone,
    languages::Language language);

/// A start as the plan shows it: weekday, date and (unless a date alone) the
/// time, in `user_zone`; a time it cannot resolve shows as the file gave it.
std::string preview_start_label(const calendar_import::ImportSourceTime& start, const std::string& user_zone,
                                languages::Language language);

/// A repeat rule in words ("Repeats every 2 weeks on Monday, until …");
/// empty for an empty rule, and its frequency alone for one it cannot read.
std::string repeat_rule_words(std::string_view rrule, const std::string& user_zone, languages::Language language);

}  // namespace qim_app_shared::pages::import_dialog
