/*
 * Checks the calendar copy and the reminders kept beside it against real SQLite files in a
 * temporary folder. The fixture gives each test its own folder and points APPDATA at it, so every
 * path worked out from an account name lands there. Most tests save, read back through the public
 * functions and compare; the others look at the files themselves for permissions, links and
 * removal. The last tests cover the reminders, which share the file with the copy.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "core/calendar_copy/copy_capture.h"
#include "core/calendar_copy/copy_store.h"
#include "core/calendar_copy/copy_file/reminder_copy.h"

namespace qim_app_shared::core::calendar_copy {
namespace {

namespace fs = std::filesystem;
namespace db = qim_app_shared::core::calendar_store;

// Dereferences without a check, so it is only for day numbers that have a date.
Date date_from(DayNumber day) { return *qim::calendar_time::date_from_day_number(day); }

// Builds the folder before each test and removes it afterwards. APPDATA is set for the whole
// process, so tests of this fixture cannot run at the same time in several threads.
class CalendarCopyStore : public ::testing::Test {
 protected:
  CalendarCopyStore() {
    // The process id separates test programs running side by side, and the counter separates the
    // tests within one of them.
    static std::atomic<int> counter{0};
    m_dir = fs::temp_directory_path() / ("calendar-copy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can be used again, so a folder left by an earlier run is cleared first.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    ::setenv("APPDATA", m_dir.c_str(), 1);
  }
  ~CalendarCopyStore() override {
    ::unsetenv("APPDATA");
    // With an error code the removal does not throw, which in a destructor would end the program.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  // Takes an account name that has a path; a blank one is an error and is tested directly on
  // calendar_copy_path.
  fs::path path(const std::string& account = "user-1") { return *calendar_copy_path(account); }

  // Fills only the id, the calendar id and the title of 32 columns. The store itself needs just
  // the first two; the title carries the bytes that have to survive.
  static CopiedEvent event(std::string id, std::string calendar, DayNumber first, DayNumber last,
                           std::string title = "t") {
    std::vector<std::string> columns(32);
    columns[0] = std::move(id);
    columns[1] = std::move(calendar);
    columns[6] = std::move(title);
    return {std::move(columns), first, last};
  }
  // Sorted, so that expectations do not depend on the load's order, which is by first day and then
  // by id.
  static std::vector<std::string> ids(const CalendarCopy& copy) {
    std::vector<std::string> out;
    for (const auto& e : copy.events) out.push_back(e.columns[0]);
    std::sort(out.begin(), out.end());
    return out;
  }
  CalendarCopy read() {
    auto copy = load_calendar_copy(path());
    EXPECT_TRUE(copy && *copy);
    // EXPECT does not stop the test, so a failed load yields an empty copy here instead of
    // dereferencing nothing.
    return copy && *copy ? **copy : CalendarCopy{};
  }

  fs::path m_dir;
  // Wide enough that the trim removes none of the days used below, which leaves the other rules to
  // be tested alone.
  const std::vector<KeptSpan> everything{{0, 10'000'000}};
};

TEST_F(CalendarCopyStore, IsPerAccountPrivateAndNotCreatedByReading) {
  EXPECT_NE(path("user-1"), path("user-2"));
  EXPECT_EQ(path().parent_path(), m_dir / "tavikcal-desktop" / "calendar_copy");
  // A name of only blanks is refused with this exact error text.
  EXPECT_EQ(calendar_copy_path(" \t").error(), "account");
  // A load without a file succeeds and holds none; the first check is for failure, the second for
  // content.
  auto nothing = load_calendar_copy(path());
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing);
  EXPECT_FALSE(fs::exists(path()));

  ASSERT_TRUE(save_calendar_copy(path(), {.zone_name = "Europe/Berlin", .saved_at_ms = 5}, everything));
  struct stat file{}, dir{};
  ASSERT_EQ(::stat(path().c_str(), &file), 0);
  ASSERT_EQ(::stat(path().parent_path().c_str(), &dir), 0);
  // The mask leaves the permission bits: the file is read and written by its owner only, and the
  // folder is open to its owner only.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.st_mode & 0777, 0700u);
}

// A folder on the way that is a link, or that others may write to, is
// refused, and nothing is written through it.
TEST_F(CalendarCopyStore, AFolderThatIsNotPrivateIsRefused) {
  const fs::path middle = m_dir / "tavikcal-desktop";
  const fs::path elsewhere = m_dir / "elsewhere";
  // The target folder exists beforehand, so a save that followed the link would have a place to
  // write and the emptiness check would notice it.
  fs::create_directories(elsewhere / "calendar_copy");
  fs::create_directory_symlink(elsewhere, middle);
  EXPECT_FALSE(save_calendar_copy(path(), {.saved_at_ms = 1}, everything));
  EXPECT_TRUE(fs::is_empty(elsewhere / "calendar_copy"));
  // Removes the link itself and not the folder it points to, which makes room for a real folder of
  // the same name.
  fs::remove(middle);
  fs::create_directories(middle / "calendar_copy");
  // Replaces the mode with 0702: everything for the owner, and writing for others, which alone has
  // to cause the refusal.
  fs::permissions(middle / "calendar_copy", fs::perms::owner_all | fs::perms::others_write);
  EXPECT_FALSE(save_calendar_copy(path(), {.saved_at_ms = 1}, everything));
  EXPECT_TRUE(fs::is_empty(middle / "calendar_copy"));
}

TEST_F(CalendarCopyStore, AWindowsRowsReplaceTheCopysOnItsDaysOnly) {
  // Event a2 on day 140 lies outside its calendar's window of 100 to 130 and is stored all the
  // same, because a save does not check events against windows. It serves below as the row a
  // reload must not touch.
  CalendarCopy first{.zone_name = "Europe/Berlin",
                     .calendars = {{"cal-a", "A"}, {"cal-b", "B"}},
                     .windows = {{"cal-a", 100, 130}, {"cal-b", 100, 130}},
                     .events = {event("a1", "cal-a", 101, 101), event("a2", "cal-a", 140, 140),
                                event("b1", "cal-b", 102, 103, "bytes \x01\xff kept")},
                     .saved_at_ms = 1000};
  ASSERT_TRUE(save_calendar_copy(path(), first, everything));
  CalendarCopy again = read();
  EXPECT_EQ(again.zone_name, "Europe/Berlin");
  EXPECT_EQ(again.saved_at_ms, 1000);
  EXPECT_EQ(again.calendars, first.calendars);
  EXPECT_EQ(ids(again), (std::vector<std::string>{"a1", "a2", "b1"}));
  for (const auto& e : again.events) {
    // Compares the whole event, including the control byte and the byte that is not valid UTF-8 in
    // its title.
    if (e.columns[0] == "b1") EXPECT_EQ(e, first.events.back()) << "every byte and the days come back";
  }

  // Calendar a loaded again over its days: a1 went on the service, a3 came;
  // a2 lies outside the window and b1 belongs to another calendar.
  ASSERT_TRUE(save_calendar_copy(
      path(), {.windows = {{"cal-a", 95, 130}}, .events = {event("a3", "cal-a", 120, 121)}, .saved_at_ms = 2000},
      everything));
  again = read();
  EXPECT_EQ(again.saved_at_ms, 2000);
  EXPECT_EQ(again.calendars, first.calendars) << "a load without calendars keeps them";
  EXPECT_EQ(ids(again), (std::vector<std::string>{"a2", "a3", "b1"}));

  // A calendar no longer listed goes with its events and windows.
  ASSERT_TRUE(save_calendar_copy(path(), {.calendars = {{"cal-a", "A"}}, .saved_at_ms = 3000}, everything));
  // Only cal-a was listed, so b1 goes although no window of this save covers its days.
  again = read();
  EXPECT_EQ(ids(again), (std::vector<std::string>{"a2", "a3"}));
  for (const auto& w : again.windows) EXPECT_EQ(w.calendar_id, "cal-a");
}

TEST_F(CalendarCopyStore, TrimsToTheKeptSpans) {
  // Borders are inclusive. "across" ends on day 100 and stays, "after" starts on 200 and goes, and
  // the window 50 to 99 ends one day short. The window 400 to 450 lies between the two spans, so
  // it is dropped.
  const std::vector<KeptSpan> keep{{100, 199}, {500, 530}};
  ASSERT_TRUE(save_calendar_copy(path(),
                                 {.windows = {{"c", 50, 99}, {"c", 100, 199}, {"c", 400, 450}, {"c", 500, 530}},
                                  .events = {event("before", "c", 60, 70), event("across", "c", 90, 100),
                                             event("in", "c", 150, 150), event("after", "c", 200, 210),
                                             event("looked", "c", 510, 510)},
                                  .saved_at_ms = 1},
                                 keep));
  const CalendarCopy copy = read();
  EXPECT_EQ(ids(copy), (std::vector<std::string>{"across", "in", "looked"}));
  EXPECT_EQ(copy.windows, (std::vector<CopiedWindow>{{"c", 100, 199}, {"c", 500, 530}}));

  using namespace std::chrono;
  // From December 2026 the first span reaches back to the start of the sixth month before and on
  // to the end of the seventh month after. The last argument is exclusive: 1 April gives a second
  // span that ends on 31 March.
  const auto spans = kept_spans(2026y / December / 18d, 2027y / March / 1d, 2027y / April / 1d);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(date_from(spans[0].first_day), 2026y / June / 1d);
  EXPECT_EQ(date_from(spans[0].last_day), 2027y / July / 31d);
  EXPECT_EQ(date_from(spans[1].first_day), 2027y / March / 1d);
  EXPECT_EQ(date_from(spans[1].last_day), 2027y / March / 31d);
}

TEST_F(CalendarCopyStore, DeletingRemovesTheFileAndItsJournals) {
  ASSERT_TRUE(save_calendar_copy(path(), {.saved_at_ms = 1}, everything));
  ASSERT_TRUE(fs::exists(path()));
  EXPECT_TRUE(delete_calendar_copy(path()));
  // Looks for the journal files too, since a leftover one could still hold saved rows.
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(path().string() + suffix)) << suffix;
  // The second call finds no file at all and still has to succeed.
  EXPECT_TRUE(delete_calendar_copy(path())) << "nothing left to delete is no failure";
  EXPECT_TRUE(save_calendar_copy(path("user-2"), {.saved_at_ms = 1}, everything));
  EXPECT_TRUE(fs::exists(path("user-2"))) << "another account's copy stays";
}

// The reminders kept in the copy's file: any text comes back as it went in,
// the lists stay bounded, and the copy's removal at sign-out takes them too.
TEST_F(CalendarCopyStore, KeptRemindersAndRightsComeBackPerIdAndAccount) {
  // The star unwraps the result, so this expects a successful read that found nothing, not a
  // failure.
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), std::nullopt);
  EXPECT_FALSE(fs::exists(path())) << "a read created the file";
  // Rows that are easy to lose in storage: empty texts, a text with a zero byte inside and a row
  // without texts. The length 3 is needed because a plain literal would stop at the zero byte.
  const KeptReminderRows rows{{"d1", "personal", "notification", "600000", "", "", "normal"},
                              {"", std::string("a\0b", 3), "", "", "", "", ""},
                              {}};
  ASSERT_TRUE(keep_event_reminders(path(), "ev", rows).has_value());
  ASSERT_TRUE(keep_event_reminders(path(), "other", {}).has_value());
  ASSERT_TRUE(keep_group_reminder_right(path(), "cal-1", true).has_value());
  ASSERT_TRUE(keep_group_reminder_right(path(), "cal-2", false).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), rows);
  // A list kept as empty comes back as an empty list, which differs from the none of an id never
  // written.
  EXPECT_EQ(*kept_event_reminders(path(), "other"), KeptReminderRows{});
  // Ids are compared by their exact bytes, so another case is another id.
  EXPECT_EQ(*kept_event_reminders(path(), "EV"), std::nullopt);
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-1"), true);
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-2"), false);
  // Never written is none, which the caller can tell from the stored false of cal-2.
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-3"), std::nullopt);
  EXPECT_EQ(*kept_event_reminders(path("user-2"), "ev"), std::nullopt);

  ASSERT_TRUE(keep_event_reminders(path(), "ev", {rows[0]}).has_value());
  ASSERT_TRUE(keep_group_reminder_right(path(), "cal-1", false).has_value());
  // The three rows written before are replaced by the one, not added to.
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), KeptReminderRows{rows[0]});
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-1"), false);

  // Removing the file takes both reminder tables at once, without a delete of their own.
  ASSERT_TRUE(delete_calendar_copy(path()).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), std::nullopt);
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-1"), std::nullopt);
}

// The calendar copy's own writes and trims leave the kept reminders alone,
// and the reminders' writes leave the copy alone.
TEST_F(CalendarCopyStore, KeptRemindersAndTheCalendarCopyShareTheFileWithoutTouchingEachOther) {
  // Writing a reminder first creates the file without the copy's tables; the save that follows has
  // to add them to the existing file.
  ASSERT_TRUE(keep_event_reminders(path(), "ev", {{"d1"}}).has_value());
  CalendarCopy loaded;
  loaded.zone_name = "Europe/Berlin";
  loaded.saved_at_ms = 5;
  // Without kept spans the trim empties the event and window tables, the harshest case for the
  // reminders beside them.
  ASSERT_TRUE(save_calendar_copy(path(), loaded, {}).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), KeptReminderRows{{"d1"}});
  ASSERT_TRUE(keep_event_reminders(path(), "ev2", {{"d2"}}).has_value());
  auto copy = load_calendar_copy(path());
  ASSERT_TRUE(copy && *copy);
  // The zone and the time are still there, since the trim does not reach the table that holds
  // them.
  EXPECT_EQ((*copy)->zone_name, "Europe/Berlin");
  EXPECT_EQ((*copy)->saved_at_ms, 5);
}

// Every editor opened adds a list; beyond the bound the longest unwritten go.
TEST_F(CalendarCopyStore, TheOldestKeptReminderListsGoBeyondTheBound) {
  // A small bound passed in place of the default of 2000 reaches the trim after a few writes.
  constexpr std::size_t bound = 3;
  for (std::size_t i = 0; i < bound; ++i) {
    // These writes number ev-0, ev-1 and ev-2 as 1, 2 and 3, which just fills the bound.
    ASSERT_TRUE(keep_event_reminders(path(), "ev-" + std::to_string(i), {{std::to_string(i)}}, bound).has_value());
  }
  // Written again, the first is now the newest; the second is the oldest.
  ASSERT_TRUE(keep_event_reminders(path(), "ev-0", {{"again"}}, bound).has_value());
  // By now ev-0 has number 4, and this write takes 5. Four ids exceed the bound of 3, so ev-1 with
  // number 2 is dropped.
  ASSERT_TRUE(keep_event_reminders(path(), "ev-new", {{"new"}}, bound).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev-1"), std::nullopt);
  EXPECT_EQ(*kept_event_reminders(path(), "ev-0"), KeptReminderRows{{"again"}});
  EXPECT_EQ(*kept_event_reminders(path(), "ev-2"), KeptReminderRows{{"2"}});
  EXPECT_EQ(*kept_event_reminders(path(), "ev-new"), KeptReminderRows{{"new"}});
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_copy
