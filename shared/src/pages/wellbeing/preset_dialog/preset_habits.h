#pragma once
// The ready-made habits and the creation request of one. "Today" is the
// service's day in the habit's zone, never the device's.

#include <cstddef>
#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "languages/language.h"
#include "pages/wellbeing/promo_art/promo_art.h"

namespace qim_app_shared::pages::wellbeing {

struct HabitPreset {
  std::string title;
  std::string question;
  PromoPicture picture;
  bool weekly_quota = false;  // three successful days a week; else every day
  std::array<std::uint8_t, 2> title_style{2, 0};
};

inline constexpr std::size_t kHabitPresetCount = 3;

/// The preset at `index` (0 to 2) with its texts in `language`.
HabitPreset habit_preset(std::size_t index, languages::Language language);

/// The creation request of `preset` under `generation`. Errors: "settings"
/// (none usable), "timezone" (the settings' zone, or the opener zone standing
/// in for never-saved settings, is no zone), "server clock" (no service time
/// known, or one outside the calendar), "invalid preset", "request".
tl::expected<core::wellbeing::WellbeingRequest, std::string> preset_habit_request(
    core::wellbeing::WellbeingControllerCell& cell, const std::string& generation,
    const std::optional<std::string>& opener_zone, const HabitPreset& preset);

}  // namespace qim_app_shared::pages::wellbeing
