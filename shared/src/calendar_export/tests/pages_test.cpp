/*
 * Lays out agenda and month pages and checks the SVG text itself, chiefly through the aria-label
 * attributes, cell fills and bar coordinates. The agenda and month helpers wrap the two layout
 * functions with one shared font set and one calendar; tests that expect an error call the layout
 * functions directly, since the helpers report an error as a test failure. Expected positions are
 * worked out from the page grid, so a change of margins, bar height or wording in the layouts has
 * to be followed here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "calendar_export/export_item.h"
#include "calendar_export/export_layout.h"
#include "calendar_export/month_pages.h"
#include "calendar_export/tests/export_fixture.h"
#include "calendar_localization/locale_dates.h"
#include "core/horlane/sent_event.h"
#include "languages/language_locale.h"

namespace qim_app_shared::calendar_export {
namespace {

using namespace testing;

// "c1" is the calendar that timed() assigns by default, so items built without naming one are
// found here. "Work" is the name expected in the agenda's labels.
const std::vector<ExportCalendar> kCalendars{{"c1", "Work", "#1F7A8C"}};

// Built at first use and then shared by the tests in this process.
ExportFontSet& fonts() {
  static ExportFontSet set;
  return set;
}

// On an error this records a failure and returns no pages, but the test runs on; callers therefore
// assert the page count before they index.
std::vector<ExportPage> agenda(const ExportOptions& o, const std::vector<ExportItem>& items) {
  auto pages = layout_agenda_pages(o, kCalendars, calendar_index_insert(kCalendars), items, fonts());
  EXPECT_TRUE(pages) << (pages ? "" : pages.error().message);
  return pages ? std::move(*pages) : std::vector<ExportPage>{};
}

std::vector<ExportPage> month(const ExportOptions& o, const std::vector<ExportItem>& items) {
  auto pages = layout_month_pages(o, kCalendars, calendar_index_insert(kCalendars), items, fonts());
  EXPECT_TRUE(pages) << (pages ? "" : pages.error().message);
  return pages ? std::move(*pages) : std::vector<ExportPage>{};
}

// Lists the labels one per line for failure messages. The 12 is the length of the searched text,
// up to and including the opening quote.
std::string svg_labels(const std::string& svg) {
  std::string out;
  for (auto at = svg.find("aria-label=\""); at != std::string::npos; at = svg.find("aria-label=\"", at + 1))
    out += "\n" + svg.substr(at + 12, svg.find('"', at + 12) - at - 12);
  return out;
}

TEST(ExportBoxColours, Styles) {
  // Results are in lower case whatever the input. Pure red is expected as 7f, or 127, the middle
  // of its highest and lowest channel rounded down; a plain mean of the three channels would give
  // 85. Text is white on the black fill and black on the white ones, and an unreadable colour
  // falls back to a fixed outline.
  const struct {
    std::string colour;
    EventBoxStyle style;
    EventBoxColours out;
  } cases[] = {
      {"#FFFFFF", EventBoxStyle::Colour, {"#ffffff", "#ffffff", "#000000"}},
      {"#1F7A8C", EventBoxStyle::ColourOutline, {"#ffffff", "#1f7a8c", "#000000"}},
      {"#000000", EventBoxStyle::Greyscale, {"#000000", "#000000", "#ffffff"}},
      {"#ff0000", EventBoxStyle::GreyOutline, {"#ffffff", "#7f7f7f", "#000000"}},
      {"not a colour", EventBoxStyle::ColourOutline, {"#ffffff", "#466994", "#000000"}},
  };
  for (const auto& c : cases) {
    const auto got = event_box_colours(c.colour, c.style);
    EXPECT_EQ(got.fill, c.out.fill) << c.colour;
    EXPECT_EQ(got.stroke, c.out.stroke) << c.colour;
    EXPECT_EQ(got.text, c.out.text) << c.colour;
  }
}

TEST(ExportAgenda, EmptyRangeAndPageNumber) {
  // A range without events still yields one page, which says so.
  auto pages = agenda(options_for(ymd(2025, 3, 1), ymd(2025, 3, 31), ExportLayout::Agenda), {});
  ASSERT_EQ(pages.size(), 1u);
  // The footer is added separately, once the total number of pages is known, so its label is
  // missing until this call.
  finish_export_page(pages[0], 1, 1);
  EXPECT_NE(pages[0].svg.find("aria-label=\"No events\""), std::string::npos);
  EXPECT_NE(pages[0].svg.find("aria-label=\"1 / 1\""), std::string::npos);
  // rfind from position 0 tests for a prefix: the size and the white background must be the very
  // first things in the page.
  EXPECT_EQ(pages[0].svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"595\" height=\"842\" "
                               "viewBox=\"0 0 595 842\"><rect width=\"100%\" height=\"100%\" fill=\"white\"/>",
                               0),
            0u);
}

TEST(ExportAgenda, WhenTextsAndRangeFilter) {
  const Date d = ymd(2025, 3, 1);
  ExportItem long_all_day;
  long_all_day.event_id = "a";
  long_all_day.calendar_id = "c1";
  long_all_day.all_day = true;
  long_all_day.local_start = {ymd(2025, 3, 1), 0, 0};
  // The end is exclusive, so midnight of 4 March makes 3 March the last day shown.
  long_all_day.local_end = {ymd(2025, 3, 4), 0, 0};
  // An end at the midnight that closes the starting day is shown without a date (b), a later one
  // with it (c). An item begun before the range is listed with both dates (d), and one that ends
  // just as the range begins does not overlap it (gone).
  const std::vector<ExportItem> items{
      long_all_day,
      timed("b", d, 22 * 3600, ymd(2025, 3, 2), 0),
      timed("c", d, 22 * 3600, ymd(2025, 3, 2), 3600),
      timed("d", ymd(2025, 2, 27), 9 * 3600, d, 10 * 3600),
      timed("gone", ymd(2025, 2, 28), 9 * 3600, d, 0, "Ends at midnight"),
  };
  const auto pages = agenda(options_for(d, ymd(2025, 3, 31), ExportLayout::Agenda), items);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& svg = pages[0].svg;
  // Wrapping joins words with one space.
  for (const char* label : {"All day, 01 Mar - 03 Mar | Work", "22:00 - 00:00 | Work",
                            "22:00 - 02 Mar, 01:00 | Work", "27 Feb, 09:00 - 01 Mar, 10:00 | Work",
                            "Saturday, 01 March 2025"})
    EXPECT_NE(svg.find(std::string("aria-label=\"") + label + "\""), std::string::npos) << label << svg_labels(svg);
  EXPECT_EQ(svg.find("Ends at midnight"), std::string::npos);
}

TEST(ExportAgenda, LongItemContinuesUnderRepeatedHeading) {
  std::string title;
  // Fifty-eight lines, more than fit on one page together with the heading.
  for (int i = 0; i < 58; ++i) title += "line " + std::to_string(i) + "\n";
  std::vector<ExportItem> items{timed("long", ymd(2025, 3, 3), 9 * 3600, ymd(2025, 3, 3), 10 * 3600, title)};
  const auto pages = agenda(options_for(ymd(2025, 3, 3), ymd(2025, 3, 3), ExportLayout::Agenda), items);
  ASSERT_EQ(pages.size(), 2u);
  const std::string& second = pages[1].svg;
  // The rest of the item must start in a box of its own below the repeated heading, at the left
  // margin of 28.
  EXPECT_NE(second.find("<rect x=\"28\" y=\"103\""), std::string::npos);
  EXPECT_EQ(count_of(second, "aria-label=\"Monday, 03 March 2025\""), 1u);
  EXPECT_NE(second.find("translate(28 91)"), std::string::npos);  // heading baseline 91
}

TEST(ExportAgenda, PageLimit) {
  // Each item fills nearly a page: 48 lines of 60-odd lines per item.
  std::string title;
  for (int i = 0; i < 45; ++i) title += "x\n";
  std::vector<ExportItem> items;
  for (int i = 0; i < 1001; ++i)
    items.push_back(timed("e" + std::to_string(i), ymd(2024, 1, 1), 3600, ymd(2024, 1, 1), 7200, title));
  // With one item to a page, 1001 items need 1001 pages, one more than allowed.
  auto pages = layout_agenda_pages(options_for(ymd(2024, 1, 1), ymd(2024, 12, 31), ExportLayout::Agenda), kCalendars,
                                   calendar_index_insert(kCalendars), items, fonts());
  ASSERT_FALSE(pages);
  EXPECT_EQ(pages.error().message, "PDF exceeds 1000 pages; choose a shorter date range.");
}

// A month page's head names the month as the export's language writes it
// standing alone, and the agenda's day headings as it writes a full date.
TEST(ExportMonth, HeadsAreWrittenAsTheLanguageWritesDates) {
  using languages::Language;
  using qim::calendar_localization::format_in_locale;
  for (Language language : {Language::de, Language::ru, Language::pl, Language::cs, Language::fi, Language::hi,
                            Language::bn, Language::pa, Language::tr}) {
    const char* locale = languages::language_locale(language);
    SCOPED_TRACE(locale);
    ExportOptions o = options_for(ymd(2025, 3, 1), ymd(2025, 3, 31), ExportLayout::Month);
    o.language = language;
    const auto pages = month(o, {});
    ASSERT_EQ(pages.size(), 1u);
    // The expected head is formatted independently of the layout, from the first day of the month,
    // so the comparison does not depend on wording fixed in the test.
    const std::string head = format_in_locale(locale, "yMMMM", {ymd(2025, 3, 1), {}, 0, "UTC"});
    EXPECT_NE(pages[0].svg.find("aria-label=\"" + head + "\""), std::string::npos) << head << svg_labels(pages[0].svg);
    // Guards against a silent fallback to English, which none of these languages would write.
    EXPECT_EQ(count_of(pages[0].svg, "aria-label=\"March 2025\""), 0u);
  }
}

TEST(ExportMonth, AYearHasAPageForEachMonthTitledWithIt) {
  // The range stops a day short of the year's end; a month that is covered in part still has its
  // page.
  const auto pages = month(options_for(ymd(2024, 1, 1), ymd(2024, 12, 30), ExportLayout::Month), {});
  ASSERT_EQ(pages.size(), 12u);
  const char* titles[] = {"January 2024", "February 2024", "March 2024",     "April 2024",
                          "May 2024",     "June 2024",     "July 2024",      "August 2024",
                          "September 2024", "October 2024", "November 2024", "December 2024"};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(titles[i]);
    EXPECT_NE(pages[i].svg.find(std::string("aria-label=\"") + titles[i] + "\""), std::string::npos)
        << svg_labels(pages[i].svg);
    EXPECT_EQ(count_of(pages[i].svg, "aria-label=\"Calendar\""), 0u);
  }
  // A month page shows the month's own days in white and the days of the
  // neighbouring months that share its weeks in grey: September 2024 runs
  // from a Sunday to a Monday, six week rows with 6 days before and 6 after.
  EXPECT_EQ(count_of(pages[8].svg, "fill=\"#ffffff\" stroke=\"#ccd2d8\""), 30u);
  // Six rows of seven days are 42 cells, of which 30 are September's own.
  EXPECT_EQ(count_of(pages[8].svg, "fill=\"#f1f3f5\""), 12u);
}

TEST(ExportMonth, LongTitlesWrapInsteadOfBeingCut) {
  // Long enough to need more than one line in a bar that is a single day wide; "Gym" below is the
  // contrast that fits.
  const std::string title = "Clocks changed: late breakfast with the whole family";
  const std::vector<ExportItem> items{
      timed("long", ymd(2025, 3, 5), 0, ymd(2025, 3, 5), 86399, title),
      timed("short", ymd(2025, 3, 6), 0, ymd(2025, 3, 6), 86399, "Gym"),
  };
  const auto pages = month(options_for(ymd(2025, 3, 1), ymd(2025, 3, 31), ExportLayout::Month), items);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& svg = pages[0].svg;
  // A timed bar begins with its start time.
  const std::string shown = "00:00 " + title;
  EXPECT_EQ(count_of(svg, "aria-label=\"" + shown + "\""), 0u) << "too long for one line of its bar";
  EXPECT_EQ(count_of(svg, "aria-label=\"00:00 Gym\""), 1u);
  // Two lines, the first breaking between words, the second the rest or its
  // beginning and an ellipsis; never a word cut without a sign.
  const auto first = svg.find("aria-label=\"00:00 Clocks");
  ASSERT_NE(first, std::string::npos) << svg_labels(svg);
  const std::string line1 = svg.substr(first + 12, svg.find('"', first + 12) - first - 12);
  // Needed before the next checks: the first line has to be a true beginning of the text, or there
  // would be no following character to look at.
  ASSERT_LT(line1.size(), shown.size());
  EXPECT_EQ(shown.compare(0, line1.size(), line1), 0);
  // The character after the first line must be the space at which the text was broken; rest below
  // skips it.
  EXPECT_EQ(shown[line1.size()], ' ') << line1;
  const auto second = svg.find("aria-label=\"", first + 12);
  ASSERT_NE(second, std::string::npos);
  const std::string line2 = svg.substr(second + 12, svg.find('"', second + 12) - second - 12);
  const std::string rest = shown.substr(line1.size() + 1);
  const std::string ellipsis = "\xE2\x80\xA6";
  // Either the second line holds the whole remainder, or it is a beginning of it plus an ellipsis
  // of three bytes. A line "late breakfast" with the ellipsis has 17 bytes, and its first 14 are
  // compared.
  if (line2 != rest) {
    ASSERT_GT(line2.size(), ellipsis.size()) << line2;
    EXPECT_EQ(line2.substr(line2.size() - ellipsis.size()), ellipsis) << line2;
    EXPECT_EQ(rest.compare(0, line2.size() - ellipsis.size(), line2, 0, line2.size() - ellipsis.size()), 0) << line2;
  }
}

TEST(ExportMonth, CellsTitleAndContinuationArrows) {
  // Wednesday 2025-03-05 alone: one row, six grey cells.
  auto pages = month(options_for(ymd(2025, 3, 5), ymd(2025, 3, 5), ExportLayout::Month), {});
  ASSERT_EQ(pages.size(), 1u);
  // The other six days of that week are in March as well, so grey here marks days outside the
  // range, not just those of another month.
  EXPECT_EQ(count_of(pages[0].svg, "fill=\"#f1f3f5\""), 6u);
  EXPECT_NE(pages[0].svg.find("aria-label=\"March 2025\""), std::string::npos);
  // A range over two months: a page for each, titled with its month.
  pages = month(options_for(ymd(2025, 1, 30), ymd(2025, 2, 2), ExportLayout::Month), {});
  // 30 January to 2 February 2025 lies within one week, Monday to Sunday, yet the pages are split
  // by month.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].svg.find("aria-label=\"January 2025\""), std::string::npos);
  EXPECT_NE(pages[1].svg.find("aria-label=\"February 2025\""), std::string::npos);

  // Friday 7 March to Tuesday 11 March 2025: two bars with arrow points.
  const std::vector<ExportItem> items{
      timed("span", ymd(2025, 3, 7), 9 * 3600, ymd(2025, 3, 11), 17 * 3600, "Trip"),
      timed("short", ymd(2025, 3, 3), 9 * 3600, ymd(2025, 3, 3), 10 * 3600, "Standup"),
  };
  pages = month(options_for(ymd(2025, 3, 1), ymd(2025, 3, 31), ExportLayout::Month), items);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& svg = pages[0].svg;
  // The event crosses the weekend, so it is drawn once in each of two week rows, and both pieces
  // carry the mark.
  EXPECT_EQ(count_of(svg, "data-continuation=\"true\""), 2u);
  // The start time where the event starts, not on the bar that continues it.
  EXPECT_EQ(count_of(svg, "aria-label=\"09:00 Trip\""), 1u);
  EXPECT_EQ(count_of(svg, "aria-label=\"Trip\""), 1u);
  EXPECT_EQ(count_of(svg, "aria-label=\"09:00 Standup\""), 1u);
  std::set<std::string> ids;
  for (auto at = svg.find("clipPath id=\""); at != std::string::npos; at = svg.find("clipPath id=\"", at + 1))
    EXPECT_TRUE(ids.insert(svg.substr(at + 13, svg.find('"', at + 13) - at - 13)).second);
  // One clip for each bar: two for the trip and one for the standup.
  EXPECT_EQ(ids.size(), 3u);
}

TEST(ExportMonth, AMonthStaysOnOnePage) {
  // March 2026 has six week rows; a busy last week (four and then ten
  // events on one day) would push its row onto a second page at full height.
  for (const int busy : {4, 10}) {
    // The events are half an hour long and start an hour apart, from 08:00 on, so they do not
    // overlap in time but still need a bar each on the same day.
    SCOPED_TRACE(busy);
    std::vector<ExportItem> items;
    for (int i = 0; i < busy; ++i)
      items.push_back(timed("e" + std::to_string(i), ymd(2026, 3, 30), (8 + i) * 3600, ymd(2026, 3, 30),
                            (8 + i) * 3600 + 1800, "Busy"));
    items.push_back(timed("f", ymd(2026, 3, 2), 9 * 3600, ymd(2026, 3, 2), 10 * 3600, "First"));
    const auto pages = month(options_for(ymd(2026, 3, 1), ymd(2026, 3, 31), ExportLayout::Month), items);
    ASSERT_EQ(pages.size(), 1u);
    // The leading space matches the gap after the start time, as in "08:00 Busy".
    EXPECT_EQ(count_of(pages[0].svg, " Busy\""), std::size_t(busy));
    // The day's label appears once, so its row was neither split nor repeated.
    EXPECT_EQ(count_of(pages[0].svg, "aria-label=\"30 Mar\""), 1u);
    EXPECT_EQ(count_of(pages[0].svg, "aria-label=\"09:00 First\""), 1u);
  }
}

TEST(ExportMonth, EventsOfSeveralDaysSpanTheirWholeDays) {
  // In January 2026 (UTC): Friday 9th 22:00 to Monday 12th 01:00, and
  // Tuesday 13th 23:00 to Wednesday 14th 02:00. Each bar covers its days'
  // whole columns.
  const std::vector<ExportItem> items{
      timed("weekend", ymd(2026, 1, 9), 22 * 3600, ymd(2026, 1, 12), 3600, "Camp"),
      timed("night", ymd(2026, 1, 13), 23 * 3600, ymd(2026, 1, 14), 2 * 3600, "Night shift"),
  };
  const auto pages = month(options_for(ymd(2026, 1, 1), ymd(2026, 1, 31), ExportLayout::Month), items);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& svg = pages[0].svg;
  // The left and right ends of every bar, in drawing order.
  std::vector<std::pair<float, float>> bars;
  // Bars that stay within one week are rounded rects 18 high; those that continue into another
  // week are paths with an arrow point, found by the second expression.
  const std::regex rect("<rect x=\"([0-9.]+)\" y=\"[0-9.]+\" width=\"([0-9.]+)\" height=\"18\" rx");
  const std::regex path("data-continuation=\"true\" d=\"([^\"]+)\"");
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it)
    bars.emplace_back(std::stof((*it)[1]), std::stof((*it)[1]) + std::stof((*it)[2]));
  for (std::sregex_iterator it(svg.begin(), svg.end(), path), end; it != end; ++it) {
    std::vector<float> xs;
    const std::string d = (*it)[1];
    // Takes the x of each moveto and lineto; the smallest and largest give the extent of the bar
    // including its arrow.
    const std::regex point("[ML]([0-9.]+) ");
    for (std::sregex_iterator p(d.begin(), d.end(), point), pe; p != pe; ++p) xs.push_back(std::stof((*p)[1]));
    ASSERT_FALSE(xs.empty());
    bars.emplace_back(*std::min_element(xs.begin(), xs.end()), *std::max_element(xs.begin(), xs.end()));
  }
  // Rects were collected before paths, so the list is put in order of the left edge to match the
  // expected one.
  std::sort(bars.begin(), bars.end());
  // Seven columns share 786 units from the left margin of 28, about 112.29 each. Bars keep one
  // unit clear on either side: Friday to Sunday runs from edge(4) + 1, about 478.14, to edge(7) -
  // 1, which is 813.
  const float column = 786.0f / 7.0f;
  auto edge = [&](int c) { return 28.0f + float(c) * column; };
  // Monday 12th alone; Tuesday 13th to Wednesday 14th; Friday 9th to Sunday 11th.
  const std::vector<std::pair<float, float>> want{
      {edge(0) + 1, edge(1) - 1}, {edge(1) + 1, edge(3) - 1}, {edge(4) + 1, edge(7) - 1}};
  ASSERT_EQ(bars.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The coordinates were rounded when written as decimals, so they are compared with a small
    // tolerance.
    EXPECT_NEAR(bars[i].first, want[i].first, 0.01) << i;
    EXPECT_NEAR(bars[i].second, want[i].second, 0.01) << i;
  }
}

TEST(ExportMonth, ManyLanesContinueWithMarkedRow) {
  std::vector<ExportItem> items;
  // Thirty events over the same days overlap throughout and need thirty lanes, more than one page
  // can hold.
  for (int i = 0; i < 30; ++i)
    items.push_back(timed("e" + std::to_string(i), ymd(2025, 3, 3), 3600, ymd(2025, 3, 9), 3600, "Long"));
  const auto pages = month(options_for(ymd(2025, 3, 3), ymd(2025, 3, 9), ExportLayout::Month), items);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(count_of(pages[0].svg, "aria-label=\"01:00 Long\""), 22u);
  // The remaining 8 of 30 lanes follow on the second page. They are shown there for the first
  // time, so they keep their start time.
  EXPECT_EQ(count_of(pages[1].svg, "aria-label=\"01:00 Long\""), 8u);
  EXPECT_NE(pages[1].svg.find("aria-label=\"03 Mar \xE2\x80\xA6\""), std::string::npos);
}

TEST(ExportMonth, AllDayEventsFillTheirOwnDays) {
  // Service rows of all-day events kept at UTC midnight (14 January, and 20
  // to 23 January 2026), exported in zones on either side of UTC: each bar
  // fills exactly its columns, Wednesday, and Tuesday to Thursday.
  auto row = [](std::string id, Date first, Date end) {
    core::horlane::EventRow r(36);
    r[0] = std::move(id);
    r[1] = "c1";
    r[5] = "default";
    r[6] = "Holiday";
    r[9] = std::to_string(instant_ms({first, 0, 0}));
    r[10] = std::to_string(instant_ms({end, 0, 0}));
    r[11] = "1";
    return core::horlane::SentEvent(std::move(r)).event();
  };
  // Read as an ordinary instant, midnight UTC of 14 January would be 19:00 on the 13th in New York
  // and 09:00 on the 14th in Tokyo. The dates must come out the same in each zone.
  for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Tokyo"}) {
    SCOPED_TRACE(zone);
    ExportOptions o = options_for(ymd(2026, 1, 1), ymd(2026, 1, 31), ExportLayout::Month);
    o.time_zone = date::locate_zone(zone);
    auto one = export_event_to_item(row("one", ymd(2026, 1, 14), ymd(2026, 1, 15)), o.time_zone);
    auto three = export_event_to_item(row("three", ymd(2026, 1, 20), ymd(2026, 1, 23)), o.time_zone);
    // The conversion may give no item, so both results are checked before they are dereferenced.
    ASSERT_TRUE(one && three);
    EXPECT_EQ(one->local_start, (LocalDateTime{ymd(2026, 1, 14), 0, 0}));
    EXPECT_EQ(one->local_end, (LocalDateTime{ymd(2026, 1, 15), 0, 0}));
    const auto pages = month(o, {*one, *three});
    ASSERT_EQ(pages.size(), 1u);
    const std::string& svg = pages[0].svg;
    // The bars of the weeks of 12 and 19 January, whose rows start at y 238 and 314.
    EXPECT_NE(svg.find("<rect x=\"253.57143\" y=\"264\" width=\"110.28572\" height=\"18\""), std::string::npos);
    // Tuesday is column 1: 28 + 112.2857 + 1 is 141.2857, and three columns less 2 are 334.857
    // wide. The bar lies 26 below the top of its row, 314 + 26 = 340, as the other does with 238 +
    // 26 = 264.
    EXPECT_NE(svg.find("<rect x=\"141.2857\" y=\"340\" width=\"334.85715\" height=\"18\""), std::string::npos);
    // Neither event leaves its week, so a continuation mark would mean that a bar had spilled
    // over.
    EXPECT_EQ(count_of(svg, "data-continuation"), 0u);
  }
}

TEST(ExportMonth, UnknownCalendarFails) {
  // The item names a calendar that is not in the list. The layout has to fail as a whole and not
  // leave the event out of the page.
  auto pages = layout_month_pages(options_for(ymd(2025, 3, 1), ymd(2025, 3, 31), ExportLayout::Month), kCalendars,
                                  calendar_index_insert(kCalendars),
                                  {timed("x", ymd(2025, 3, 3), 0, ymd(2025, 3, 3), 3600, "T", "other")}, fonts());
  ASSERT_FALSE(pages);
  EXPECT_EQ(pages.error().message, "Export calendar missing");
}

}  // namespace
}  // namespace qim_app_shared::calendar_export
