/*
 * Brings calendar rows of several widths into one layout, collects them page by page and prepares
 * free/busy requests and answers. A row's width, at times with its role and kind, decides where a
 * value is read, so the readers must see a row before it is widened. CalendarPager gives the
 * fields for the next request, takes the matching page and, once done, hands over its rows without
 * duplicates. Merging then puts own calendars ahead of shared ones, and free/busy ids are picked
 * from the shared rows by role.
 */
#include "core/horlane/rows.h"

#include <cassert>
#include <unordered_set>

#include "base/unicode_space.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

// The narrower layouts the service has sent keep the tail of the 23-column
// layout elsewhere: 21 columns end with flag, count and name ...
namespace layout21_column {
inline constexpr std::size_t sharing_flag = 18;
inline constexpr std::size_t sharing_count = 19;
inline constexpr std::size_t owner_name = 20;
}  // namespace layout21_column

// ... 16 to 20 columns keep them from column 15 (the name from 18 columns on,
// where column 17 may instead hold a number) ...
namespace narrow_column {
inline constexpr std::size_t sharing_flag = 15;
inline constexpr std::size_t sharing_count = 16;
inline constexpr std::size_t owner_name = 17;
}  // namespace narrow_column

// ... and 17 columns end with the two "0"/"1" flags.
namespace layout17_column {
inline constexpr std::size_t flag_a = 15;
inline constexpr std::size_t flag_b = 16;
}  // namespace layout17_column

// The view points into the row, so it must not outlive the row or a change to that column. Rows of
// 15 columns or fewer have no role.
std::string_view role_of(const CalendarRow& row) {
  return row.size() > calendar_column::role ? qim::trim_unicode_space(row[calendar_column::role]) : std::string_view{};
}

bool is_signed_integer(std::string_view s) { return read_signed(s).has_value(); }

// The two "0"/"1" flags of the older layouts; anything but an explicit "0" is on.
std::string zero_or_one(std::string_view s) { return qim::trim_unicode_space(s) == "0" ? "0" : "1"; }

struct OlderLayoutFlags {
  std::string a;
  std::string b;
};

// Only 20 and 17 columns carry these flags. For other widths both views stay empty, which
// zero_or_one turns into "1". A 21-column row must not be read here, since its columns 18 and 19
// hold the sharing flag and count.
OlderLayoutFlags older_layout_flags(const CalendarRow& row) {
  std::string_view a;
  std::string_view b;
  if (row.size() == 20) {
    a = row[calendar_column::flag_a];
    b = row[calendar_column::flag_b];
  } else if (row.size() == 17) {
    a = row[layout17_column::flag_a];
    b = row[layout17_column::flag_b];
  }
  return {zero_or_one(a), zero_or_one(b)};
}

}  // namespace

std::string calendar_row_extra_text(const CalendarRow& row) {
  const std::size_t c = row.size();
  if (c >= 23) return row[calendar_column::owner_name];
  if (c == 21) return row[layout21_column::owner_name];
  if (c < 18) return {};
  // Column 17 of these layouts held either the display name or a number the
  // service later moved elsewhere; a number is not a name.
  if (is_signed_integer(qim::trim_unicode_space(row[narrow_column::owner_name]))) return {};
  return row[narrow_column::owner_name];
}

// An owner's count is read from rows of 21 columns or of 23 and more. Without the owner role, only
// rows of 17 to 20 columns and kind "user" have one; 16 columns end before the count's position. A
// blank, negative or unreadable text counts as 0.
std::uint64_t calendar_row_count(const CalendarRow& row) {
  const std::size_t c = row.size();
  std::string_view text;
  if (equals_ignore_ascii_case(role_of(row), "owner")) {
    if (c >= 23) {
      text = row[calendar_column::sharing_count];
    } else if (c == 21) {
      text = row[layout21_column::sharing_count];
    }
  } else if (c >= 17 && c <= 20 && equals_ignore_ascii_case(qim::trim_unicode_space(row[calendar_column::kind]), "user")) {
    text = row[narrow_column::sharing_count];
  }
  return read_unsigned(qim::trim_unicode_space(text)).value_or(0);
}

bool calendar_row_bool_flag(const CalendarRow& row) {
  const std::size_t c = row.size();
  std::string_view text;
  if (equals_ignore_ascii_case(role_of(row), "owner")) {
    if (c >= 23) {
      text = row[calendar_column::sharing_flag];
    } else if (c == 21) {
      text = row[layout21_column::sharing_flag];
    }
  } else if (c >= 16 && c <= 20) {
    text = row[narrow_column::sharing_flag];
  }
  const std::string lowered = ascii_lower(qim::trim_unicode_space(text));
  if (lowered == "true" || lowered == "yes" || lowered == "1") return true;
  // Any other text, "0" and blank included, leaves the decision to the count: an owner's 21-column
  // row with flag "0" and count "3" gives true.
  return calendar_row_count(row) != 0;
}

// Widens an own calendar's row; one already wide enough comes back as it is. For example, a
// 21-column owner row ending in "1", "3" and a name gets flag_a "1", flag_b "1", sharing flag "1",
// count "3", and the name in column 22.
CalendarRow normalize_calendar_row(const CalendarRow& row) {
  if (row.size() >= kCalendarRowColumns) return row;
  // These four are read from the row at its old width, with its old role. After the resize the
  // width no longer tells the layout, and the role is overwritten.
  const bool flag = calendar_row_bool_flag(row);
  const std::uint64_t count = calendar_row_count(row);
  std::string extra = calendar_row_extra_text(row);
  OlderLayoutFlags flags = older_layout_flags(row);
  CalendarRow out = row;
  out.resize(kCalendarRowColumns);
  // In narrower layouts column 15 may hold a flag instead of a role, so an own calendar is given
  // the owner role outright.
  out[calendar_column::role] = "owner";
  // Columns 16 and 17 may still hold an older layout's count and name, which would otherwise be
  // taken for a sharing label and a sync number.
  out[calendar_column::sharing_label].clear();
  out[calendar_column::sync_number].clear();
  out[calendar_column::flag_a] = std::move(flags.a);
  out[calendar_column::flag_b] = std::move(flags.b);
  out[calendar_column::sharing_flag] = flag ? "1" : "0";
  out[calendar_column::sharing_count] = decimal(count);
  out[calendar_column::owner_name] = std::move(extra);
  return out;
}

// Widens a shared calendar's row but leaves columns 15 and 16 as they came: the role there is the
// user's real access, which free_busy_calendar_ids goes by. No sharing flag or count is worked
// out.
CalendarRow normalize_shared_calendar_row(const CalendarRow& row) {
  if (row.size() >= kCalendarRowColumns) return row;
  std::string extra = calendar_row_extra_text(row);
  OlderLayoutFlags flags = older_layout_flags(row);
  CalendarRow out = row;
  out.resize(kCalendarRowColumns);
  out[calendar_column::sync_number].clear();
  out[calendar_column::flag_a] = std::move(flags.a);
  out[calendar_column::flag_b] = std::move(flags.b);
  out[calendar_column::owner_name] = std::move(extra);
  return out;
}

qim::Result<std::uint64_t> parse_pagination_field(const Texts& metadata, std::size_t index) {
  if (index >= metadata.size()) return qim::fail("Calendar pagination metadata is missing");
  const UnsignedRead read = read_unsigned_detailed(metadata[index], UINT64_MAX);
  if (!read.value) {
    return qim::fail("Calendar pagination metadata is invalid", std::nullopt,
                     std::string(integer_error_text(read.error)));
  }
  return *read.value;
}

// Asks from the first row not yet accepted. The offset moves only in accept_page, so calling this
// again after a refused page repeats the same request.
Texts CalendarPager::request_fields() const {
  return {decimal(m_offset), decimal(kCalendarPageLimit)};
}

// Takes the answer to the latest request_fields. All checks come before the first change to the
// pager, so a refused page leaves the rows and offset as they were.
qim::Result<void> CalendarPager::accept_page(const Texts& metadata, Rows rows) {
  assert(!m_done && "a finished listing takes no more pages");
  auto total = parse_pagination_field(metadata, 0);
  if (!total) return tl::unexpected(total.error());
  auto echoed = parse_pagination_field(metadata, 1);
  if (!echoed) return tl::unexpected(echoed.error());
  auto limit = parse_pagination_field(metadata, 2);
  if (!limit) return tl::unexpected(limit.error());

  const std::uint64_t n = rows.size();
  // The answer must start at the offset asked for; another offset would skip or repeat calendars.
  // Rows are held against the limit the service states, which need not equal the one requested.
  if (*echoed != m_offset || *limit == 0 || n > *limit) {
    return qim::fail("Calendar pagination response does not match the request");
  }
  // Checked before adding, because an unsigned sum would wrap round to a small offset.
  if (n > UINT64_MAX - m_offset) return qim::fail("Calendar pagination overflow");
  const std::uint64_t next = m_offset + n;
  // An empty page short of the total would leave the offset where it is, and the same request
  // would be repeated without end.
  if (next < *total && n == 0) {
    return qim::fail("Calendar listing stopped before all calendars were returned; retry");
  }
  for (auto& row : rows) m_rows.push_back(std::move(row));
  // With offset 200, 50 rows and a total of 250, next is 250 and the listing is done; with a total
  // of 251 another page is asked from 250. Each page's own total decides.
  if (next < *total) {
    m_offset = next;
  } else {
    m_done = true;
  }
  return {};
}

// Moves the rows out of the pager, hence callable only on one being given up. The first row with
// an id wins, and empty rows are dropped before their id is read.
std::vector<CalendarRow> CalendarPager::finish() && {
  std::vector<CalendarRow> kept;
  std::unordered_set<std::string> seen;
  for (auto& row : m_rows) {
    if (row.empty() || !seen.insert(row[calendar_column::id]).second) continue;
    kept.push_back(std::move(row));
  }
  return kept;
}

std::vector<CalendarRow> merge_calendar_rows(const std::vector<CalendarRow>& own,
                                             const std::vector<CalendarRow>& shared) {
  std::vector<CalendarRow> merged;
  merged.reserve(own.size() + shared.size());
  std::unordered_set<std::string> ids;
  bool has_empty_row = false;
  for (const auto& row : own) {
    merged.push_back(normalize_calendar_row(row));
    // Normalizing gives even an empty own row its columns, so the id can be read here. Own rows
    // are all kept; the ids serve to drop shared rows that repeat them.
    ids.insert(merged.back()[calendar_column::id]);
  }
  for (const auto& row : shared) {
    if (row.empty()) {
      // Empty shared rows have no id to compare, so just the first of them is kept.
      if (has_empty_row) continue;
      has_empty_row = true;
    } else if (!ids.insert(row[calendar_column::id]).second) {
      continue;
    }
    merged.push_back(row);
  }
  return merged;
}

std::vector<std::string> free_busy_calendar_ids(const std::vector<CalendarRow>& shared) {
  std::vector<std::string> ids;
  for (const auto& row : shared) {
    if (!equals_ignore_ascii_case(role_of(row), "freebusy")) continue;
    // A row whose role matched has at least 16 columns, so reading its id stays in range.
    std::string_view id = qim::trim_unicode_space(row[calendar_column::id]);
    if (!id.empty()) ids.emplace_back(id);
  }
  return ids;
}

Texts free_busy_request_fields(std::int64_t start_ms, std::int64_t end_ms) {
  return {decimal(start_ms), decimal(end_ms)};
}

Rows free_busy_request_rows(const std::vector<std::string>& calendar_ids) {
  Rows rows;
  rows.reserve(calendar_ids.size());
  for (const auto& id : calendar_ids) rows.push_back({"calendar", id});
  return rows;
}

// A row whose start or end does not read as a number is skipped, so the result can be shorter than
// the reply and its positions need not match. A blank text in column 2 does not drop the row.
std::vector<FreeBusyInterval> read_free_busy_intervals(const Rows& reply_rows) {
  std::vector<FreeBusyInterval> intervals;
  for (const auto& row : reply_rows) {
    auto start = read_signed(qim::trim_unicode_space(text_at(row, 4)));
    auto end = read_signed(qim::trim_unicode_space(text_at(row, 5)));
    if (!start || !end) continue;
    intervals.push_back({std::string(qim::trim_unicode_space(text_at(row, 2))), *start, *end});
  }
  return intervals;
}

}  // namespace qim_app_shared::core::horlane
