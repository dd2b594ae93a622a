/*
 * Puts made-up events into a test day source and checks what layout_event_lanes makes of the week:
 * which lane a bar takes, which columns it covers, its label, colours and key. The fixture gives
 * each test a fresh store set to Paris time, because the day an event falls on depends on the
 * zone. Most checks go through two readers, one that flattens a layout to ids and one that looks a
 * segment up by id. A layout also yields a hint that is passed to the layout of the following
 * week, so a bar running over the week's end stays in its lane.
 */
#include <gtest/gtest.h>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/event_lanes/event_lanes.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace day_source::test;

// The week of Monday 3 June 2024, in Paris.
std::int64_t at(unsigned day, int hour, int minute = 0) { return local_ms("Europe/Paris", 2024, 6, day, hour, minute); }
// The range handed to the layout includes both ends, and columns count from kMonday as 0, so
// Tuesday 4 June is column 1 and kSunday column 6.
const Date kMonday = ymd(2024, 6, 3);
const Date kSunday = ymd(2024, 6, 9);

// Keeps the order of lanes and of bars within a lane, so a comparison checks both. An empty lane
// stays as an empty list, and a key without an event id reads "busy".
std::vector<std::vector<std::string>> lane_ids(const EventLaneLayout& layout) {
  std::vector<std::vector<std::string>> out;
  for (const auto& lane : layout) {
    auto& ids = out.emplace_back();
    for (const auto& seg : lane) ids.push_back(seg.key.event_id() ? *seg.key.event_id() : "busy");
  }
  return out;
}

// The reference points into `layout`, which must outlive it. A missing id throws, so the test
// fails there instead of reading a segment that does not exist.
const EventSegment& find(const EventLaneLayout& layout, const std::string& id) {
  for (const auto& lane : layout) {
    for (const auto& seg : lane) {
      if (seg.key.event_id() && *seg.key.event_id() == id) return seg;
    }
  }
  throw std::runtime_error("no segment " + id);
}

class EventLanes : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set_time_zone("Europe/Paris");
    // The calendar "plain" has an empty colour, which is what sends the colour test to the theme's
    // default.
    store.set_calendars({calendar("w", "#000000"), calendar("r", "#ffffff"),
                             calendar("fb"), calendar("plain", "")});
  }
  EventLaneLayout week(const LaneContinuationHint& hint = {}) {
    return layout_event_lanes(store, kMonday, kSunday, hint);
  }
  TestDaySource store;
};

TEST_F(EventLanes, AllDayAndEarlierEventsTakeTheUpperLanes) {
  // Stored in the reverse of the expected order, so insertion order alone cannot make the check
  // pass.
  store.put(timed_event("late", "w", at(4, 11), at(4, 12)));
  store.put(timed_event("early", "w", at(4, 9), at(4, 10)));
  store.put(day_event("holiday", "w", "2024-06-04", "2024-06-05"));
  EXPECT_EQ(lane_ids(week()), (std::vector<std::vector<std::string>>{{"holiday"}, {"early"}, {"late"}}));
}

TEST_F(EventLanes, LongerBarsFirstAndLaterBarsReuseFreedLanes) {
  // Length outranks start time: "one-day" begins at 8, two hours before "three-day", yet goes
  // below it. "three-day" holds columns 1 to 3 of the upper lane, so "friday" in column 4 fits
  // behind it, while "thursday" in column 3 has to use the lane "one-day" left free after Tuesday.
  store.put(timed_event("one-day", "w", at(4, 8), at(4, 9)));
  store.put(timed_event("three-day", "w", at(4, 10), at(6, 12)));
  store.put(timed_event("friday", "w", at(7, 10), at(7, 11)));
  store.put(timed_event("thursday", "w", at(6, 14), at(6, 15)));
  const auto layout = week();
  EXPECT_EQ(lane_ids(layout),
            (std::vector<std::vector<std::string>>{{"three-day", "friday"}, {"one-day", "thursday"}}));
  const EventSegment& three = find(layout, "three-day");
  EXPECT_EQ(three.first, 1u);
  EXPECT_EQ(three.last, 3u);
  EXPECT_FALSE(three.continues_before);
  EXPECT_FALSE(three.continues_after);
}

TEST_F(EventLanes, BarsOfEventsOverSeveralDaysStartAndEndOnSixths) {
  struct Case {
    const char* id;
    std::int64_t start, end;
    bool all_day;
    std::uint64_t first, last;
    float start_fraction, end_fraction;
  };
  // A sixth of a column is four hours. In the all-day row 09:00 is 2.25 sixths and is expected at
  // 2/6, and 13:00 is 3.25 sixths and is expected at 4/6: starts round down, ends round up. The
  // overnight rows expect exceptions to this, such as 0.0 for a start at 18:00, and an event
  // inside one day fills its column.
  const Case cases[] = {
      {"evening to morning", at(3, 18), at(5, 6), false, 0, 2, 0.0f, 2.0f / 6},
      {"short overnight", at(3, 21), at(4, 16), false, 0, 1, 5.0f / 6, 5.0f / 6},
      {"short overnight ending early", at(3, 23), at(4, 0, 30), false, 0, 1, 1.0f / 6, 1.0f / 6},
      {"short overnight starting late", at(3, 23), at(4, 3), false, 0, 1, 5.0f / 6, 5.0f / 6},
      {"long late start", at(3, 20), at(5, 22), false, 0, 2, 5.0f / 6, 1.0f},
      {"all day with times", at(3, 9), at(4, 13), true, 0, 1, 2.0f / 6, 4.0f / 6},
      {"within one day", at(5, 9), at(5, 17), false, 2, 2, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TestItem row = timed_event(c.id, "w", c.start, c.end);
    if (c.all_day) row.item.all_day = true;
    // Rows from earlier cases stay in the store and may push this bar to another lane, so the
    // segment is looked up by id and its lane is not checked.
    store.put(row);
    const EventLaneLayout layout = week();
    const EventSegment& seg = find(layout, c.id);
    EXPECT_EQ(seg.first, c.first);
    EXPECT_EQ(seg.last, c.last);
    EXPECT_FLOAT_EQ(seg.start_fraction, c.start_fraction);
    EXPECT_FLOAT_EQ(seg.end_fraction, c.end_fraction);
  }
}

TEST_F(EventLanes, LongLabelsAreShortenedByCharacter) {
  struct Case {
    std::string title, want;
  };
  // The accented letter takes two bytes in UTF-8, so e28 is 28 characters but 56 bytes and would
  // be cut if the limit counted bytes. A title of 28 characters stays whole; one of 29 becomes its
  // first 25 plus three dots, 28 again.
  std::string e28, e25;
  for (int i = 0; i < 28; ++i) e28 += "\u00e9";
  for (int i = 0; i < 25; ++i) e25 += "\u00e9";
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxyzAB", "abcdefghijklmnopqrstuvwxyzAB"},
      {"abcdefghijklmnopqrstuvwxyzABC", "abcdefghijklmnopqrstuvwxy..."},
      {e28, e28},
      {e28 + "\u00e9", e25 + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The id is the same in every case, so the check relies on the new row replacing the one
    // before it.
    store.put(day_event("label", "w", "2024-06-05", "2024-06-06", c.title));
    EXPECT_EQ(find(week(), "label").label, c.want);
  }
}

TEST_F(EventLanes, ContinuingEventKeepsItsLaneFromTheHint) {
  // Starts on Saturday 1 June, before the week shown. The hint asks for lane 2, so lanes 0 and 1
  // are expected to exist but stay empty.
  store.put(timed_event("trip", "w", at(1, 10), at(4, 10)));
  auto layout = week({{"trip", 2}});
  EXPECT_EQ(lane_ids(layout), (std::vector<std::vector<std::string>>{{}, {}, {"trip"}}));
  EXPECT_TRUE(find(layout, "trip").continues_before);

  // "b" on Monday and "a" on Tuesday do not overlap, so they share lane 0 and leave lane 1 empty
  // above the hinted bar.
  store.put(timed_event("a", "w", at(4, 11), at(4, 12)));
  store.put(timed_event("b", "w", at(3, 11), at(3, 12)));
  layout = week({{"trip", 2}});
  EXPECT_EQ(lane_ids(layout), (std::vector<std::vector<std::string>>{{"b", "a"}, {}, {"trip"}}));
  EXPECT_EQ(lane_ids(week()), (std::vector<std::vector<std::string>>{{"trip"}, {"b", "a"}}))
      << "without a hint the continuing bar is packed like any other";
}

TEST_F(EventLanes, HintCarriesTheLanesOfEventsThatGoOn) {
  // "across" covers Saturday and Sunday of this week and takes lane 0. "short" on Saturday and the
  // busy block on Sunday share lane 1, which pushes "into-next" down to lane 2.
  store.put(timed_event("short", "w", at(8, 9), at(8, 10)));
  store.put(timed_event("across", "w", at(8, 11), at(11, 10)));
  store.put(timed_event("into-next", "w", at(9, 12), at(10, 10)));
  store.put(busy_block("fb", at(9, 8), at(12, 8)));
  const auto layout = week();
  EXPECT_EQ(lane_ids(layout),
            (std::vector<std::vector<std::string>>{{"across"}, {"short", "busy"}, {"into-next"}}));
  EXPECT_EQ(lane_continuation_hint(layout), (LaneContinuationHint{{"across", 0}, {"into-next", 2}}))
      << "busy time never enters the hint";

  // Lanes 0 and 2 are claimed by the hint, so the busy block, which has no entry there, fills the
  // gap in lane 1.
  const auto next = layout_event_lanes(store, ymd(2024, 6, 10), ymd(2024, 6, 16), lane_continuation_hint(layout));
  EXPECT_EQ(lane_ids(next), (std::vector<std::vector<std::string>>{{"across"}, {"busy"}, {"into-next"}}));
}

TEST_F(EventLanes, HiddenDetailsAndBusyTimeCannotBeOpened) {
  store.put(private_event("secret", "r", at(5, 9), at(5, 10)));
  store.put(timed_event("open", "r", at(5, 11), at(5, 12)));
  store.put(busy_block("fb", at(6, 8), at(6, 9)));
  std::vector<EventSegmentKey> keys;
  for (const auto& lane : week()) {
    for (const auto& seg : lane) keys.push_back(seg.key);
  }
  // Keys come lane by lane: "secret" on Wednesday and the busy block on Thursday share the upper
  // lane, and "open" lies below. The private event's key carries its calendar and times but not
  // its id.
  const std::vector<EventSegmentKey> want{
      {EventSegmentKey::Busy{"r", at(5, 9), at(5, 10), false}},
      {EventSegmentKey::Busy{"fb", at(6, 8), at(6, 9), false}},
      {EventSegmentKey::Event{"open"}},
  };
  EXPECT_EQ(keys, want);
}

TEST_F(EventLanes, ColoursComeFromTheCalendarOrTheDefault) {
  store.put(timed_event("dark", "w", at(5, 9), at(5, 10)));
  store.put(timed_event("light", "r", at(5, 11), at(5, 12)));
  store.put(timed_event("uncoloured", "plain", at(5, 13), at(5, 14)));
  const auto layout = week();
  EXPECT_EQ(find(layout, "dark").colour, (day_source::LinearRgb{0, 0, 0}));
  EXPECT_EQ(find(layout, "dark").text_colour, kWhiteText);
  EXPECT_EQ(find(layout, "light").text_colour, kBlackText);
  const auto fallback = vantrel_theme::theme().calendar_colours[0];
  EXPECT_EQ(find(layout, "uncoloured").colour, (day_source::LinearRgb{fallback[0], fallback[1], fallback[2]}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
