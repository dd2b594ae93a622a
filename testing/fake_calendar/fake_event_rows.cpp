/*
 * Maps request texts to row columns for creating and patching an event, and raises the version.
 * Create and patch requests number their texts differently: the title is text 1 in a create and
 * text 2 in a patch. Neither fill_created_event nor apply_event_patch raises the version; that
 * takes a separate call to raise_event_version.
 */
#include "testing/fake_calendar/fake_event_rows.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <algorithm>
#include <cctype>

namespace tavik::testing {
namespace {

const std::string& text(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

bool is_special_day(std::string kind) {
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
  return kind == "special_day";
}

}  // namespace

void raise_event_version(FakeTexts& row) {
  if (row.size() < 24) row.resize(24);
  std::uint64_t version = 0;
  const std::string& old = row[event_column::version];
  // At most 18 digits, so neither stoull nor the plus one can overflow. "41" becomes "42"; empty
  // text or "4a" becomes "1".
  if (!old.empty() && old.size() < 19 && old.find_first_not_of("0123456789") == std::string::npos) {
    version = std::stoull(old);
  }
  row[event_column::version] = std::to_string(version + 1);
}

// The row must already have its full width, since columns are indexed without a check. Texts
// missing from the request are stored as empty.
void fill_created_event(FakeTexts& row, const FakeTexts& p3) {
  row[event_column::status] = "confirmed";
  row[event_column::kind] = text(p3, 15).empty() ? "default" : text(p3, 15);
  row[event_column::title] = text(p3, 1);
  row[event_column::description] = text(p3, 2);
  row[event_column::location] = text(p3, 3);
  row[event_column::start] = text(p3, 4);
  row[event_column::end] = text(p3, 5);
  row[event_column::all_day] = text(p3, 6);
  row[event_column::transparency] = text(p3, 8);
  row[event_column::zone] = text(p3, 20);
  row[event_column::local_start] = text(p3, 16);
  row[event_column::local_end] = text(p3, 17);
  row[event_column::repeat_rule] = text(p3, 9);
  // The kind is compared without case but stored as sent. Other kinds leave both date columns as
  // they were.
  if (is_special_day(row[event_column::kind])) {
    row[event_column::first_date] = text(p3, 18);
    row[event_column::end_date] = text(p3, 19);
  }
}

std::optional<std::string> apply_event_patch(FakeTexts& row, const FakeTexts& p3) {
  // Checked before any write, so a refused patch leaves the row untouched.
  if (text(p3, 13) != text(row, event_column::version)) return std::string("409001");
  // An empty or missing title, description or location clears the column, whereas the start, end,
  // local time and zone columns keep their old value.
  row[event_column::title] = text(p3, 2);
  row[event_column::description] = text(p3, 3);
  row[event_column::location] = text(p3, 4);
  if (!text(p3, 5).empty()) row[event_column::start] = text(p3, 5);
  if (!text(p3, 6).empty()) row[event_column::end] = text(p3, 6);
  row[event_column::all_day] = text(p3, 7);
  row[event_column::transparency] = text(p3, 9);
  row[event_column::repeat_rule] = text(p3, 10);
  if (!text(p3, 15).empty()) row[event_column::local_start] = text(p3, 15);
  if (!text(p3, 16).empty()) row[event_column::local_end] = text(p3, 16);
  if (!text(p3, 22).empty()) row[event_column::zone] = text(p3, 22);
  // Tests the rule just written; an empty rule leaves the kind as it is.
  if (!text(row, event_column::repeat_rule).empty()) row[event_column::kind] = "recurrence_master";
  return std::nullopt;
}

}  // namespace tavik::testing
