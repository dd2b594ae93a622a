#pragma once
// When and how the wellbeing list is brought in step with the page state:
// nothing on frames in which the page's data, section, view, language and
// loading flag stayed the same; the cards on screen patched in place when
// only their habits' data changed; otherwise the row count set again, which
// mounts every row anew. Row heights follow the state on every change, and
// paging asks the controller for the next page of the section shown.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"
#include "languages/language.h"

namespace qim_app_shared::pages::wellbeing {

struct ListFingerprint {
  std::uint64_t revision = 0;
  std::size_t pending = 0;
  core::wellbeing::WellbeingSection section = core::wellbeing::WellbeingSection::Habits;
  core::wellbeing::WellbeingView view = core::wellbeing::WellbeingView::Today;
  languages::Language language = languages::Language::en;
  bool busy = false;
  bool operator==(const ListFingerprint&) const = default;
};

/// What the list was last brought in step with.
struct ListSyncMemory {
  std::optional<ListFingerprint> fingerprint;
  /// The habits the cards were mounted for, in order; none when the list
  /// shows anything besides the banner and the cards.
  std::optional<std::vector<std::string>> habit_ids;
  core::wellbeing::WellbeingView view = core::wellbeing::WellbeingView::Today;
  std::size_t count = 0;
};

/// What the list shows now, for the frame that finds it changed.
struct ListUpdate {
  /// True: the rows stay mounted and the cards of `card_rows` are patched;
  /// false: the count is set again and every row is mounted anew.
  bool patch = false;
  std::size_t count = 0;
  std::vector<float> heights;  // one per row
  std::vector<std::size_t> card_rows;  // the habit rows on screen, whose cards are built again
};

/// The page's fingerprint (state locked).
ListFingerprint list_fingerprint(const core::wellbeing::WellbeingControllerState& state, languages::Language language,
                                 bool busy);

/// None when `memory` still matches; otherwise how to update and the habit
/// rows among `visible` (row indices), and `memory` moves on (state locked).
std::optional<ListUpdate> wellbeing_list_sync(const core::wellbeing::WellbeingControllerState& state,
                                              ListSyncMemory& memory, languages::Language language, bool busy,
                                              const std::vector<std::size_t>& visible);

/// Whether the section shown can load more rows now: it has loaded, no
/// habit page is awaited and its list has not reached its end.
bool wellbeing_list_has_more(const core::wellbeing::WellbeingControllerState& state);
/// The list scrolled near its end: asks the controller for the section's
/// next page (habits: the catalogue's, journal: the reflections'); false
/// when nothing was asked because a page is awaited or the list is complete.
bool request_next_wellbeing_page(core::wellbeing::WellbeingControllerState& state);

}  // namespace qim_app_shared::pages::wellbeing
