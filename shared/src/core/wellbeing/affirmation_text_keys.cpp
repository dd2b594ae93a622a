/*
 * Numbers affirmation texts by uuid as they first appear, and clears the whole section state on
 * reset.
 */
#include "core/wellbeing/affirmation_text_keys.h"

namespace qim_app_shared::core::wellbeing {

void assign_affirmation_text_keys(AffirmationSectionState& state, const AffirmationConfig& config) {
  for (const auto& text : config.texts) {
    if (!state.text_keys.count(text.uuid)) {
      // Keys are not erased one by one, so the count is the next free offset.
      state.text_keys.emplace(text.uuid, kFirstAffirmationTextKey + state.text_keys.size());
    }
  }
}

void reset_affirmation_section(AffirmationSectionState& state) { state = AffirmationSectionState{}; }

}  // namespace qim_app_shared::core::wellbeing
