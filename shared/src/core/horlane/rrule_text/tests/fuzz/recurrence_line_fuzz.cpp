// Recurrence lines as stored rows and Google bring them: the strict reader,
// the check against a start, a short expansion, and the editor's lenient
// reading with a UTC end shown in a far zone.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <date/tz.h>

#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"
#include "core/horlane/rrule_text/rule_text.h"

namespace rr = qim_app_shared::core::horlane::rrule_text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)rr::read_repeat_rule_text(text, "Pacific/Kiritimati");
  auto rule = rr::read_recurrence_rule(text);
  if (!rule) return 0;
  static const date::time_zone* const zone = date::locate_zone("Europe/Berlin");
  const date::local_seconds start{date::local_days{date::year{2025} / 3 / 30} + std::chrono::hours(2)};
  (void)rr::until_instant(*rule, *zone);
  auto checked = rr::validate_recurrence_rule(*rule, start);
  if (!checked) return 0;
  (void)rr::write_recurrence_rule(*checked);
  (void)rr::expand_recurrence_rule(*checked, start, *zone, std::nullopt, std::nullopt, 64);
  return 0;
}
