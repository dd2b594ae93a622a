#pragma once
// Calendar rows as the calendar service sends them, widened to the one
// 23-column layout that every reader of calendars uses, and the page checks of
// the calendar listings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane {

/// One calendar: column texts by position. After normalisation at least 23 columns:
/// 0 id, 3 kind, 4 owner, 5 name, 6 second line, 7 colour, 8 primary flag,
/// 15 access role, 16 sharing label, 18 and 19 "0"/"1" flags, 20 sharing flag,
/// 21 count kept with the sharing flag, 22 owner display name.
using CalendarRow = std::vector<std::string>;

inline constexpr std::size_t kCalendarRowColumns = 23;
/// Page size asked of the listings.
inline constexpr std::uint64_t kCalendarPageLimit = 200;

/// Sharing flag of a row of any layout the service has used.
bool calendar_row_bool_flag(const CalendarRow& row);
/// The count kept with the sharing flag; 0 when it does not read.
std::uint64_t calendar_row_count(const CalendarRow& row);
/// Owner display name of a row of any layout; empty when it has none.
std::string calendar_row_extra_text(const CalendarRow& row);

/// Widens one of the user's own calendars to 23 columns.
CalendarRow normalize_calendar_row(const CalendarRow& row);
/// Widens a calendar shared with the user; role and sharing columns stay as sent.
CalendarRow normalize_shared_calendar_row(const CalendarRow& row);

/// Reads the listing metadata at `index` of a reply's p3: "+"-prefixed or
/// plain decimal digits, untrimmed.
qim::Result<std::uint64_t> parse_pagination_field(const Texts& metadata, std::size_t index);

/// The listing loop of a paged calendar operation, kept apart from the call so
/// that its checks read as a plain state machine: ask `next_offset`, send,
/// hand the reply to `accept_page` until `done`, then take `finish`.
class CalendarPager {
 public:
  /// p3 of the next request: [offset, "200"].
  Texts request_fields() const;
  std::uint64_t next_offset() const { return m_offset; }
  /// Checks one reply's metadata (p3) and rows (p4) and appends the rows.
  qim::Result<void> accept_page(const Texts& metadata, Rows rows);
  bool done() const { return m_done; }
  /// The collected rows without empty rows and without repeated ids (first kept).
  std::vector<CalendarRow> finish() &&;

 private:
  std::uint64_t m_offset = 0;
  bool m_done = false;
  std::vector<CalendarRow> m_rows;
};

/// The user's own rows widened, then every shared row whose id is not yet present.
std::vector<CalendarRow> merge_calendar_rows(const std::vector<CalendarRow>& own,
                                             const std::vector<CalendarRow>& shared);
/// Trimmed ids of the shared calendars the user may see only as free/busy.
std::vector<std::string> free_busy_calendar_ids(const std::vector<CalendarRow>& shared);

/// A busy period of a calendar shared as free/busy only.
struct FreeBusyInterval {
  std::string calendar_id;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool operator==(const FreeBusyInterval&) const = default;
};

/// p3 and p4 of a free/busy query over [start_ms, end_ms) for `calendar_ids`.
Texts free_busy_request_fields(std::int64_t start_ms, std::int64_t end_ms);
Rows free_busy_request_rows(const std::vector<std::string>& calendar_ids);
/// Intervals of a free/busy reply's p4; rows whose bounds do not read are dropped.
std::vector<FreeBusyInterval> read_free_busy_intervals(const Rows& reply_rows);

}  // namespace qim_app_shared::core::horlane
