#include "core/horlane/waiting_rows.h"

#include <gtest/gtest.h>

#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace column = qim_app_shared::core::horlane::event_column;

// A row of the series "s1" as the pages hold it (32 columns).
Texts held(const std::string& id, const std::string& kind, const std::string& key, const std::string& series = "s1") {
  Texts row(32);
  row[column::id] = id;
  row[column::kind] = kind;
  row[column::title] = "Swim";
  row[column::series_id] = series;
  row[column::occurrence_key] = key;
  row[column::version] = "4";
  return row;
}

HorlaneMutationRecord change(const std::string& api, Texts fields) {
  HorlaneMutationRecord record;
  record.api = api;
  record.fields = std::move(fields);
  return record;
}

// Each waiting change to a series shows on exactly the held occurrences it
// reaches, with its title and the waiting status, until the services take it.
TEST(WaitingSeriesRows, EachChangeShowsOnTheOccurrencesItReaches) {
  // One occurrence overridden: fields 1 series, 2 occurrence, 5 title.
  const auto one = change("HAPI_CreateRecurrenceException",
                          {"cal", "s1", "2024-05-08T09:00:00", "0", "req", "Swim solo", "", "", "0"});
  // The series cut at an occurrence, the same positions.
  const auto following = change("HAPI_SplitRecurringSeries",
                                {"cal", "s1", "2024-05-08T09:00:00", "4", "req", "Swim club", "", ""});
  // Every event of the series: 0 the series, 2 title, 10 its rule.
  Texts all_fields(24);
  all_fields[0] = "s1";
  all_fields[2] = "Swim all";
  all_fields[10] = "FREQ=WEEKLY";
  const auto all = change("HAPI_PatchEvent", all_fields);
  Texts plain_fields = all_fields;
  plain_fields[10].clear();
  const auto plain = change("HAPI_PatchEvent", plain_fields);

  const Texts master = held("s1", "recurrence_master", "2024-05-01T09:00:00");
  const Texts before = held("c1", "recurrence_clone", "2024-05-01T09:00:00");
  const Texts at = held("c2", "recurrence_clone", "2024-05-08T09:00:00");
  const Texts after = held("c3", "recurrence_clone", "2024-05-15T09:00:00");
  const Texts moved_after = held("x3", "recurrence_exception", "2024-05-15T09:00:00");
  const Texts elsewhere = held("o2", "recurrence_clone", "2024-05-08T09:00:00", "s2");
  struct Case {
    const char* what;
    const HorlaneMutationRecord& record;
    const Texts& row;
    std::optional<std::string> title;
  };
  for (const Case& c : {Case{"override, its occurrence", one, at, "Swim solo"},
                        Case{"override, another occurrence", one, after, std::nullopt},
                        Case{"override, the series row", one, master, std::nullopt},
                        Case{"override, another series", one, elsewhere, std::nullopt},
                        Case{"split, before the cut", following, before, std::nullopt},
                        Case{"split, at the cut", following, at, "Swim club"},
                        Case{"split, after the cut", following, after, "Swim club"},
                        Case{"split, an occurrence overridden on its own", following, moved_after, std::nullopt},
                        Case{"whole series, an occurrence", all, before, "Swim all"},
                        Case{"whole series, an override", all, moved_after, std::nullopt},
                        Case{"whole series, the series row", all, master, std::nullopt},
                        Case{"a plain event's edit", plain, before, std::nullopt}}) {
    SCOPED_TRACE(c.what);
    const auto row = waiting_series_row(c.record, c.row);
    ASSERT_EQ(row.has_value(), c.title.has_value());
    if (!row) continue;
    EXPECT_EQ(text_at(*row, column::title), *c.title);
    EXPECT_EQ(text_at(*row, column::id), text_at(c.row, column::id));
    EXPECT_EQ(text_at(*row, column::status), column::waiting_status);
  }
}

// An overridden occurrence shows as the override the services make, with
// the version they give it, so that a second offline edit of it names that
// override instead of meeting it as a change made elsewhere.
TEST(WaitingSeriesRows, AnOverrideShowsAsTheOverrideItBecomes) {
  const auto one = change("HAPI_CreateRecurrenceException",
                          {"cal", "s1", "2024-05-08T09:00:00", "0", "req", "Swim solo", "", "", "0"});
  const auto fresh = waiting_series_row(one, held("c2", "recurrence_clone", "2024-05-08T09:00:00"));
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(text_at(*fresh, column::kind), "recurrence_exception");
  EXPECT_EQ(text_at(*fresh, column::version), "1");
  const auto again = waiting_series_row(one, held("x2", "recurrence_exception", "2024-05-08T09:00:00"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(text_at(*again, column::version), "5");
}

// An event whose changed reminders wait shows as not sent yet, at the
// version the services give it once they take them (so that an edit made
// meanwhile is made against that); other events are left alone.
TEST(WaitingRows, AnEventWhoseRemindersWaitShowsAsNotSentAtTheVersionTheyGiveIt) {
  const auto reminders = change("HAPI_SetEventReminders", {"ev-1", "8", "req"});
  EXPECT_EQ(waiting_change_event_id(reminders), "ev-1");
  Texts row(32);
  row[column::id] = "ev-1";
  row[column::title] = "Optician";
  row[column::version] = "7";
  const auto shown = waiting_event_row(reminders, row);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(text_at(*shown, column::title), "Optician");
  EXPECT_EQ(text_at(*shown, column::version), "9");
  EXPECT_EQ(text_at(*shown, column::status), column::waiting_status);
  row[column::id] = "ev-2";
  EXPECT_FALSE(waiting_event_row(reminders, row).has_value());
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
