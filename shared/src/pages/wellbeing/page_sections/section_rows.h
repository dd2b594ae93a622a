#pragma once
// The rows of the wellbeing list for the section shown: what each row
// says, its id, whether it starts open and what child it mounts, all read
// from the page state under its lock and copied out, so the child can be
// mounted later without the lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/wellbeing/controller_state.h"
#include "languages/language.h"
#include "pages/wellbeing/habit_cards/card_model.h"

namespace qim_app_shared::pages::wellbeing {

/// The "My Habits" banner, or "Error Loading" when the habits failed to load.
struct HeaderChild {
  bool load_failed = false;
  bool operator==(const HeaderChild&) const = default;
};
struct HabitCardChild {
  std::string habit_uuid;
  ActivityCardModel card;
  bool operator==(const HabitCardChild&) const = default;
};
struct MessageChild {
  std::string text;
  bool operator==(const MessageChild&) const = default;
};
struct JournalCardChild {
  ActivityCardModel card;
  bool operator==(const JournalCardChild&) const = default;
};
using TileChild = std::variant<std::monostate, HeaderChild, HabitCardChild, MessageChild, JournalCardChild>;

struct WellbeingTile {
  std::string title;
  std::vector<std::string> lines;
  std::int64_t row_id = -1;
  bool indicator = false;
  bool open = false;
  float child_height = 0;
  TileChild child;
};

inline constexpr float kHeaderHeight = 71.5f;
inline constexpr float kMessageHeight = 112.0f;
inline constexpr float kJournalCardHeight = 158.0f;

/// What the rows read besides the state: whether a page task runs, and the language.
struct RowContext {
  bool busy = false;
  languages::Language language = languages::Language::en;
};

/// The count of queued changes in the outbox's journal.
std::size_t pending_count(const core::wellbeing::WellbeingControllerState& state);
/// Whether the habits section waits for a page of the habit catalogue.
bool habit_page_pending(const core::wellbeing::WellbeingControllerState& state);
/// Whether the habit list ends with its status row.
bool habit_status_row_shown(const core::wellbeing::WellbeingControllerState& state);
/// The status line every section shows; the first rule that applies.
std::string wellbeing_status_message(const core::wellbeing::WellbeingControllerState& state, const RowContext& context);

/// The rows of the section shown.
std::size_t wellbeing_row_count(const core::wellbeing::WellbeingControllerState& state);
/// Row `index` of the section shown; a row past the lists is empty with id -1.
WellbeingTile build_wellbeing_row(const core::wellbeing::WellbeingControllerState& state, std::size_t index,
                                  const RowContext& context);

/// A habit card's height: 19 a grid row, 164, and 46, 26 or 0 for two, one or no text lines.
float habit_card_height(const ActivityCardModel& card);
/// A row's height: its child's, or for a row of texts its title (20), lines (18 each) and padding (16).
float tile_height(const WellbeingTile& tile);

/// The habits section's row heights: header, one per habit, status row when shown.
std::vector<float> habit_row_heights(const core::wellbeing::WellbeingControllerState& state);

/// The journal's activity card: one cell per day of the history range (at
/// most 42); none while searching or when the range's start is no date.
std::optional<ActivityCardModel> build_journal_card(const core::wellbeing::WellbeingControllerState& state,
                                                    languages::Language language);

}  // namespace qim_app_shared::pages::wellbeing
