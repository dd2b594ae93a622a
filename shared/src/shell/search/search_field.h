#pragma once
// What a change of the search field's text does: a text with at least three
// letters or digits arms a search 250 ms after the last change; anything
// shorter clears the results and closes the panel. Every change cancels the
// running search, so an answer for an older text is never shown.

#include <chrono>
#include <cstddef>
#include <string_view>

#include "ui_common/event_search_state.h"

namespace qim_app_shared::ui_common {
class ShellStateCell;
}

namespace qim_app_shared::shell::search {

/// Typing silence before a search is sent.
inline constexpr std::chrono::milliseconds kSearchDelay{250};
/// Letters or digits a text needs to be searched.
inline constexpr std::size_t kSearchMinimum = 3;

/// Unicode letters and digits in `text` (malformed bytes count as neither).
std::size_t searchable_char_count(std::string_view text);

/// The search field's text-change handler, on the UI thread.
void search_field_changed(const ui_common::EventSearch& search, ui_common::ShellStateCell& shell, std::string_view text,
                          bool animate, ui_common::Instant now);

}  // namespace qim_app_shared::shell::search
