#pragma once
// Everything one habit card shows, built straight from the wellbeing page
// state each time it is needed; nothing is kept between frames. The
// journal card fills the same record with its own texts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"
#include "languages/language.h"
#include "pages/wellbeing/habit_cards/day_bar.h"
#include "pages/wellbeing/habit_cards/day_state.h"
#include "vantrel_colour/contrast.h"

namespace qim_app_shared::pages::wellbeing {

struct CardDay {
  std::optional<double> progress;
  DayState state = DayState::NoData;
  bool operator==(const CardDay&) const = default;
};

struct ActivityCardModel {
  std::string title;
  std::string colour = "#EAF2FE";
  std::string subtitle;
  std::string detail_text;
  std::vector<CardDay> days;
  std::vector<DayBar> bars;
  std::vector<CardDay> year_days;
  std::string action_label;
  std::vector<std::string> weekday_labels;
  std::vector<std::string> dates;
  std::string today;
  qim::vantrel_colour::ContrastPalette palette{};
  std::uint64_t weekday_offset = 0;
  bool load_failed = false;
  bool year_view = false;
  bool today_view = false;
  bool operator==(const ActivityCardModel&) const = default;
};

/// Days shown on a card at most, and days of a card's year.
inline constexpr std::size_t kCardGridDays = 28;
inline constexpr std::size_t kYearDays = 365;

/// The card of `habit_uuid`, texts in `language`; with `with_history` its
/// bars and year of days too. Never fails: missing data gives empty parts.
ActivityCardModel build_habit_cards(const core::wellbeing::WellbeingControllerState& state,
                                    const std::string& habit_uuid, bool with_history, languages::Language language);

/// What sizes a card's row, found without building the card.
struct CardSize {
  std::uint32_t grid_rows = 0;
  int text_lines = 0;  // question and period line, each when shown
};
CardSize habit_card_size(const core::wellbeing::WellbeingControllerState& state, const std::string& habit_uuid);

/// Week rows of the card's grid: ceil((offset mod 7 + min(days, 28)) / 7).
std::uint32_t card_grid_rows(const ActivityCardModel& card);

}  // namespace qim_app_shared::pages::wellbeing
