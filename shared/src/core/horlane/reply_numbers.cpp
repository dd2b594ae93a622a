#include "core/horlane/reply_numbers.h"

#include <array>
#include <span>

#include "base/unicode_space.h"
#include "core/horlane/row_columns/row_columns.h"
#include "core/horlane/rows.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane {
namespace {

enum class Width { Signed64, Unsigned64 };

struct NumberField {
  std::size_t position;
  Width width;
  const char* name;
};

constexpr NumberField kEventNumbers[] = {
    {event_column::start, Width::Signed64, "event start"},
    {event_column::end, Width::Signed64, "event end"},
    {event_column::version, Width::Signed64, "event version"},
};
// Only the full layout has them where these say; older layouts keep no sync
// number and put the count elsewhere.
constexpr NumberField kCalendarNumbers[] = {
    {calendar_column::sync_number, Width::Signed64, "calendar sync number"},
    {calendar_column::sharing_count, Width::Unsigned64, "calendar sharing count"},
};
constexpr NumberField kSavedCountFirst[] = {{0, Width::Unsigned64, "saved count"}};
constexpr NumberField kSavedCountSecond[] = {{1, Width::Unsigned64, "saved count"}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as any writer of numbers might put it: a sign, digits, a
// fraction, an exponent. "inf" and "nan" in any case count too: they say a
// number that is not finite.
bool looks_like_a_number(std::string_view t) {
  const std::string lower = ascii_lower(t.substr(t.empty() || (t[0] != '+' && t[0] != '-') ? 0 : 1));
  if (lower == "inf" || lower == "infinity" || lower == "nan") return true;
  std::size_t i = t.size() - lower.size();
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    return i - from;
  };
  std::size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == t.size();
}

bool fits(std::string_view t, Width width) {
  return width == Width::Signed64 ? read_signed(t).has_value() : read_unsigned(t).has_value();
}

qim::Result<void> check_fields(const Texts& texts, std::span<const NumberField> fields) {
  for (const NumberField& field : fields) {
    const std::string_view text = qim::trim_unicode_space(text_at(texts, field.position));
    if (text.empty() || !looks_like_a_number(text) || fits(text, field.width)) continue;
    return qim::fail("the " + std::string(field.name) + " " + std::string(text) + " fits no field");
  }
  return {};
}

qim::Result<void> check_rows(const Rows& rows, std::span<const NumberField> fields) {
  for (const Texts& row : rows) {
    if (auto checked = check_fields(row, fields); !checked) return checked;
  }
  return {};
}

bool is_one_of(std::string_view operation, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (name == operation) return true;
  }
  return false;
}

// The writes that answer with the event row they left (a split also with
// its successor's rows in p4).
constexpr std::array<std::string_view, 5> kEventRowWrites = {
    "HAPI_CreateEvent", "HAPI_PatchEvent", "HAPI_CreateRecurrenceException", "HAPI_SplitRecurringSeries",
    "HAPI_DeleteRecurringFollowing"};
// The writes that answer with the calendar row they left.
constexpr std::array<std::string_view, 3> kCalendarRowWrites = {"HAPI_CreateCalendar", "HAPI_PatchCalendar",
                                                                "HAPI_SetCalendarTextPolicy"};

}  // namespace

qim::Result<void> write_reply_numbers_fit(std::string_view operation, const kd_sockets::RObj& reply) {
  if (is_one_of(operation, kEventRowWrites)) {
    if (auto checked = check_fields(reply.p3, kEventNumbers); !checked) return checked;
    return check_rows(reply.p4, kEventNumbers);
  }
  if (is_one_of(operation, kCalendarRowWrites)) {
    if (reply.p3.size() < kCalendarRowColumns) return {};
    return check_fields(reply.p3, kCalendarNumbers);
  }
  if (operation == "HAPI_SetEventReminders") return check_fields(reply.p3, kSavedCountFirst);
  if (operation == "HAPI_BatchApplyCalendarAccess") return check_fields(reply.p3, kSavedCountSecond);
  return {};
}

}  // namespace qim_app_shared::core::horlane
