// The reminders this device keeps for an editor opened while the services
// give no answer: what a load against the loopback calendar service listed,
// read back once that service is gone, and only then.

#include "core/horlane/reminder_definitions/kept_reminders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/calendar_copy/copy_file/copy_path.h"
#include "core/calendar_copy/copy_file/reminder_copy.h"
#include "core/horlane/reminder_definitions/tests/reminder_rows.h"
#include "core/horlane/tests/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_series.h"

namespace qim_app_shared::core::horlane::reminder_definitions::kept_test {
namespace {

namespace copy = qim_app_shared::core::calendar_copy;

using testing::calendar;
using testing::definition;
using testing::event;

std::vector<std::int64_t> offsets(const std::vector<ReminderDefinition>& list) {
  std::vector<std::int64_t> out;
  for (const auto& d : list) out.push_back(d.offset_ms.value_or(-1));
  return out;
}

class KeptReminders : public horlane::testing::ClientFixture {
 protected:
  tavik::testing::FakeCalendarSeries series{service};

  void SetUp() override {
    ClientFixture::SetUp();
    service.add_calendar("u1", calendar("cal-1"));
  }

  HorlaneClient unanswered() {
    HorlaneClient c = client();
    auto config = std::make_shared<kd_sockets::BackendConfig>(*c.config);
    config->base_url = m_gone_url;
    c.config = std::move(config);
    return c;
  }

  std::filesystem::path copy_file() { return *copy::calendar_copy_path("u1"); }

 private:
  // Nothing listens on port 1: requests get no answer, as when the services
  // stop. (A port a service let go can be taken at once by another test's.)
  std::string m_gone_url = "http://127.0.0.1:1";
};

// For each kind of row, what a load listed is what the load gives without
// the services: its own list, its series' list and the calendar's right.
TEST_F(KeptReminders, WhatALoadListedIsWhatTheEditorGetsWhenTheServicesGiveNoAnswer) {
  series.set_reminder_definitions("ev", {definition("d-own", "600000")});
  series.set_reminder_definitions("series", {definition("d-series", "0", "group"),
                                             definition("d-series-2", "3600000")});
  const struct {
    const char* name;
    Texts row;
    std::vector<std::int64_t> own, inherited;
  } cases[] = {
      {"plain event", event("ev", "default", ""), {600'000}, {}},
      {"occurrence", event("ev", "recurrence_clone", "series"), {}, {0, 3'600'000}},
      {"changed occurrence", event("ev", "recurrence_exception", "series"), {600'000}, {0, 3'600'000}},
  };
  for (const auto& c : cases) {
    auto without = load_or_kept_reminder_definitions(unanswered(), c.row);
    ASSERT_FALSE(without.has_value()) << c.name << ": nothing was kept before it loaded";
  }
  for (const auto& c : cases) {
    auto online = load_or_kept_reminder_definitions(client(), c.row);
    ASSERT_TRUE(online.has_value()) << c.name << ": " << online.error().message;
    const std::size_t listings = service.requests("HAPI_ListEventReminderDefinitions").size();
    auto offline = load_or_kept_reminder_definitions(unanswered(), c.row);
    ASSERT_TRUE(offline.has_value()) << c.name << ": " << offline.error().message;
    EXPECT_EQ(offsets(offline->own), c.own) << c.name;
    EXPECT_EQ(offsets(offline->inherited), c.inherited) << c.name;
    EXPECT_EQ(offline->own, online->own) << c.name;
    EXPECT_EQ(offline->inherited, online->inherited) << c.name;
    EXPECT_TRUE(offline->group_allowed) << c.name;
    EXPECT_EQ(offline->event.row(), c.row) << c.name;
    EXPECT_EQ(service.requests("HAPI_ListEventReminderDefinitions").size(), listings) << c.name;
  }
}

// The services answering, their list stands even where this device kept
// another (a change made elsewhere); a refusal is told, never covered up with
// what was kept; and an event never loaded here has nothing to show.
TEST_F(KeptReminders, AnAnswerOfTheServicesAlwaysStands) {
  const Texts row = event("ev", "default", "");
  series.set_reminder_definitions("ev", {definition("d1", "600000")});
  ASSERT_TRUE(load_or_kept_reminder_definitions(client(), row).has_value());

  series.set_reminder_definitions("ev", {definition("d2", "0")});
  auto changed = load_or_kept_reminder_definitions(client(), row);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(offsets(changed->own), std::vector<std::int64_t>{0});
  auto offline = load_or_kept_reminder_definitions(unanswered(), row);
  ASSERT_TRUE(offline.has_value());
  EXPECT_EQ(offsets(offline->own), std::vector<std::int64_t>{0}) << "the newer listing replaces what was kept";

  service.queue_reply("HAPI_ListEventReminderDefinitions",
                      tavik::testing::FakeEnvelope::failure("HAPI_ListEventReminderDefinitions", "404001"));
  auto refused = load_or_kept_reminder_definitions(client(), row);
  EXPECT_FALSE(refused.has_value()) << "a refusal showed the kept list";

  auto unknown = load_or_kept_reminder_definitions(unanswered(), event("never-opened", "default", ""));
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().message, load_reminder_definitions(unanswered(), row).error().message);
}

// A change saved while the services give no answer is kept at once, so an
// editor opened again before they have it starts from the change.
TEST_F(KeptReminders, AChangeKeptHereIsWhatTheNextEditorStartsFrom) {
  const Texts row = event("ev", "default", "");
  series.set_reminder_definitions("ev", {definition("d1", "600000")});
  ASSERT_TRUE(load_or_kept_reminder_definitions(client(), row).has_value());
  ReminderDefinition added = default_reminder_definition(false, "personal");
  added.offset_ms = 1'800'000;
  ReminderDefinition special = default_reminder_definition(true, "group");
  ASSERT_TRUE(keep_event_reminders("u1", "ev", {added, special}).has_value());
  auto offline = load_or_kept_reminder_definitions(unanswered(), row);
  ASSERT_TRUE(offline.has_value());
  EXPECT_EQ(offline->own, (std::vector<ReminderDefinition>{added, special}));
}

// What the file holds is read with the checks a listing gets: a damaged or
// doctored list gives no reminders at all rather than ones no one made.
TEST_F(KeptReminders, ADamagedKeptListGivesNothing) {
  const Texts row = event("ev", "default", "");
  series.set_reminder_definitions("ev", {definition("d1", "600000")});
  ASSERT_TRUE(load_or_kept_reminder_definitions(client(), row).has_value());
  const struct {
    const char* name;
    copy::KeptReminderRows rows;
  } cases[] = {
      {"too few texts", {{"d1", "personal", "notification", "600000", "", ""}}},
      {"too many texts", {{"d1", "personal", "notification", "600000", "", "", "normal", "x"}}},
      {"unknown audience", {{"d1", "everyone", "notification", "600000", "", "", "normal"}}},
      {"beyond 28 days", {{"d1", "personal", "notification", "2419200001", "", "", "normal"}}},
      {"not a number", {{"d1", "personal", "notification", "6e5", "", "", "normal"}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(copy::keep_event_reminders(copy_file(), "ev", c.rows).has_value()) << c.name;
    EXPECT_FALSE(load_or_kept_reminder_definitions(unanswered(), row).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::reminder_definitions::kept_test
