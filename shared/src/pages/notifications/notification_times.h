#pragma once
// The time lines of a notification row: when it happened, and when the event
// it is about takes place, both in the calendar store's display zone with
// month and weekday names in the user's language.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/calendar_store/calendar_rows.h"
#include "languages/language.h"

namespace qim_app_shared::pages::notifications {

using ZoneRef = qim_app_shared::core::calendar_store::ZoneRef;

/// The first key holding a signed 64-bit integer: a JSON integer, or a string
/// that is only an optional sign and decimal digits. Other values, fractions
/// and overflows move on to the next key.
std::optional<std::int64_t> payload_i64_by_keys(const nlohmann::json& payload, std::initializer_list<const char*> keys);

/// "Mon, 3 Mar 2025, 14:00 CET" of `utc_ms` in `zone` (none = UTC); "Date and
/// time unavailable" for an instant the calendar cannot name.
std::string occurred_text(std::int64_t utc_ms, ZoneRef zone, languages::Language language);

/// The event's time from the payload: a special day's dates, a start and end
/// on one day ("Mon, 3 Mar 2025, 14:00–15:30 CET"), two full stamps, or the
/// start alone.
std::string event_when_text(const nlohmann::json& payload, ZoneRef zone, languages::Language language);

}  // namespace qim_app_shared::pages::notifications
