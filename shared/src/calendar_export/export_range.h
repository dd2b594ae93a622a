#pragma once
// The checks of an export's date range, in the order the user meets them.

#include <cstdint>
#include <optional>
#include <string>

#include "calendar_export/export_records.h"
#include "languages/language.h"

namespace qim_app_shared::calendar_export {

/// The text of the first failing check: end before start, a year outside
/// 2000..2099, or 366 days or more between start and end; none when it passes.
std::optional<std::string> check_export_range(const Date& start, const Date& end, languages::Language language);

}  // namespace qim_app_shared::calendar_export
