/*
 * Checks how notification payloads become shown text and how the page's plain rows are sized. The
 * time tests feed fixed instants and compare whole strings, so a changed separator, zone name or
 * fallback text fails them. The calendar test fills a small store and follows one item through
 * several payloads. The last test mounts a real list in a controller and measures its rows.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "languages/language_locale.h"
#include "languages/shown_dates.h"
#include "local_settings/local_settings.h"
#include "pages/notifications/notification_texts.h"
#include "pages/notifications/notification_times.h"

namespace qim_app_shared::pages::notifications {
namespace {

namespace db = qim_app_shared::core::calendar_store;
using Json = nlohmann::json;
constexpr auto kEnglish = local_settings::Language::en;

// Keys are tried in the order given, and a value that cannot be read as a whole 64-bit number is
// passed over for the next key. Nothing readable at all gives no value.
TEST(NotificationTimes, IntegersAreReadFromNumbersAndPlainDigitStrings) {
  struct Case {
    const char* payload;
    std::optional<std::int64_t> want;
  };
  // The string "1.7e12" is no plain digit string, so the old start, 3, is taken.
  // 9223372036854775808 is one more than a signed 64-bit number can hold, and 18446744073709551615
  // fits only an unsigned one. With two readable keys the earlier one in the list wins, whatever
  // their order in the payload. An array has no keys to look up.
  const Case cases[] = {
      {R"({"startAtMs":"42"})", 42},
      {R"({"startAtMs":"+5"})", 5},
      {R"({"startAtMs":"-7"})", -7},
      {R"({"startAtMs":"1.7e12","oldStartAtMs":3})", 3},
      {R"({"startAtMs":" 5"})", std::nullopt},
      {R"({"startAtMs":42.5})", std::nullopt},
      {R"({"startAtMs":"9223372036854775808"})", std::nullopt},
      {R"({"startAtMs":18446744073709551615,"oldStartAtMs":"1"})", 1},
      {R"({"occurrenceStartAtMs":1,"startAtMs":2})", 1},
      {R"(["startAtMs"])", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(payload_i64_by_keys(Json::parse(c.payload),
                                  {"occurrenceStartAtMs", "newStartAtMs", "startAtMs", "oldStartAtMs"}),
              c.want);
  }
}

TEST(NotificationTimes, EventTimesFollowTheDisplayZone) {
  const db::ZoneRef berlin = qim::calendar_time::find_zone("Europe/Berlin");
  // A null zone stands for UTC in the cases below, so a failed lookup must stop the test here;
  // otherwise it would show up as wrong hours.
  ASSERT_NE(berlin, nullptr);
  struct Case {
    const char* payload;
    db::ZoneRef zone;
    const char* want;
  };
  // 1736946000000 is 13:00 UTC, so 14:00 in Berlin, and an end 5,400,000 ms later is 15:30 on the
  // same day, which needs one date only. In the clock-change case two hours pass while the clocks
  // move from 01:00 to 04:00. An end too large for a date is left out and the start stands alone,
  // but an end without a start gives the fallback text. All-day dates are trimmed, and equal ones
  // are written once.
  const Case cases[] = {
      {R"({"startAtMs":1736946000000,"endAtMs":1736951400000})", berlin, "Wed, 15 Jan 2025, 14:00–15:30 CET"},
      {R"({"startAtMs":1736946000000,"endAtMs":1737018000000})", berlin,
       "Wed, 15 Jan 2025, 14:00 CET – Thu, 16 Jan 2025, 10:00 CET"},
      // The clocks go forward between start and end: two full stamps.
      {R"({"startAtMs":1743292800000,"endAtMs":1743300000000})", berlin,
       "Sun, 30 Mar 2025, 01:00 CET – Sun, 30 Mar 2025, 04:00 CEST"},
      {R"({"startAtMs":1736946000000})", nullptr, "Wed, 15 Jan 2025, 13:00 UTC"},
      {R"({"startAtMs":1736946000000,"endAtMs":9223372036854775807})", nullptr, "Wed, 15 Jan 2025, 13:00 UTC"},
      {R"({"endAtMs":1736946000000})", nullptr, "Date and time unavailable"},
      {R"({"specialDayStartDate":"2025-12-24","specialDayEndDate":"2025-12-24"})", nullptr, "2025-12-24 (all day)"},
      {R"({"specialDayStartDate":" 2025-12-24 ","newSpecialDayEndDate":"2025-12-26"})", nullptr,
       "2025-12-24 – 2025-12-26 (all day)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(event_when_text(Json::parse(c.payload), c.zone, kEnglish), c.want);
  }
  // One millisecond before the epoch belongs to the last minute of 1969. Rounding towards zero
  // would show 1 January 1970, 00:00.
  EXPECT_EQ(occurred_text(-1, nullptr, kEnglish), "Wed, 31 Dec 1969, 23:59 UTC");
  // The two extremes lie outside the range of dates and must give the fallback text, not an
  // overflowed date.
  EXPECT_EQ(occurred_text(std::numeric_limits<std::int64_t>::max(), berlin, kEnglish), "Date and time unavailable");
  EXPECT_EQ(occurred_text(std::numeric_limits<std::int64_t>::min(), berlin, kEnglish), "Date and time unavailable");
}

// A notification's time is the language's own writing of the instant in the
// display zone: its names and order, the zone after it, on the one 24-hour
// clock and in the Latin digits the grid writes its times in, even where the
// language alone would take a 12-hour clock (hi, bn, pa, el) or its own
// digits (bn).
TEST(NotificationTimes, StampsAreWrittenAsEachLanguageWritesDates) {
  using languages::Language;
  using namespace std::chrono_literals;
  const db::ZoneRef berlin = qim::calendar_time::find_zone("Europe/Berlin");
  constexpr std::int64_t kAt = 1736974800000;  // 22:00 in Berlin
  // The grid's own writing of the same instant, used further down as the yardstick for languages
  // that write hours the same way.
  const std::string grid_time = *qim::calendar_time::local_time_hhmm(berlin, kAt);
  ASSERT_EQ(grid_time, "22:00");
  // Written out in full for two languages, so that digits and order are checked against fixed text
  // and not only against the formatter used in the loop.
  EXPECT_EQ(occurred_text(kAt, berlin, Language::hi), "बुध, 15 जन॰ 2025, 22:00 CET");
  EXPECT_EQ(occurred_text(kAt, berlin, Language::bn), "বুধ, 15 জানু, 2025, 22:00 CET");
  for (Language language : {Language::en, Language::de, Language::ru, Language::pl, Language::cs, Language::fi,
                            Language::hi, Language::bn, Language::pa, Language::el, Language::tr}) {
    SCOPED_TRACE(languages::language_locale(language));
    // The parts are given by hand, with Berlin's winter offset of 3600 seconds, so the expected
    // stamp does not depend on the zone lookup under test.
    const qim::date_pattern::DateTimeParts at{2025y / std::chrono::January / 15, 22h, 3600, "CET"};
    const std::string stamp = occurred_text(kAt, berlin, language);
    EXPECT_EQ(stamp, languages::format_shown(language, languages::kDayDateTimeSkeleton, at) + " CET");
    const std::string range =
        event_when_text(Json::parse(R"({"startAtMs":1736974800000,"endAtMs":1736978400000})"), berlin, language);
    // The end is one hour after the start, so 23 o'clock. Only the end time and its zone are
    // searched for, because what stands before them differs by language.
    EXPECT_NE(range.find(languages::format_shown_time(language, 23h) + " CET"), std::string::npos) << range;
    // Where the language writes hours as the grid does, they are the grid's.
    if (languages::format_shown_time(language, 22h) == grid_time) {
      EXPECT_NE(stamp.find(grid_time), std::string::npos) << stamp;
    }
  }
}

// The item's start and occurrence are the same instant, 13:00 UTC. Both are shown as 14:00 CET
// because the display zone comes from the store.
TEST(NotificationTimes, RowsTakeTheirCalendarNameAndColourFromTheStore) {
  auto store = db::CalendarHandle::create();
  store.set_time_zone("Europe/Berlin");
  core::horlane::Calendar work;
  work.id = "c1";
  // The spaces around the name are there to be trimmed: the label is expected as "Work".
  work.name = "  Work ";
  work.colour = "#FF0000";
  store.set_calendars({work});

  zc::ZunNotificationItem item;
  item.event.api_code = "HAPI_PatchEvent";
  item.event.occurred_at_ms = 1736946000000;
  item.event.payload = Json::parse(R"({"calendarUuid":"c1","startAtMs":1736946000000})");
  auto d = notification_display(item, zc::NotificationTab::Calendar, &store, kEnglish);
  EXPECT_EQ(d.title, "Event Edited");
  EXPECT_EQ(d.label, "Work");
  // Channels of 0 and 1 stay exact however the colour is converted, so plain equality works here.
  EXPECT_EQ(d.colour, (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(d.when, "Wed, 15 Jan 2025, 14:00 CET");
  EXPECT_EQ(d.occurred, "Wed, 15 Jan 2025, 14:00 CET");

  // A payload's own name and colour win; an unknown calendar shows its id.
  item.event.payload = Json::parse(R"({"calendarUuid":"c1","calendarName":"Trip","colorHex":"00ff00"})");
  // This payload's colour has no leading # and is in lower case, and must still be read.
  d = notification_display(item, zc::NotificationTab::Calendar, &store, kEnglish);
  EXPECT_EQ(d.label, "Trip");
  EXPECT_EQ(d.colour, (std::array<float, 4>{0, 1, 0, 1}));
  item.event.payload = Json::parse(R"({"calendarUuid":"c9"})");
  d = notification_display(item, zc::NotificationTab::Calendar, &store, kEnglish);
  EXPECT_EQ(d.label, "c9");
  // A calendar the store does not hold, with no colour in the payload, takes this fixed default.
  EXPECT_EQ(d.colour, (std::array<float, 4>{0.31f, 0.47f, 0.77f, 1.0f}));

  // A system row repeats when it happened.
  d = notification_display(item, zc::NotificationTab::System, &store, kEnglish);
  // The payload has no start time by now, so the text can only come from the time of occurrence.
  EXPECT_EQ(d.when, d.occurred);
  EXPECT_EQ(d.label, "System");
}

}  // namespace
}  // namespace qim_app_shared::pages::notifications

#include "pages/notifications/list_rows.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::pages::notifications {
namespace {

namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_text::VantrelText;

// Status and message rows keep their heights in a mounted list, whatever
// their text.
TEST(ListRows, StatusAndMessageRowsHaveFixedHeights) {
  auto c = vc::controller_new({400, 600, 1});
  // The list's general row height is 56, but its second row needs 92; the extents set below give
  // each row its own.
  auto list = std::make_shared<vl::VirtualList>(
      3,
      [](std::uint64_t i) {
        if (i == 0) return list_status_row("Loading posts...");
        if (i == 1) return list_message_row("No posts in this feed.");
        return list_status_row("Loading more posts...");
      },
      56.0f, vl::SelectionMode::None);
  list->set_extents({56, 92, 56});  // the list's owner gives it the rows' heights
  list->rebuild();
  const auto view = vc::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {},
                                                 vl::VantrelListView::with_virtual_list(list));
  list->list_view = view;
  for (int i = 0; i < 3; ++i) vc::controller_ensure_layout(*c);

  std::map<std::string, float> heights;  // px
  for (const auto& entry : c->entries) {
    const auto* t = dynamic_cast<const VantrelText*>(entry.widget.get());
    if (!t) continue;
    // The view spans 2 units over a window 600 px high, so one unit is 300 px: a row of 56 px
    // measures about 0.187.
    heights[t->text] = vc::controller_widget_bounds(*c, entry.id)->height * 300.0f;
    EXPECT_EQ(t->font_size, 12.0f) << t->text;
    EXPECT_EQ(t->line_height, 16.0f) << t->text;
  }
  // A text that was never mounted reads as 0 from the map, so a missing row fails here too. Half a
  // pixel allows for rounding in the conversion.
  EXPECT_NEAR(heights["Loading posts..."], 56.0f, 0.5f);
  EXPECT_NEAR(heights["No posts in this feed."], 92.0f, 0.5f);
  EXPECT_NEAR(heights["Loading more posts..."], 56.0f, 0.5f);
}

}  // namespace
}  // namespace qim_app_shared::pages::notifications
