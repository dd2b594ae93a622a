#pragma once
// When the wellbeing list must be brought in step with the page state: the
// row count and heights follow the state, and the cards of the rows on
// screen are rebuilt, only on frames in which the page's data, section,
// view, language or loading flag changed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::pages::wellbeing {

struct ListFingerprint {
  std::uint64_t revision = 0;
  std::size_t pending = 0;
  std::uint8_t section = 0, view = 0, language = 0;
  bool busy = false;
  bool operator==(const ListFingerprint&) const = default;
};

/// What the list shows now, for the frame that finds it changed.
struct ListUpdate {
  std::size_t count = 0;
  std::vector<float> heights;  // one per row
  std::vector<std::size_t> card_rows;  // the habit rows on screen, whose cards are built again
};

/// The page's fingerprint (state locked).
ListFingerprint list_fingerprint(const core::wellbeing::WellbeingControllerState& state, std::uint8_t language,
                                 bool busy);

/// None when `last` still matches; otherwise the new count and heights and
/// the habit rows among `visible` (row indices), and `last` moves on.
std::optional<ListUpdate> wellbeing_list_sync(const core::wellbeing::WellbeingControllerState& state,
                                              std::optional<ListFingerprint>& last, std::uint8_t language, bool busy,
                                              const std::vector<std::size_t>& visible);

}  // namespace qim_app_shared::pages::wellbeing
