#pragma once
// The widgets of the wellbeing list's rows: the habit card with its
// header, texts, progress grid and buttons; the "My Habits" banner; the
// status message; the journal's activity card; a plain row of texts.
// Each works only from the copies its row was built with.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pages/wellbeing/page_sections/section_rows.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::wellbeing {

/// What a habit card's buttons and grid do.
struct CardCallbacks {
  std::function<void()> settings, check_in, view;
  std::function<void(bool year)> grid_choice;
};

/// The widgets of a mounted habit card that follow its habit's data.
struct HabitCardWidgets {
  qim::vantrel_widgets::WidgetId holder = 0;  // the widget the card is mounted in
  qim::vantrel_widgets::WidgetId root = 0, header = 0, title = 0, body = 0, texts = 0, question = 0, progress = 0,
                                 grid = 0, error = 0, action = 0;
  std::string colour;  // the habit colour the header was drawn with
  CardCallbacks callbacks;
};

/// What a patch did to a mounted card.
enum class CardPatch : std::uint8_t { Unchanged, Patched, Remounted };

/// The card's header colour: the habit colour in linear light, none when it does not read.
std::optional<std::array<float, 4>> card_header_fill(const std::string& colour);

/// Mounts the row's child (card, banner, message or journal card) or its
/// texts under `parent`; `callbacks` serve a habit card, whose widgets are returned.
std::optional<HabitCardWidgets> mount_row_content(qim::vantrel_controller::VantrelController& c,
                                                  qim::vantrel_widgets::WidgetId parent, const WellbeingTile& tile,
                                                  const CardCallbacks& callbacks);

/// Brings the card mounted in `row` in step with `card`, changing and
/// invalidating only what differs. A new header colour mounts the card again
/// in the same place (`widgets` then names the new widgets).
CardPatch patch_habit_card(qim::vantrel_controller::VantrelController& c, qim::vantrel_widgets::WidgetId row,
                           HabitCardWidgets& widgets, const HabitCardChild& card);

}  // namespace qim_app_shared::pages::wellbeing
