#pragma once
// The program's icon catalog: the framework's icons followed by the
// application's own (the brand, wellbeing, the calendar and account actions,
// the Google buttons, …), registered once at start before the first lookup.

#include <span>
#include <string_view>

#include "base/error.h"
#include "vantrel_icon/icon_source.h"

namespace qim_app_shared::app_icons {

/// The framework's icons, then the application's, as one list kept for the
/// whole run.
std::span<const qim::vantrel_icon::IconSource* const> app_icon_catalog();

/// The icon of the program's list named exactly `name`, whether or not the
/// list is registered yet; nothing for an unknown name.
const qim::vantrel_icon::IconSource* app_icon(std::string_view name);

/// Registers app_icon_catalog() as the process's catalog; again succeeds.
qim::Result<void> register_app_icons();

}  // namespace qim_app_shared::app_icons
