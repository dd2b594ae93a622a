/*
 * Packs a journal date into a signed row id and unpacks it again, rejecting ids that were not made
 * that way.
 */
#include "pages/wellbeing/page_sections/row_ids.h"

#include <chrono>

#include "base/ymd_date.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using std::chrono::sys_days;

// This is 0000-12-31, so that 0001-01-01 counts as 1 and 1970-01-01 as 719163.
const sys_days kDayZero = sys_days{std::chrono::year{1} / 1 / 1} - std::chrono::days{1};
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kDecodableDays = (std::uint64_t{1} << 31) - 1;

}  // namespace

std::int64_t journal_row_id(const std::string& date) {
  const auto d = qim::parse_ymd(date);
  if (!d) return 0;
  const auto day = static_cast<std::uint64_t>((sys_days{*d} - kDayZero).count());
  return static_cast<std::int64_t>(kTopBit | day);
}

std::optional<std::string> journal_row_date(std::int64_t row_id) {
  const auto bits = static_cast<std::uint64_t>(row_id);
  if (!(bits & kTopBit) || (bits & ~kTopBit) > kDecodableDays) return std::nullopt;
  const std::chrono::year_month_day d{kDayZero + std::chrono::days{static_cast<std::int64_t>(bits & kDecodableDays)}};
  // The bare top bit carries day number 0, which decodes to 0000-12-31 and is turned away by the
  // lower year bound.
  if (!d.ok() || d.year() < std::chrono::year{1} || d.year() > std::chrono::year{9999}) return std::nullopt;
  return qim::format_ymd(d);
}

}  // namespace qim_app_shared::pages::wellbeing
