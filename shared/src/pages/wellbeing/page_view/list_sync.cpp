/*
 * Decides from the page state whether the list needs an update and whether its mounted cards can
 * be kept, and notes requests for further rows. wellbeing_list_sync compares a fresh fingerprint
 * with the one in ListSyncMemory, then compares the habit ids, count and view kept there to choose
 * between patching and mounting again. The two paging functions share the same loaded and pending
 * checks, and a request only sets a flag in the state. Nothing here touches a widget.
 */
#include "pages/wellbeing/page_view/list_sync.h"

#include "pages/wellbeing/page_sections/section_rows.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;

// The journal has its own loaded flag; the other two sections count as loaded once the model
// carries a generation.
bool page_loaded(const wb::WellbeingControllerState& s) {
  return s.section == wb::WellbeingSection::Journal ? s.journal.loaded : !s.model.generation.empty();
}

// The list holds the banner and one card per habit, nothing else: the
// cards can be patched without changing what the other rows show.
bool cards_only(const wb::WellbeingControllerState& s) {
  return (!s.model.order.empty() || habit_page_pending(s)) && s.error_text.empty() && !habit_status_row_shown(s);
}

}  // namespace

ListFingerprint list_fingerprint(const wb::WellbeingControllerState& s, languages::Language language, bool busy) {
  return {s.revision, pending_count(s), s.section, s.view, language, busy};
}

std::optional<ListUpdate> wellbeing_list_sync(const wb::WellbeingControllerState& s, ListSyncMemory& memory,
                                              languages::Language language, bool busy,
                                              const std::vector<std::size_t>& visible) {
  const ListFingerprint now = list_fingerprint(s, language, busy);
  if (memory.fingerprint == now) return std::nullopt;
  // New texts need new widgets: a language change mounts every card again.
  const bool same_language = memory.fingerprint && memory.fingerprint->language == language;
  // Memory moves on before the caller applies the update, so the same change is not reported twice
  // and a dropped update is not offered again.
  memory.fingerprint = now;
  ListUpdate update;
  update.count = wellbeing_row_count(s);
  if (s.section != wb::WellbeingSection::Habits) {
    for (std::size_t i = 0; i < update.count; ++i) update.heights.push_back(tile_height(build_wellbeing_row(s, i, {busy, language})));
    // Forgetting the ids means that the first update after coming back to the habits mounts the
    // rows anew.
    memory.habit_ids.reset();
    memory.count = update.count;
    return update;
  }
  const std::size_t habits = s.model.order.size();
  const bool only_cards = cards_only(s);
  // The extra one is the banner: three habits can be patched only if four rows were remembered.
  update.patch = only_cards && same_language && memory.count == habits + 1 && memory.habit_ids &&
                 *memory.habit_ids == s.model.order && memory.view == s.view;
  update.heights = habit_row_heights(s);
  for (std::size_t row : visible) {
    // Row 0 is the banner, so cards occupy rows 1 to habits. With three habits, visible rows 0, 2
    // and 4 leave only 2.
    if (row >= 1 && row <= habits) update.card_rows.push_back(row);
  }
  if (!update.patch) {
    memory.count = update.count;
    memory.view = s.view;
    if (only_cards) {
      memory.habit_ids = s.model.order;
    } else {
      memory.habit_ids.reset();
    }
  }
  return update;
}

bool wellbeing_list_has_more(const wb::WellbeingControllerState& s) {
  if (!page_loaded(s) || habit_page_pending(s)) return false;
  switch (s.section) {
    case wb::WellbeingSection::Habits: return !s.model.catalogue_complete;
    case wb::WellbeingSection::Journal: return !s.journal.complete;
    case wb::WellbeingSection::Affirmations: return false;
  }
  return false;
}

bool request_next_wellbeing_page(wb::WellbeingControllerState& s) {
  if (!page_loaded(s) || habit_page_pending(s)) return false;
  switch (s.section) {
    case wb::WellbeingSection::Habits:
      if (s.model.catalogue_complete) return false;
      s.catalogue_paging = true;
      return true;
    case wb::WellbeingSection::Journal:
      // Here has_more serves as the request mark: while it stays set, another scroll asks for
      // nothing.
      if (s.journal.complete || s.journal.has_more) return false;
      s.journal.has_more = true;
      return true;
    case wb::WellbeingSection::Affirmations: return false;
  }
  return false;
}

}  // namespace qim_app_shared::pages::wellbeing
