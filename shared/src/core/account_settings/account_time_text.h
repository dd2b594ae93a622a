#pragma once
// Instants of the account pages as the user reads them: the day (two-digit,
// short month) and the time as the UI language writes them, on the user's
// 24-hour clock, in UTC or in a named IANA zone.

#include <cstdint>
#include <optional>
#include <string>

#include "languages/language.h"

namespace qim_app_shared::core::account_settings {

/// "01 Jan 2026 · 00:00 UTC"; nothing outside the date range.
std::optional<std::string> deadline_text(std::int64_t ms, languages::Language language);
/// "01 Jan 1970 00:00 (UTC)", or in `zone` when it names a known zone
/// ("… (Europe/Paris)"); "Unknown" outside the date range.
std::string last_seen_text(std::int64_t ms, const std::optional<std::string>& zone, languages::Language language);

}  // namespace qim_app_shared::core::account_settings
