/*
 * Turns the positional text columns of a calendar row into a Calendar and back. Decoding keeps the
 * whole source row in `sent`, and calendar_row starts from that copy, so a calendar that was read
 * and not edited goes back text for text. An edited one has just its differing fields written over
 * the copy. Merging and the free/busy lookup convert calendars to rows and hand those to the row
 * functions, so the rules for both stay on the row side.
 */
#include "core/horlane/calendar.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

// Columns up to the sharing tail, which a calendar of the user's own
// without sharing leaves empty.
constexpr std::size_t kOwnedRowColumns = 20;

// Takes one optional sign and then at least one digit: "42" and "-7" pass, while "", "+" and "1.5"
// do not. The size of the number is not checked, so a run of digits too long for 64 bits passes as
// well.
bool is_decimal_integer(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A past-event switch: the wide layouts keep it at `wide_column`, the
// 17-column one at `short_column`; on unless it reads "0".
bool past_switch(const CalendarRow& row, std::size_t wide_column, std::size_t short_column) {
  // The row's length alone picks the layout. With 18 columns, for instance, no column is chosen
  // and the switch reads as on. The chosen column is indexed unchecked, so a caller's
  // `short_column` must be below 17 and its `wide_column` below 20. An empty text is not "0" and
  // so also reads as on.
  const std::size_t n = row.size();
  std::optional<std::size_t> column;
  if (n == 20 || n >= kCalendarRowColumns) column = wide_column;
  if (n == 17) column = short_column;
  return !column || qim::trim_unicode_space(row[*column]) != "0";
}

}  // namespace

Calendar decode_calendar(const CalendarRow& row) {
  Calendar c;
  c.id = text_at(row, calendar_column::id);
  c.workspace = text_at(row, calendar_column::workspace);
  c.kind = text_at(row, calendar_column::kind);
  c.owner = text_at(row, calendar_column::owner);
  c.name = text_at(row, calendar_column::name);
  c.second_line = text_at(row, calendar_column::second_line);
  c.colour = text_at(row, calendar_column::colour);
  const std::string primary = ascii_lower(qim::trim_unicode_space(text_at(row, calendar_column::primary)));
  c.primary = primary == "true" || primary == "yes" || primary == "1";
  c.status = text_at(row, calendar_column::status);
  c.active = c.status == "active";
  c.patch_key = text_at(row, calendar_column::patch_key);
  c.visibility = text_at(row, calendar_column::visibility);
  c.text_policy = text_at(row, calendar_column::text_policy);
  c.role = text_at(row, calendar_column::role);
  c.sharing_label = text_at(row, calendar_column::sharing_label);
  c.sync_number = read_signed(qim::trim_unicode_space(text_at(row, calendar_column::sync_number)));
  c.shared = calendar_row_bool_flag(row);
  c.sharing_count = calendar_row_count(row);
  c.owner_name = calendar_row_extra_text(row);
  c.past_create = past_switch(row, calendar_column::flag_a, 15);
  c.past_edit = past_switch(row, calendar_column::flag_b, 16);
  // Without this copy calendar_row would have nothing to start from, and columns that no field
  // names would be lost on the way back.
  c.sent.m_row = row;
  return c;
}

std::vector<Calendar> decode_calendars(const std::vector<CalendarRow>& rows) {
  std::vector<Calendar> out;
  out.reserve(rows.size());
  for (const CalendarRow& row : rows) out.push_back(decode_calendar(row));
  return out;
}

// `active` has no column of its own here, since decoding derives it from `status`; to change it,
// change `status`.
CalendarRow calendar_row(const Calendar& calendar) {
  CalendarRow row = calendar.sent.m_row;
  // The freshly decoded calendar carries this same row in its `sent`, so that member compares
  // equal and the named fields alone decide.
  if (decode_calendar(row) == calendar) return row;
  if (row.size() < kCalendarRowColumns) {
    // From the role on, the narrower layouts place their columns elsewhere;
    // the fields are written in the 23-column layout.
    row.resize(kCalendarRowColumns);
    // Texts left from a narrower layout would be read as other fields once the row is wide. After
    // clearing, whatever the calendar holds differs from the blank and is written below: a
    // 17-column row with "0" in column 16 has past_edit false, the cleared wide row reads true, so
    // "0" goes into flag_b.
    for (std::size_t i = calendar_column::role; i < kCalendarRowColumns; ++i) row[i].clear();
  }
  // The role first: whether the sharing columns read depends on it.
  row[calendar_column::role] = calendar.role;
  // Read after the widening and the role, because the comparisons below must be against what the
  // new row says, not what the old one said.
  const Calendar read = decode_calendar(row);
  // Writes a column only when its field reads differently, which keeps the service's own spelling
  // elsewhere: in a 23-column row whose primary flag is "yes", renaming the calendar leaves "yes"
  // in place and does not turn it into "1".
  auto put = [&row](const auto& want, const auto& has, std::size_t column, std::string text) {
    if (want != has) row[column] = std::move(text);
  };
  put(calendar.id, read.id, calendar_column::id, calendar.id);
  put(calendar.workspace, read.workspace, calendar_column::workspace, calendar.workspace);
  put(calendar.kind, read.kind, calendar_column::kind, calendar.kind);
  put(calendar.owner, read.owner, calendar_column::owner, calendar.owner);
  put(calendar.name, read.name, calendar_column::name, calendar.name);
  put(calendar.second_line, read.second_line, calendar_column::second_line, calendar.second_line);
  put(calendar.colour, read.colour, calendar_column::colour, calendar.colour);
  put(calendar.primary, read.primary, calendar_column::primary, calendar.primary ? "1" : "0");
  put(calendar.status, read.status, calendar_column::status, calendar.status);
  put(calendar.patch_key, read.patch_key, calendar_column::patch_key, calendar.patch_key);
  put(calendar.visibility, read.visibility, calendar_column::visibility, calendar.visibility);
  put(calendar.text_policy, read.text_policy, calendar_column::text_policy, calendar.text_policy);
  put(calendar.sharing_label, read.sharing_label, calendar_column::sharing_label, calendar.sharing_label);
  put(calendar.sync_number, read.sync_number, calendar_column::sync_number,
      calendar.sync_number ? decimal(*calendar.sync_number) : std::string());
  put(calendar.shared, read.shared, calendar_column::sharing_flag, calendar.shared ? "1" : "0");
  put(calendar.sharing_count, read.sharing_count, calendar_column::sharing_count, decimal(calendar.sharing_count));
  put(calendar.owner_name, read.owner_name, calendar_column::owner_name, calendar.owner_name);
  put(calendar.past_create, read.past_create, calendar_column::flag_a, calendar.past_create ? "1" : "0");
  put(calendar.past_edit, read.past_edit, calendar_column::flag_b, calendar.past_edit ? "1" : "0");
  return row;
}

std::vector<CalendarRow> calendar_rows(const std::vector<Calendar>& calendars) {
  std::vector<CalendarRow> out;
  out.reserve(calendars.size());
  for (const Calendar& calendar : calendars) out.push_back(calendar_row(calendar));
  return out;
}

CalendarRow owned_calendar_row(std::string id, std::string name, std::string colour) {
  // The length matters: at 20 columns the past-event switches are looked for in their wide
  // positions, where the empty texts read as on.
  CalendarRow row(kOwnedRowColumns);
  row[calendar_column::id] = std::move(id);
  row[calendar_column::name] = std::move(name);
  row[calendar_column::colour] = std::move(colour);
  row[calendar_column::role] = "owner";
  return row;
}

std::vector<Calendar> merge_calendars(const std::vector<Calendar>& own, const std::vector<Calendar>& shared) {
  // The result is decoded from the merged rows, so each calendar's `sent` holds its merged row,
  // not the one it came in with.
  return decode_calendars(merge_calendar_rows(calendar_rows(own), calendar_rows(shared)));
}

std::vector<std::string> free_busy_calendar_ids(const std::vector<Calendar>& shared) {
  // Picks the overload that takes rows, so this does not call itself.
  return free_busy_calendar_ids(calendar_rows(shared));
}

Calendar owned_calendar(std::string id, std::string name, std::string colour) {
  return decode_calendar(owned_calendar_row(std::move(id), std::move(name), std::move(colour)));
}

std::vector<Texts> sync_calendar_descriptors(const std::vector<CalendarRow>& rows) {
  std::vector<Texts> out;
  for (const auto& row : rows) {
    const std::string id(qim::trim_unicode_space(text_at(row, calendar_column::id)));
    if (id.empty()) continue;
    // A row that ends before the sync column reads as empty text here and takes the id-only
    // branch. The plain indexing below therefore needs the role, sharing label and patch columns
    // to lie before the sync column. A row with id " c1 " and number "42" gives five texts
    // starting with "c1"; without the number it gives just "c1".
    if (is_decimal_integer(qim::trim_unicode_space(text_at(row, calendar_column::sync_number)))) {
      out.push_back({id, row[calendar_column::role], row[calendar_column::sharing_label], row[calendar_column::patch_key],
                     row[calendar_column::sync_number]});
    } else {
      out.push_back({id});
    }
  }
  return out;
}

}  // namespace qim_app_shared::core::horlane
