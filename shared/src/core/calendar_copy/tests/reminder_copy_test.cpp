// The reminders kept in the calendar copy's file: any text comes back as it
// went in, the lists stay bounded, and the copy's removal at sign-out takes
// them with it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "core/calendar_copy/copy_store.h"
#include "core/calendar_copy/reminder_copy.h"

namespace qim_app_shared::core::calendar_copy {
namespace {

namespace fs = std::filesystem;

class KeptReminderCopy : public ::testing::Test {
 protected:
  KeptReminderCopy() {
    static std::atomic<int> counter{0};
    m_dir = fs::temp_directory_path() / ("reminder-copy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    ::setenv("APPDATA", m_dir.c_str(), 1);
  }
  ~KeptReminderCopy() override {
    ::unsetenv("APPDATA");
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  fs::path path(const std::string& account = "user-1") { return *calendar_copy_path(account); }

 private:
  fs::path m_dir;
};

TEST_F(KeptReminderCopy, ListsAndRightsComeBackAsKeptPerIdAndAccount) {
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), std::nullopt);
  EXPECT_FALSE(fs::exists(path())) << "a read created the file";
  const KeptReminderRows rows{{"d1", "personal", "notification", "600000", "", "", "normal"},
                              {"", std::string("a\0b", 3), "", "", "", "", ""},
                              {}};
  ASSERT_TRUE(keep_event_reminders(path(), "ev", rows).has_value());
  ASSERT_TRUE(keep_event_reminders(path(), "other", {}).has_value());
  ASSERT_TRUE(keep_group_reminder_right(path(), "cal-1", true).has_value());
  ASSERT_TRUE(keep_group_reminder_right(path(), "cal-2", false).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), rows);
  EXPECT_EQ(*kept_event_reminders(path(), "other"), KeptReminderRows{});
  EXPECT_EQ(*kept_event_reminders(path(), "EV"), std::nullopt);
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-1"), true);
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-2"), false);
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-3"), std::nullopt);
  EXPECT_EQ(*kept_event_reminders(path("user-2"), "ev"), std::nullopt);

  ASSERT_TRUE(keep_event_reminders(path(), "ev", {rows[0]}).has_value());
  ASSERT_TRUE(keep_group_reminder_right(path(), "cal-1", false).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), KeptReminderRows{rows[0]});
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-1"), false);

  ASSERT_TRUE(delete_calendar_copy(path()).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), std::nullopt);
  EXPECT_EQ(*kept_group_reminder_right(path(), "cal-1"), std::nullopt);
}

// The calendar copy's own writes and trims leave the kept reminders alone,
// and the reminders' writes leave the copy alone.
TEST_F(KeptReminderCopy, TheCalendarCopyAndTheRemindersShareTheFileWithoutTouchingEachOther) {
  ASSERT_TRUE(keep_event_reminders(path(), "ev", {{"d1"}}).has_value());
  CalendarCopy loaded;
  loaded.zone_name = "Europe/Berlin";
  loaded.saved_at_ms = 5;
  ASSERT_TRUE(save_calendar_copy(path(), loaded, {}).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev"), KeptReminderRows{{"d1"}});
  ASSERT_TRUE(keep_event_reminders(path(), "ev2", {{"d2"}}).has_value());
  auto copy = load_calendar_copy(path());
  ASSERT_TRUE(copy && *copy);
  EXPECT_EQ((*copy)->zone_name, "Europe/Berlin");
  EXPECT_EQ((*copy)->saved_at_ms, 5);
}

// Every editor opened adds a list; beyond the bound the longest unwritten go.
TEST_F(KeptReminderCopy, TheOldestListsGoBeyondTheBound) {
  constexpr std::size_t bound = 3;
  for (std::size_t i = 0; i < bound; ++i) {
    ASSERT_TRUE(keep_event_reminders(path(), "ev-" + std::to_string(i), {{std::to_string(i)}}, bound).has_value());
  }
  // Written again, the first is now the newest; the second is the oldest.
  ASSERT_TRUE(keep_event_reminders(path(), "ev-0", {{"again"}}, bound).has_value());
  ASSERT_TRUE(keep_event_reminders(path(), "ev-new", {{"new"}}, bound).has_value());
  EXPECT_EQ(*kept_event_reminders(path(), "ev-1"), std::nullopt);
  EXPECT_EQ(*kept_event_reminders(path(), "ev-0"), KeptReminderRows{{"again"}});
  EXPECT_EQ(*kept_event_reminders(path(), "ev-2"), KeptReminderRows{{"2"}});
  EXPECT_EQ(*kept_event_reminders(path(), "ev-new"), KeptReminderRows{{"new"}});
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_copy
