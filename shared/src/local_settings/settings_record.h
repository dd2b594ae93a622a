#pragma once
// The stored form of the local settings: one compact JSON object with the
// fields in declared order, read strictly (a repeated key or a switch that
// is not a boolean is an error; an unknown enumeration string reads as the
// field's default).

#include <string>
#include <string_view>

#include "base/error.h"
#include "local_settings/local_settings.h"

namespace qim_app_shared::local_settings {

std::string write_settings_record(const LocalSettings& settings);
/// The error's message names the problem and the line and column where
/// reading stopped.
qim::Result<LocalSettings> read_settings_record(std::string_view bytes);

}  // namespace qim_app_shared::local_settings
