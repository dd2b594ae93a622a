/*
 * Checks the event list through its public calls: the time text of a row, content height and
 * scroll limits, taps, and when a scroll can be served as a shift. Items come from item() with
 * fixed fields, and pixel distances are turned into window units by widget() and y_px(). The date
 * tests compare with ICU's own formatting, so they follow the installed locale data, apart from
 * one Russian text written out in full.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendarList/vantrel_calendar_list.h"

namespace qim::vantrel_widgets::vantrel_calendar_list {
namespace {

using day_source::test::local_ms;

// An 800 px high window at scale 1: one px is 0.0025 up.
constexpr LayoutContext kViewport{800.0f, 800.0f, 1.0f};
// Centred on the origin: 100 pixels give a height of 0.25, from -0.125 to 0.125.
Rect widget(float px_high) { return Rect{0.0f, 0.0f, 1.0f, px_high * 0.0025f}; }
float y_px(const Rect& r, float px) { return r.max_y() - px * 0.0025f; }

CalendarListItem item(std::string id, std::int64_t start, std::int64_t end, bool all_day = false) {
  CalendarListItem i;
  i.id = std::move(id);
  i.title = "Title";
  i.start_ms = start;
  i.end_ms = end;
  i.all_day = all_day;
  return i;
}

TEST(CalendarList, TimeTextShowsTheDateAndTheSpanInTheZone) {
  const calendar_time::ZoneRef paris = calendar_time::find_zone("Europe/Paris");
  const auto& en = calendar_localization::kEnglishCalendarTexts;
  const std::int64_t nine = local_ms("Europe/Paris", 2026, 1, 5, 9, 0);
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // 3'600'000 ms is one hour. Ends at or before the start read as 15 minutes; an end that can't be
  // shown falls back to the start's time, and a start that can't be shown replaces the whole text.
  struct Case {
    const char* name;
    CalendarListItem item;
    std::string want;
  } cases[] = {
      {"all day", item("a", nine, nine, true), "Mon, 5 Jan 2026"},
      {"timed", item("t", nine, nine + 3'600'000), "Mon, 5 Jan 2026\n09:00\u201310:00"},
      {"empty span", item("e", nine, nine), "Mon, 5 Jan 2026\n09:00\u201309:15"},
      {"end before start", item("b", nine, nine - 60'000), "Mon, 5 Jan 2026\n09:00\u201309:15"},
      {"end out of range", item("o", nine, kMax), "Mon, 5 Jan 2026\n09:00\u201309:00"},
      {"start out of range", item("s", kMax - 5, kMax), "Unknown time"},
  };
  for (const Case& c : cases) EXPECT_EQ(calendar_list_time_text(c.item, paris, en), c.want) << c.name;
}

// ICU's own text for `skeleton` on a day, in `locale`.
std::string icu_day_text(const char* locale, const char* skeleton, int y, int m, int d) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale loc(locale);
  std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(loc, status));
  icu::SimpleDateFormat format(generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status), loc, status);
  format.setTimeZone(*icu::TimeZone::getGMT());
  // createInstance takes ownership of the zone it gets, so it needs a clone of ICU's shared GMT
  // object.
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), loc, status));
  // Clearing drops the current time, so fields not set below don't vary between runs.
  calendar->clear();
  // ICU counts months from 0. Noon keeps the moment well inside the day.
  calendar->set(y, m - 1, d, 12, 0);
  icu::UnicodeString out;
  format.format(calendar->getTime(status), out);
  // ICU calls do nothing once the status holds a failure, so one check at the end covers the
  // earlier ones.
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  std::string text;
  out.toUTF8String(text);
  return text;
}

// Every UI language's row reads its day as ICU writes the weekday, day,
// month and year for that language: the month inside a date takes its
// format form ("4 июн."), not the title's stand-alone one.
TEST(CalendarList, RowDatesAreIcusOwnForEachLanguage) {
  const calendar_time::ZoneRef utc = calendar_time::find_zone("UTC");
  const char* locales[] = {"hi", "bn", "pa", "fr", "es", "pt", "it", "de", "cs", "hu", "bg", "sk",
                           "hr", "tr", "ru", "el", "pl", "uk", "nl", "da", "sv", "nb", "fi"};
  for (const char* locale : locales) {
    calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
    // Just the locale changes and the other texts stay English, so the match shows that the date
    // follows the locale.
    texts.locale = locale;
    for (int month = 1; month <= 12; ++month) {  // every month's name, on every weekday in turn
      SCOPED_TRACE(std::string(locale) + " " + std::to_string(month));
      const std::int64_t noon = local_ms("UTC", 2024, month, 4, 12, 0);
      EXPECT_EQ(calendar_list_time_text(item("a", noon, noon, true), utc, texts),
                icu_day_text(locale, "yMMMEd", 2024, month, 4));
    }
  }
  // The language's own words, as a reader of Russian expects them.
  calendar_localization::CalendarTextSet ru = calendar_localization::kEnglishCalendarTexts;
  ru.locale = "ru";
  const std::int64_t june = local_ms("UTC", 2024, 6, 4, 12, 0);
  // The space before "г." is U+202F, the narrow no-break space; a plain one would not match.
  EXPECT_EQ(calendar_list_time_text(item("a", june, june, true), utc, ru), "вт, 4 июн. 2024\u202fг.");
}

TEST(CalendarList, ThreeRowsInA100PixelListScrollUpTo84Pixels) {
  VantrelCalendarList list;
  list.items = {item("a", 0, 0), item("b", 0, 0), item("c", 0, 0)};
  // The heights fit 12 pixels above and below, rows of 48 and gaps of 8: 24 + 3 * 48 + 2 * 8 =
  // 184. Less the visible 100, that leaves 84 to scroll.
  EXPECT_EQ(calendar_list_content_height(3), 184.0f);
  EXPECT_EQ(calendar_list_content_height(0), 24.0f);
  DisplayList out;
  // Rendering comes before the scroll checks because it sets the range they rely on.
  list.render(out, widget(100), kViewport);
  EXPECT_NEAR(list.scroll.upper, 84.0f * 0.0025f, 1e-6f);
  // One unit is 400 pixels, far past the end; the offset stops at 84 and the call still reports a
  // move.
  EXPECT_TRUE(list.scroll_by(1.0f));
  EXPECT_NEAR(list.scroll.offset, 84.0f * 0.0025f, 1e-6f);
  EXPECT_FALSE(list.scroll_by(0.1f)) << "already at the end";
  EXPECT_TRUE(list.scroll_by(-5.0f));
  EXPECT_EQ(list.scroll.offset, 0.0f);

  VantrelCalendarList empty;
  empty.render(out, widget(100), kViewport);
  // An empty list is 24 pixels high and fits in 100, so there is nothing to scroll.
  EXPECT_FALSE(empty.scroll_by(0.1f));
  EXPECT_FALSE(empty.tap(0.0f, y_px(widget(100), 30), widget(100), kViewport));
}

TEST(CalendarList, ATapOnARowHandsItsItemOverAndTheGapsAreLeftAlone) {
  std::vector<std::string> picked;
  VantrelCalendarList list([&](const CalendarListItem& i) { picked.push_back(i.id); });
  list.items = {item("a", 0, 0), item("b", 0, 0)};
  // High enough to show both rows unscrolled: the points below fit rows from 12 to 60 and from 68
  // to 116.
  const Rect r = widget(300);
  struct Case {
    float px;  // below the widget's top
    const char* want;
  } cases[] = {{5, nullptr}, {13, "a"}, {59, "a"}, {64, nullptr}, {69, "b"}, {120, nullptr}};
  for (const Case& c : cases) {
    picked.clear();
    EXPECT_EQ(list.tap(0.4f, y_px(r, c.px), r, kViewport), c.want != nullptr) << c.px;
    EXPECT_EQ(picked, c.want ? std::vector<std::string>{c.want} : std::vector<std::string>{}) << c.px;
  }
  list.on_select = nullptr;
  EXPECT_TRUE(list.tap(0.0f, y_px(r, 30), r, kViewport)) << "consumed without a callback";
}

TEST(CalendarList, ScrollsWithinHalfAHeightOfThePaintAreShifts) {
  VantrelCalendarList list;
  // Twenty rows in a 200 pixel list leave far more than the 110 pixels scrolled below, so the end
  // of the range doesn't interfere.
  for (int i = 0; i < 20; ++i) list.items.push_back(item(std::to_string(i), 0, 0));
  DisplayList out;
  list.render(out, widget(200), kViewport);
  // Half of the 200 pixel height is 100, so 90 is still a shift.
  list.scroll_by(90 * 0.0025f);
  const auto shift = list.take_own_shift();
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->part, kListScrollKind);
  EXPECT_NEAR(shift->dy, 90 * 0.0025f, 1e-6f);
  // The distance counts from the painted offset and not from the shift already taken, so these 20
  // pixels make 110.
  list.scroll_by(20 * 0.0025f);
  EXPECT_FALSE(list.take_own_shift()) << "110 px from the painted offset: repaint";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_list
