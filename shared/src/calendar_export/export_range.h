#pragma once
// The checks of an export's date range, in the order the user meets them.

#include <cstdint>
#include <optional>
#include <string>

#include "calendar_export/export_records.h"
#include "languages/language.h"

namespace qim_app_shared::calendar_export {

/// The first start and the last end of an event listing's window over the
/// years an export covers, before the day more each window takes on either
/// side for the zones.
inline constexpr std::int64_t kLowestWindowStart = 946'771'200'000;   // 2000-01-02T00:00:00Z
inline constexpr std::int64_t kHighestWindowEnd = 4'102'358'400'000;  // 2099-12-31T00:00:00Z

/// The text of the first failing check: end before start, a year outside
/// 2000..2099, or 366 days or more between start and end; none when it passes.
std::optional<std::string> check_export_range(const Date& start, const Date& end, languages::Language language);

}  // namespace qim_app_shared::calendar_export
