#pragma once
// The application's themes as framework theme records. Only the pink theme
// carries an accent override, decorative drawings and the range decoration.

#include <cstdint>

#include "local_settings/local_settings.h"
#include "vantrel_theme/theme.h"

namespace qim_app_shared::appthemes {

using local_settings::ThemeChoice;

/// True for the two dark themes.
bool theme_choice_is_dark(ThemeChoice choice);
/// A stored theme byte; values past the last theme read as classic light.
ThemeChoice theme_choice_from_byte(std::uint8_t value);

/// The complete record of one theme.
qim::vantrel_theme::Theme app_theme_build(ThemeChoice choice);

/// Records equal in every colour and metric, with equal drawings and range
/// decoration (the decoration compared by content, not by address).
bool app_theme_eq(const qim::vantrel_theme::Theme& a, const qim::vantrel_theme::Theme& b);

}  // namespace qim_app_shared::appthemes
