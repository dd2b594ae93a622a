#pragma once
// The repeat-rule text the calendar service stores: "FREQ=…;INTERVAL=…" with
// an optional ";UNTIL=<UTC instant>". The writer makes exactly that form; the
// reader is strict about what it understands and says when a stored rule holds
// anything else, so the editor keeps such a rule instead of rewriting it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/horlane/rrule_text/frequency.h"
#include "core/horlane/rrule_text/local_date_time.h"

namespace qim_app_shared::core::horlane::rrule_text {

/// Interval bounds of a frequency: 30 to 999 minutes, else 1 to 999.
std::uint32_t minimum_interval(Frequency frequency);
inline constexpr std::uint32_t kMaximumInterval = 999;
/// The interval clamped into its frequency's bounds (0 becomes the minimum).
std::uint32_t clamp_interval(Frequency frequency, std::uint32_t interval);

/// The rule of a repeating frequency (1 to 7): FREQ and the clamped INTERVAL,
/// and UNTIL as whole UTC seconds (rounded towards the past) when given.
std::string write_repeat_rule(Frequency frequency, std::uint32_t interval,
                              std::optional<std::int64_t> until_utc_ms);

enum class UntilError {
  /// Not a real date and time.
  Invalid,
  /// The local time is skipped by a daylight-saving change in the zone.
  Skipped,
};
/// Milliseconds since the epoch of a local date-time in the named zone; a time
/// that occurs twice takes the earlier instant. An unknown zone reads as UTC.
tl::expected<std::int64_t, UntilError> until_local_to_utc_ms(const LocalDateTime& local,
                                                            std::string_view zone_name);
/// The local date-time of an instant in the named zone (seconds dropped);
/// nothing outside the date range. An unknown zone reads as UTC.
std::optional<LocalDateTime> utc_ms_to_local(std::int64_t utc_ms, std::string_view zone_name);

/// What a stored rule says, as far as the editor can represent it.
struct ReadRule {
  /// The trimmed text, kept as stored.
  std::string preserved;
  /// Every part was understood and a FREQ part was accepted.
  bool editable = true;
  Frequency frequency = kNever;
  std::uint32_t interval = 1;
  std::optional<LocalDateTime> until;
};
/// Reads a stored rule; a UTC until is shown in `until_zone`. An empty text is
/// "does not repeat" and editable.
ReadRule read_repeat_rule_text(std::string_view text, std::string_view until_zone);

}  // namespace qim_app_shared::core::horlane::rrule_text
