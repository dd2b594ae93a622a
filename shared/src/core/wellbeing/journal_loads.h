#pragma once
// Building the paged reads of the wellbeing controller: the Windows load of
// a window page, the journal's query for the current view period and its
// next page, and the merge of reflections that arrive inside other replies.
// UI thread, state locked.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::core::wellbeing {

/// The load of a complete page: its window and habits, nothing else.
load::Windows window_load_from_page(const WindowPageMeta& page);
/// The load of an incomplete page: its window for every live habit record.
load::Windows window_load_for_live_habits(const WindowPageMeta& page, const std::vector<Record>& records);

/// The journal query of the view's period in the settings' zone: today, the
/// week from the settings' first day, or the month; none without usable
/// settings.
std::optional<load::Reflections> journal_load_for_view(const WellbeingControllerState& state);

/// No load, the next Reflections load, or the error "219910" for a cursor
/// that is empty or was requested before.
using JournalStep = std::variant<std::monostate, load::Reflections, std::string>;
JournalStep next_journal_load(ReflectionJournalState& journal);

/// Merges "reflection" records into the journal's day entries; "219910"
/// for a body that does not read or belongs to another record.
std::optional<std::string> merge_reflection_records(ReflectionJournalState& journal,
                                                    const std::vector<Record>& records);
bool has_reflection_records(const std::vector<Record>& records);

}  // namespace qim_app_shared::core::wellbeing
