#include "testing/fake_calendar/fake_event_rows.h"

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
  const std::string& old = row[23];
  if (!old.empty() && old.size() < 19 && old.find_first_not_of("0123456789") == std::string::npos) {
    version = std::stoull(old);
  }
  row[23] = std::to_string(version + 1);
}

void fill_created_event(FakeTexts& row, const FakeTexts& p3) {
  row[4] = "confirmed";
  row[5] = text(p3, 15).empty() ? "default" : text(p3, 15);
  row[6] = text(p3, 1);
  row[7] = text(p3, 2);
  row[8] = text(p3, 3);
  row[9] = text(p3, 4);
  row[10] = text(p3, 5);
  row[11] = text(p3, 6);
  row[12] = text(p3, 8);
  row[14] = text(p3, 20);
  row[15] = text(p3, 16);
  row[16] = text(p3, 17);
  row[17] = text(p3, 9);
  if (is_special_day(row[5])) {
    row[30] = text(p3, 18);
    row[31] = text(p3, 19);
  }
}

std::optional<std::string> apply_event_patch(FakeTexts& row, const FakeTexts& p3) {
  if (text(p3, 13) != text(row, 23)) return std::string("409001");
  row[6] = text(p3, 2);
  row[7] = text(p3, 3);
  row[8] = text(p3, 4);
  if (!text(p3, 5).empty()) row[9] = text(p3, 5);
  if (!text(p3, 6).empty()) row[10] = text(p3, 6);
  row[11] = text(p3, 7);
  row[12] = text(p3, 9);
  row[17] = text(p3, 10);
  if (!text(p3, 15).empty()) row[15] = text(p3, 15);
  if (!text(p3, 16).empty()) row[16] = text(p3, 16);
  if (!text(p3, 22).empty()) row[14] = text(p3, 22);
  if (!text(row, 17).empty()) row[5] = "recurrence_master";
  return std::nullopt;
}

}  // namespace tavik::testing
