#pragma once
// Stable keys for the affirmation texts the section has shown: a text keeps
// its key while the section lives, however the configuration changes, so
// the page can tell a text it already showed from a new one.

#include <cstdint>

#include "core/wellbeing/section_records.h"

namespace qim_app_shared::core::wellbeing {

/// The key of the first text after a reset; each new text gets the next.
inline constexpr std::uint64_t kFirstAffirmationTextKey = 0x400000000000000Aull;

/// Keys every text of `config` not keyed yet, in list order: the first key
/// plus the number of keys held before it. Existing keys stay.
void assign_affirmation_text_keys(AffirmationSectionState& state, const AffirmationConfig& config);

/// Forgets the section: no view, no selection, no keys, not dirty.
void reset_affirmation_section(AffirmationSectionState& state);

}  // namespace qim_app_shared::core::wellbeing
