/*
 * Reads single facts out of a calendar row, treating columns beyond its end as absent, since rows
 * can arrive shorter than the full layout. The label and column readers build on one
 * bounds-checked accessor.
 */
#include "core/calendar_management/calendar_row_readers.h"

#include "base/unicode_space.h"
#include "core/horlane/row_columns/row_columns.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::calendar_management {

namespace calendar_column = qim_app_shared::core::horlane::calendar_column;

bool calendar_row_is_primary(const horlane::CalendarRow& row) {
  // The size check must come before the indexing below.
  if (row.size() <= calendar_column::primary) return false;
  const std::string flag = horlane::ascii_lower(qim::trim_unicode_space(row[calendar_column::primary]));
  return flag == "true" || flag == "yes" || flag == "1";
}

std::string calendar_owner_label(const horlane::CalendarRow& row) {
  std::string label(qim::trim_unicode_space(horlane::calendar_row_extra_text(row)));
  if (label.empty()) label = std::string(qim::trim_unicode_space(calendar_row_column(row, calendar_column::owner)));
  if (label.empty()) return "Unknown owner";
  // The suffix is added only to a label that was found: "Team" of kind "GROUP" gives "Team
  // [Group]", while a blank owner has already returned "Unknown owner" without it.
  if (horlane::equals_ignore_ascii_case(qim::trim_unicode_space(calendar_row_column(row, calendar_column::kind)), "group")) {
    label += " [Group]";
  }
  return label;
}

std::string calendar_owner_label(const horlane::Calendar& calendar) {
  return calendar_owner_label(horlane::calendar_row(calendar));
}

std::string calendar_row_column(const horlane::CalendarRow& row, std::size_t column) {
  return column < row.size() ? row[column] : std::string();
}

}  // namespace qim_app_shared::core::calendar_management
