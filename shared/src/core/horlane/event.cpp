/*
 * Converts between the calendar service's rows of texts and the typed Event, in both directions.
 * Columns kept word for word are listed once in kTextFields, which decoding, field lookup and
 * encoding share, so such a column needs just an entry there. A column with a typed meaning needs
 * both a line in `decode` and a case in encoded_event_text, or it is lost on the way back.
 */
#include "core/horlane/event.h"

#include <array>
#include <iterator>
#include <type_traits>
#include <utility>

#include "base/ymd_date.h"
#include "core/horlane/density.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

// The match is exact. Other texts, the empty one included, become Unstated, which is written back
// as an empty text.
Availability availability_of(const std::string& text) {
  if (text == "opaque") return Availability::Busy;
  if (text == "transparent") return Availability::Free;
  return Availability::Unstated;
}

std::string availability_text(Availability a) {
  switch (a) {
    case Availability::Busy:
      return "opaque";
    case Availability::Free:
      return "transparent";
    case Availability::Unstated:
      break;
  }
  return {};
}

// The fields that hold a column's text as it is.
struct TextField {
  std::size_t column;
  std::string Event::*field;
};
// Each column must be below kEventRowColumns and appear once: the index below is built at compile
// time, where a position outside the array is an error, and a repeated column would keep its last
// entry.
constexpr TextField kTextFields[] = {
    {event_column::id, &Event::id},
    {event_column::calendar_id, &Event::calendar_id},
    {event_column::status, &Event::status},
    {event_column::kind, &Event::kind},
    {event_column::title, &Event::title},
    {event_column::description, &Event::description},
    {event_column::location, &Event::location},
    {event_column::visibility, &Event::visibility},
    {event_column::zone, &Event::zone},
    {event_column::local_start, &Event::local_start},
    {event_column::local_end, &Event::local_end},
    {event_column::repeat_rule, &Event::repeat_rule},
    {event_column::series_id, &Event::series_id},
    {event_column::occurrence_detail, &Event::occurrence_detail},
    {event_column::occurrence_key, &Event::occurrence_key},
    {event_column::version, &Event::version},
    {event_column::reminder_owner, &Event::reminder_owner},
};

// Column -> position in kTextFields, or -1.
constexpr auto kTextFieldOf = [] {
  std::array<int, kEventRowColumns> at{};
  at.fill(-1);
  for (std::size_t i = 0; i < std::size(kTextFields); ++i) at[kTextFields[i].column] = static_cast<int>(i);
  return at;
}();

// Texts taken from `row`: by copy from a const row, by move from one given away.
template <typename Row>
Event decode(Row&& row) {
  // A column past the row's end gives an empty text, so short rows decode too. The reference is
  // stripped before the const test because a reference type itself is never const.
  auto take = [&](std::size_t i) -> std::string {
    if (i >= row.size()) return {};
    if constexpr (std::is_const_v<std::remove_reference_t<Row>>) {
      return row[i];
    } else {
      return std::move(row[i]);
    }
  };
  auto at = [&](std::size_t i) -> const std::string& { return text_at(row, i); };
  // The typed fields first: the texts below may be moved out of the row.
  Event e;
  e.start_ms = read_signed(at(event_column::start));
  e.end_ms = read_signed(at(event_column::end));
  e.all_day = at(event_column::all_day) == "1";
  e.availability = availability_of(at(event_column::transparency));
  e.first_date = qim::parse_ymd(at(event_column::first_date));
  e.end_date = qim::parse_ymd(at(event_column::end_date));
  // Looks at the texts, not the parsed dates: if both are given and one is no date, that date is
  // none while day_bounds is still true.
  e.day_bounds = !at(event_column::first_date).empty() && !at(event_column::end_date).empty();
  e.reminders_flag = at(event_column::reminders_flag) == "1";
  // Status is also in kTextFields, so after the loop below this could be comparing a text already
  // moved away.
  e.waiting = at(event_column::status) == event_column::waiting_status;
  for (const TextField& f : kTextFields) e.*f.field = take(f.column);
  return e;
}

}  // namespace

Event decode_event(const EventRow& row) { return decode(row); }

// A named rvalue reference is an lvalue, so `decode` sees a non-const row and moves its texts out.
// The caller's row should not be read afterwards.
Event decode_event(EventRow&& row) { return decode(row); }

// The pointer leads into `event` and is valid only as long as that object. The bound is tested
// before the index is used.
const std::string* event_text_field(const Event& event, std::size_t column) {
  if (column >= kTextFieldOf.size() || kTextFieldOf[column] < 0) return nullptr;
  return &(event.*kTextFields[static_cast<std::size_t>(kTextFieldOf[column])].field);
}

std::string encoded_event_text(const Event& e, std::size_t column) {
  if (const std::string* text = event_text_field(e, column)) return *text;
  auto instant = [](const std::optional<std::int64_t>& ms) { return ms ? decimal(*ms) : std::string(); };
  auto day = [](const std::optional<std::chrono::year_month_day>& d) { return d ? format_iso_date(*d) : std::string(); };
  switch (column) {
    case event_column::start:
      return instant(e.start_ms);
    case event_column::end:
      return instant(e.end_ms);
    case event_column::all_day:
      return e.all_day ? "1" : "0";
    case event_column::transparency:
      return availability_text(e.availability);
    case event_column::first_date:
      return day(e.first_date);
    case event_column::end_date:
      return day(e.end_date);
    case event_column::reminders_flag:
      // A cleared flag is an empty text here, whereas a false all_day is written as "0".
      return e.reminders_flag ? "1" : "";
    // Columns that decoding does not read end up here, as do those past the row, so a text they
    // held does not survive decoding and encoding.
    default:
      return {};
  }
}

EventRow encode_event(const Event& e) {
  EventRow row(kEventRowColumns);
  for (std::size_t c = 0; c < row.size(); ++c) row[c] = encoded_event_text(e, c);
  return row;
}

}  // namespace qim_app_shared::core::horlane
