#include "core/horlane/calendar.h"

#include <algorithm>

#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

// Columns up to the sharing tail, which a calendar of the user's own
// without sharing leaves empty.
constexpr std::size_t kOwnedRowColumns = 20;

bool is_decimal_integer(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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
  const std::string primary = ascii_lower(trim(text_at(row, calendar_column::primary)));
  c.primary = primary == "true" || primary == "yes" || primary == "1";
  c.status = text_at(row, calendar_column::status);
  c.active = c.status == "active";
  c.patch_key = text_at(row, calendar_column::patch_key);
  c.visibility = text_at(row, calendar_column::visibility);
  c.text_policy = text_at(row, calendar_column::text_policy);
  c.role = text_at(row, calendar_column::role);
  c.sharing_label = text_at(row, calendar_column::sharing_label);
  c.sync_number = read_signed(trim(text_at(row, calendar_column::sync_number)));
  c.shared = calendar_row_bool_flag(row);
  c.sharing_count = calendar_row_count(row);
  c.owner_name = calendar_row_extra_text(row);
  return c;
}

CalendarRow owned_calendar_row(std::string id, std::string name, std::string colour) {
  CalendarRow row(kOwnedRowColumns);
  row[calendar_column::id] = std::move(id);
  row[calendar_column::name] = std::move(name);
  row[calendar_column::colour] = std::move(colour);
  row[calendar_column::role] = "owner";
  return row;
}

std::vector<Texts> sync_calendar_descriptors(const std::vector<CalendarRow>& rows) {
  std::vector<Texts> out;
  for (const auto& row : rows) {
    const std::string id(trim(text_at(row, calendar_column::id)));
    if (id.empty()) continue;
    if (is_decimal_integer(trim(text_at(row, calendar_column::sync_number)))) {
      out.push_back({id, row[calendar_column::role], row[calendar_column::sharing_label], row[calendar_column::patch_key],
                     row[calendar_column::sync_number]});
    } else {
      out.push_back({id});
    }
  }
  return out;
}

}  // namespace qim_app_shared::core::horlane
