// Saves of an event with its reminders against the loopback calendar
// service: what each answers for the caller to apply, and what reached the
// services or waits in the journal for them.

#include <gtest/gtest.h>

#include <functional>

#include "core/calendar_copy/copy_file/copy_path.h"
#include "core/calendar_copy/copy_file/reminder_copy.h"
#include "core/horlane/event.h"
#include "core/horlane/event_save/event_save_outcome.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/reminder_definitions/kept_reminders.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/kdCore/services_silence.h"
#include "core/kdSockets/uuid.h"
#include "testing/fake_calendar/fake_calendar_series.h"
#include "testing/fake_calendar/fake_event_reminders.h"

namespace qim_app_shared::core::horlane::event_save {
namespace {

namespace rd = reminder_definitions;
namespace copy = qim_app_shared::core::calendar_copy;
using edit_context::EditScope;
using tavik::testing::FakeTexts;

FakeTexts calendar_row(std::string id, std::string role = "") {
  FakeTexts row(23);
  row[0] = std::move(id);
  row[5] = "Work";
  if (!role.empty()) {
    row.resize(16);
    row[15] = std::move(role);
  }
  return row;
}

rd::ReminderDefinition reminder(std::string audience, std::int64_t minutes) {
  rd::ReminderDefinition r = rd::default_reminder_definition(false, std::move(audience));
  r.offset_ms = minutes * 60'000;
  return r;
}

rd::ReminderDefinition email_reminder() {
  rd::ReminderDefinition r = reminder("personal", 30);
  r.delivery = "email";
  return r;
}

Event plain_event(std::string id, std::string calendar) {
  Event e{.id = std::move(id), .calendar_id = std::move(calendar), .kind = "default", .title = "Review"};
  e.version = "7";
  return e;
}

Event series_master() {
  Event e{.id = "series-1", .calendar_id = "cal-1", .kind = "recurrence_master", .title = "Standup"};
  e.start_ms = 1714546800000;
  e.end_ms = 1714550400000;
  e.zone = "Europe/Berlin";
  e.local_start = "2024-05-01T09:00:00";
  e.local_end = "2024-05-01T10:00:00";
  e.series_id = "series-1";
  e.repeat_rule = "FREQ=DAILY";
  e.version = "7";
  return e;
}

class SaveWithReminders : public testing::ServiceClientFixture {
 protected:
  tavik::testing::FakeCalendarSeries series{service};
  tavik::testing::FakeEventReminders reminders_service{service, series};

  void SetUp() override {
    ServiceClientFixture::SetUp();
    service.add_calendar("u1", calendar_row("cal-1"));
  }
  void TearDown() override {
    kd_core::note_services_answered(true);
    ServiceClientFixture::TearDown();
  }

  EventSave save_of(EventWrite write) {
    EventSave save;
    save.session = client().credentials;
    // Each save is of a form of its own, as each editor opened is.
    save.edit_identity = kd_sockets::uuid_v7();
    save.calendar_id = "cal-1";
    save.write = std::move(write);
    return save;
  }

  static CreateEventRequest create(std::string title, std::string rule = "") {
    CreateEventRequest c;
    c.calendar_id = "cal-1";
    c.title = std::move(title);
    c.availability = Availability::Busy;
    c.start_ms = 1748854800000;
    c.end_ms = 1748856600000;
    c.repeat_rule = std::move(rule);
    c.kind = c.repeat_rule.empty() ? "default" : "recurrence_master";
    if (!c.repeat_rule.empty()) {
      c.local_start = "2025-06-02T09:00:00";
      c.local_end = "2025-06-02T09:30:00";
      c.zone_name = "Europe/Berlin";
    }
    return c;
  }

  static PatchEventRequest patch_of(const Event& e, std::string title) {
    PatchEventRequest p;
    p.event_id = e.id;
    p.calendar_id = e.calendar_id;
    p.carried_version = e.version;
    p.title = std::move(title);
    p.all_day = false;
    p.availability = Availability::Busy;
    return p;
  }

  /// Where the requests the services received so far end.
  std::size_t requests_so_far() { return service.requests().size(); }

  /// The requests received since `mark` other than the calendar listings.
  std::vector<std::string> sent_writes(std::size_t mark) {
    std::vector<std::string> ops;
    const auto all = service.requests();
    for (std::size_t i = mark; i < all.size(); ++i) {
      if (all[i].req != "HAPI_ListCalendars" && all[i].req != "HAPI_ListSharedCalendars") ops.push_back(all[i].req);
    }
    return ops;
  }

  std::vector<std::string> waiting_operations() {
    std::vector<std::string> ops;
    for (const auto& r : waiting_horlane_mutations("u1")) ops.push_back(r.api);
    return ops;
  }
};

// While the services do not answer, a save that needs nothing back from
// them is taken at once and waits in the journal with the reminders that go
// with it; one that needs the services' answer (a new series) is sent.
TEST_F(SaveWithReminders, OfflineASaveThatMayWaitIsJournaledAndOneThatMayNotIsSent) {
  service.add_event(encode_event(plain_event("ev-9", "cal-1")));
  struct Case {
    const char* name;
    std::function<EventSave()> save;
    bool waits;
    std::vector<std::string> journaled;
  };
  const Case cases[] = {
      {"a plain new event", [&] { return save_of(create("Lunch")); }, true, {"HAPI_CreateEvent"}},
      {"an edit with its reminders",
       [&] {
         EventSave s = save_of(patch_of(plain_event("ev-9", "cal-1"), "Review moved"));
         s.save_reminders = true;
         s.reminders = {reminder("personal", 15)};
         return s;
       },
       true,
       {"HAPI_PatchEvent", "HAPI_SetEventReminders"}},
      {"a new weekly series", [&] { return save_of(create("Standup", "FREQ=WEEKLY")); }, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& r : waiting_horlane_mutations("u1")) {
      ASSERT_TRUE(withdraw_unsent_mutation("u1", r.request_uuid));
    }
    const std::size_t mark = requests_so_far();
    kd_core::note_services_answered(false);
    auto outcome = save_event_with_reminders(c.save());
    ASSERT_TRUE(outcome) << outcome.error().detail;
    EXPECT_FALSE(outcome->refused);
    EXPECT_EQ(outcome->waiting, c.waits);
    EXPECT_EQ(waiting_operations(), c.journaled);
    if (c.waits) {
      EXPECT_EQ(sent_writes(mark), std::vector<std::string>{});
    } else {
      EXPECT_EQ(sent_writes(mark), std::vector<std::string>{"HAPI_CreateEvent"});
      EXPECT_FALSE(outcome->saved.event().id.empty());
      EXPECT_EQ(outcome->saved.event().repeat_rule, "FREQ=WEEKLY");
    }
  }
}

// Each set of an event's reminders, sent at once or waiting, is kept with
// the event version it goes with and whether it leaves the event a reminder
// that notifies, so that a due reminder worked out before it shows no more.
TEST_F(SaveWithReminders, EachReminderSetIsKeptWithTheVersionItWasSentWith) {
  service.add_event(encode_event(plain_event("ev-9", "cal-1")));
  struct Case {
    const char* name;
    bool offline;
    std::vector<rd::ReminderDefinition> reminders;
    bool notifies;
  };
  const Case cases[] = {
      {"sent, a reminder left", false, {reminder("personal", 15)}, true},
      {"sent, all removed", false, {}, false},
      {"waiting, all removed", true, {}, false},
      {"waiting, an e-mail left", true, {email_reminder()}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& r : waiting_horlane_mutations("u1")) {
      ASSERT_TRUE(withdraw_unsent_mutation("u1", r.request_uuid));
    }
    const Event shown = decode_event(service.events().at("ev-9"));
    kd_core::note_services_answered(!c.offline);
    EventSave s = save_of(patch_of(shown, std::string("Review, ") + c.name));
    s.save_reminders = true;
    s.can_manage_group = true;
    s.reminders = c.reminders;
    auto outcome = save_event_with_reminders(std::move(s));
    ASSERT_TRUE(outcome) << outcome.error().detail;
    ASSERT_FALSE(outcome->refused);
    EXPECT_FALSE(outcome->reminders_failure);
    EXPECT_EQ(outcome->waiting, c.offline);
    // The edit raises the version the reminders are then set at.
    const std::int64_t set_at = std::stoll(shown.version) + 1;
    if (!c.offline) {
      const auto sets = service.requests("HAPI_SetEventReminders");
      ASSERT_FALSE(sets.empty());
      EXPECT_EQ(sets.back().p3.at(1), std::to_string(set_at));
    }
    auto kept = copy::kept_reminder_set(*copy::calendar_copy_path("u1"), "ev-9");
    ASSERT_TRUE(kept && *kept);
    EXPECT_EQ(**kept, (copy::KeptReminderSet{set_at, c.notifies}));
  }
}

// Reminders saved with a new event are listed by an editor opened once the
// services give no answer, though no editor loaded them here.
TEST_F(SaveWithReminders, RemindersSavedWithANewEventAreListedWhileTheServicesGiveNoAnswer) {
  EventSave s = save_of(create("Dentist"));
  s.save_reminders = true;
  s.can_manage_group = true;
  s.reminders = {reminder("personal", 1)};
  auto outcome = save_event_with_reminders(std::move(s));
  ASSERT_TRUE(outcome) << outcome.error().detail;
  ASSERT_FALSE(outcome->refused);
  ASSERT_TRUE(outcome->saved_reminders);
  HorlaneClient unanswered = client();
  auto config = std::make_shared<kd_sockets::BackendConfig>(*unanswered.config);
  config->base_url = "http://127.0.0.1:1";  // nothing listens there
  unanswered.config = std::move(config);
  auto offline = rd::load_or_kept_reminder_definitions(unanswered, outcome->saved);
  ASSERT_TRUE(offline) << offline.error().message;
  EXPECT_EQ(offline->own, *outcome->saved_reminders);
}

// The rights to group reminders are read again before reminders are sent:
// when they differ from those the form was built for, nothing is sent and
// the write already stored at Save is withdrawn; when they agree, the event
// and its reminders are saved.
TEST_F(SaveWithReminders, RemindersAreSavedOnlyWithTheRightsTheFormWasBuiltFor) {
  service.add_shared_calendar("u1", calendar_row("cal-2", "writer"));
  struct Case {
    const char* name;
    const char* calendar;
    bool form_manages;
    bool refused;
  };
  const Case cases[] = {
      {"own calendar, form built as manager", "cal-1", true, false},
      {"own calendar, form built as non-manager", "cal-1", false, true},
      {"shared as writer, form built as manager", "cal-2", true, true},
      {"shared as writer, form built as non-manager", "cal-2", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Event row = plain_event(std::string("ev-") + c.calendar, c.calendar);
    service.add_event(encode_event(row));
    const std::size_t mark = requests_so_far();
    EventSave save = save_of(patch_of(row, "Review moved"));
    save.calendar_id = c.calendar;
    save.save_reminders = true;
    save.can_manage_group = c.form_manages;
    save.reminders = {reminder("personal", 15)};
    save.journaled_request_id = journal_save_write(save);
    ASSERT_TRUE(save.journaled_request_id);
    auto outcome = save_event_with_reminders(save);
    ASSERT_TRUE(outcome) << outcome.error().detail;
    EXPECT_EQ(waiting_operations(), std::vector<std::string>{});
    if (c.refused) {
      EXPECT_EQ(outcome->refused, SaveRefusal::PermissionsChanged);
      EXPECT_EQ(sent_writes(mark), std::vector<std::string>{});
      // Nor is the write stored at Save sent after a restart.
      auto journal = load_horlane_journal("u1");
      ASSERT_TRUE(journal);
      for (const auto& r : *journal) EXPECT_NE(r.request_uuid, *save.journaled_request_id);
      EXPECT_EQ(service.events().at(row.id)[6], "Review");
      continue;
    }
    EXPECT_FALSE(outcome->refused);
    EXPECT_FALSE(outcome->reminders_failure);
    EXPECT_EQ(sent_writes(mark), (std::vector<std::string>{"HAPI_PatchEvent", "HAPI_SetEventReminders"}));
    EXPECT_EQ(outcome->saved.event().title, "Review moved");
    ASSERT_TRUE(outcome->saved_reminders);
    ASSERT_EQ(outcome->saved_reminders->size(), 1u);
    EXPECT_EQ(outcome->saved_reminders->front().offset_ms, 15 * 60'000);
  }
}

// An edit of every event of a series reads the series details back with
// the saved event; when that read fails, the event is still saved and the
// outcome says the details are missing.
TEST_F(SaveWithReminders, ASeriesEditReadsTheSeriesBack) {
  const Event master = series_master();
  series.add_series(encode_event(master),
                    {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "FREQ=DAILY", "[]", "[]", "[]", "", ""});
  for (const bool details_fail : {false, true}) {
    SCOPED_TRACE(details_fail ? "details unreadable" : "details read");
    service.server().set_behaviour("HAPI_GetEventRecurrenceSet", details_fail
                                                                     ? tavik::testing::RouteBehaviour{.status = 503}
                                                                     : tavik::testing::RouteBehaviour{});
    const Event current = decode_event(service.events().at("series-1"));
    PatchEventRequest patch = patch_of(current, details_fail ? "Standup again" : "Daily standup");
    patch.repeat_rule = "FREQ=DAILY";
    patch.local_start = "2024-05-01T09:00:00";
    patch.local_end = "2024-05-01T10:00:00";
    patch.mode = PatchMode::Shift;
    EventSave save = save_of(patch);
    save.recurring_series = true;
    save.occurrence_scope = EditScope::All;
    save.repeat_rule = "FREQ=DAILY";
    auto outcome = save_event_with_reminders(save);
    ASSERT_TRUE(outcome) << outcome.error().detail;
    EXPECT_FALSE(outcome->waiting);
    EXPECT_FALSE(outcome->is_split);
    EXPECT_EQ(outcome->saved.event().id, "series-1");
    EXPECT_EQ(outcome->saved.event().title, patch.title);
    EXPECT_EQ(outcome->repeat_rule, "FREQ=DAILY");
    EXPECT_EQ(outcome->recurrence_failure.has_value(), details_fail);
    EXPECT_EQ(outcome->recurrence_set.has_value(), !details_fail);
    if (outcome->recurrence_set) EXPECT_EQ(outcome->recurrence_set->series_id, "series-1");
  }
  // A plain event's edit has no series to read back.
  service.server().set_behaviour("HAPI_GetEventRecurrenceSet", tavik::testing::RouteBehaviour{});
  service.add_event(encode_event(plain_event("ev-9", "cal-1")));
  const std::size_t mark = requests_so_far();
  auto plain = save_event_with_reminders(save_of(patch_of(plain_event("ev-9", "cal-1"), "Review moved")));
  ASSERT_TRUE(plain) << plain.error().detail;
  EXPECT_FALSE(plain->recurrence_set);
  EXPECT_FALSE(plain->recurrence_failure);
  EXPECT_EQ(sent_writes(mark), std::vector<std::string>{"HAPI_PatchEvent"});
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::event_save
