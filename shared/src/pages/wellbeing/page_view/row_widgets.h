#pragma once
// The widgets of the wellbeing list's rows: the habit card with its
// header, texts, progress grid and buttons; the "My Habits" banner; the
// status message; the journal's activity card; a plain row of texts.
// Each works only from the copies its row was built with.

#include <functional>
#include <string>

#include "pages/wellbeing/page_sections/section_rows.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::wellbeing {

/// What a habit card's buttons and grid do.
struct CardCallbacks {
  std::function<void()> settings, check_in, view;
  std::function<void(bool year)> grid_choice;
};

/// The card's header colour: the habit colour in linear light, none when it does not read.
std::optional<std::array<float, 4>> card_header_fill(const std::string& colour);

/// Mounts the row's child (card, banner, message or journal card) or its
/// texts under `parent`; `callbacks` serve a habit card.
void mount_row_content(qim::vantrel_controller::VantrelController& c, qim::vantrel_widgets::WidgetId parent,
                       const WellbeingTile& tile, const CardCallbacks& callbacks);

}  // namespace qim_app_shared::pages::wellbeing
