#include "core/horlane/rows.h"

#include <cassert>
#include <unordered_set>

namespace qim_app_shared::core::horlane {
namespace {

std::string_view role_of(const CalendarRow& row) {
  return row.size() >= 16 ? trim(row[15]) : std::string_view{};
}

bool is_signed_integer(std::string_view s) { return read_signed(s).has_value(); }

// The two "0"/"1" flags of the older layouts; anything but an explicit "0" is on.
std::string zero_or_one(std::string_view s) { return trim(s) == "0" ? "0" : "1"; }

struct OlderLayoutFlags {
  std::string a;
  std::string b;
};

OlderLayoutFlags older_layout_flags(const CalendarRow& row) {
  std::string_view a;
  std::string_view b;
  if (row.size() == 20) {
    a = row[18];
    b = row[19];
  } else if (row.size() == 17) {
    a = row[15];
    b = row[16];
  }
  return {zero_or_one(a), zero_or_one(b)};
}

}  // namespace

std::string calendar_row_extra_text(const CalendarRow& row) {
  const std::size_t c = row.size();
  if (c >= 23) return row[22];
  if (c == 21) return row[20];
  if (c < 18) return {};
  // Column 17 of these layouts held either the display name or a number the
  // service later moved elsewhere; a number is not a name.
  if (is_signed_integer(trim(row[17]))) return {};
  return row[17];
}

std::uint64_t calendar_row_count(const CalendarRow& row) {
  const std::size_t c = row.size();
  std::string_view text;
  if (equals_ignore_ascii_case(role_of(row), "owner")) {
    if (c >= 23) {
      text = row[21];
    } else if (c == 21) {
      text = row[19];
    }
  } else if (c >= 17 && c <= 20 && equals_ignore_ascii_case(trim(row[3]), "user")) {
    text = row[16];
  }
  return read_unsigned(trim(text)).value_or(0);
}

bool calendar_row_bool_flag(const CalendarRow& row) {
  const std::size_t c = row.size();
  std::string_view text;
  if (equals_ignore_ascii_case(role_of(row), "owner")) {
    if (c >= 23) {
      text = row[20];
    } else if (c == 21) {
      text = row[18];
    }
  } else if (c >= 16 && c <= 20) {
    text = row[15];
  }
  const std::string lowered = ascii_lower(trim(text));
  if (lowered == "true" || lowered == "yes" || lowered == "1") return true;
  return calendar_row_count(row) != 0;
}

CalendarRow normalize_calendar_row(const CalendarRow& row) {
  if (row.size() >= kCalendarRowColumns) return row;
  const bool flag = calendar_row_bool_flag(row);
  const std::uint64_t count = calendar_row_count(row);
  std::string extra = calendar_row_extra_text(row);
  OlderLayoutFlags flags = older_layout_flags(row);
  CalendarRow out = row;
  out.resize(kCalendarRowColumns);
  out[15] = "owner";
  out[16].clear();
  out[17].clear();
  out[18] = std::move(flags.a);
  out[19] = std::move(flags.b);
  out[20] = flag ? "1" : "0";
  out[21] = decimal(count);
  out[22] = std::move(extra);
  return out;
}

CalendarRow normalize_shared_calendar_row(const CalendarRow& row) {
  if (row.size() >= kCalendarRowColumns) return row;
  std::string extra = calendar_row_extra_text(row);
  OlderLayoutFlags flags = older_layout_flags(row);
  CalendarRow out = row;
  out.resize(kCalendarRowColumns);
  out[17].clear();
  out[18] = std::move(flags.a);
  out[19] = std::move(flags.b);
  out[22] = std::move(extra);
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

Texts CalendarPager::request_fields() const {
  return {decimal(m_offset), decimal(kCalendarPageLimit)};
}

qim::Result<void> CalendarPager::accept_page(const Texts& metadata, Rows rows) {
  assert(!m_done && "a finished listing takes no more pages");
  auto total = parse_pagination_field(metadata, 0);
  if (!total) return tl::unexpected(total.error());
  auto echoed = parse_pagination_field(metadata, 1);
  if (!echoed) return tl::unexpected(echoed.error());
  auto limit = parse_pagination_field(metadata, 2);
  if (!limit) return tl::unexpected(limit.error());

  const std::uint64_t n = rows.size();
  if (*echoed != m_offset || *limit == 0 || n > *limit) {
    return qim::fail("Calendar pagination response does not match the request");
  }
  if (n > UINT64_MAX - m_offset) return qim::fail("Calendar pagination overflow");
  const std::uint64_t next = m_offset + n;
  if (next < *total && n == 0) {
    return qim::fail("Calendar listing stopped before all calendars were returned; retry");
  }
  for (auto& row : rows) m_rows.push_back(std::move(row));
  if (next < *total) {
    m_offset = next;
  } else {
    m_done = true;
  }
  return {};
}

std::vector<CalendarRow> CalendarPager::finish() && {
  std::vector<CalendarRow> kept;
  std::unordered_set<std::string> seen;
  for (auto& row : m_rows) {
    if (row.empty() || !seen.insert(row[0]).second) continue;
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
    ids.insert(merged.back()[0]);
  }
  for (const auto& row : shared) {
    if (row.empty()) {
      if (has_empty_row) continue;
      has_empty_row = true;
    } else if (!ids.insert(row[0]).second) {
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
    std::string_view id = trim(row[0]);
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

std::vector<FreeBusyInterval> read_free_busy_intervals(const Rows& reply_rows) {
  std::vector<FreeBusyInterval> intervals;
  for (const auto& row : reply_rows) {
    auto start = read_signed(trim(text_at(row, 4)));
    auto end = read_signed(trim(text_at(row, 5)));
    if (!start || !end) continue;
    intervals.push_back({std::string(trim(text_at(row, 2))), *start, *end});
  }
  return intervals;
}

}  // namespace qim_app_shared::core::horlane
