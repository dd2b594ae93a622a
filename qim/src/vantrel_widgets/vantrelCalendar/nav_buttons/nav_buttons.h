#pragma once
// The arrow buttons that step the day and week views back and forth, built
// one way so both pages look and behave the same.

#include <string>
#include <string_view>

#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// Fills `button` as an icon-only button in the current theme: the catalog
/// icon named `icon_name` (letter case ignored) drawn 24 × 24 in place of
/// `label`; no icon when the catalog has none of that name.
void day_nav_button(vantrel_button::VantrelButton& button, std::string label, std::string_view icon_name);
/// Replaces `stored` only when `text` differs, so an unchanged text keeps its allocation.
void set_text_if_changed(std::string& stored, std::string_view text);

}  // namespace qim::vantrel_widgets::vantrel_calendar
