#pragma once
// Edits of the affirmation automation's lists, each keeping the selection
// on the item the user is working with. An index that names no item, or a
// list at its limit, leaves everything unchanged.

#include <cstddef>
#include <optional>

#include "core/wellbeing/affirmation_config.h"

namespace qim_app_shared::core::wellbeing {

/// The lists and the selection a form edits.
struct AffirmationLists {
  AffirmationConfig& config;
  std::optional<std::size_t>& selected_text;
  std::optional<std::size_t>& selected_reminder;
};

/// Appends an enabled empty text with a new uuid and selects it (at most 100).
void add_affirmation_text(AffirmationLists lists);
void remove_affirmation_text(AffirmationLists lists);
void move_affirmation_text_up(AffirmationLists lists);
void move_affirmation_text_down(AffirmationLists lists);
/// Appends an enabled 09:00 delivery every day with a new uuid and selects it (at most 8).
void add_delivery_time(AffirmationLists lists);
void remove_delivery_time(AffirmationLists lists);
/// A new seed, so the shuffled order changes.
void shuffle_again(AffirmationConfig& config);
/// Turns weekday `day` of delivery `index` on or off, keeping the days ascending and distinct.
void toggle_delivery_weekday(AffirmationConfig& config, std::size_t index, std::int64_t day, bool on);

}  // namespace qim_app_shared::core::wellbeing
