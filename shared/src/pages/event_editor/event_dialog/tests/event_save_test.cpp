// Saves of the editor against the loopback calendar service: the requests it
// sends, read back from the service's log, and what the store, the form and
// the reminders hold afterwards.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

#include "analytics/ledger_store.h"
#include "core/horlane/client.h"
#include "core/horlane/edit_context/edit_context.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/reminder_definitions/reminder_definition.h"
#include "core/horlane/rrule_text/frequency.h"
#include "core/kdCore/services_silence.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/first_event_progress.h"
#include "languages/response_codes.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/calendar_month/month_poll.h"
#include "pages/calendar_month/month_recovery.h"
#include "languages/placeholders.h"
#include "pages/event_editor/event_dialog/reminder_load_start.h"
#include "pages/event_editor/event_dialog/save_outcome.h"
#include "pages/event_editor/event_dialog/save_preparation.h"
#include "pages/event_editor/event_dialog/tests/editor_fixture.h"
#include "pages/event_editor/event_form/handoff_draft.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "shell/dialogs/calendar/change_recovery/change_recovery_dialogs.h"
#include "testing/fake_calendar/fake_event_reminders.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {
namespace {

using core::horlane::Event;
using core::horlane::SentEvent;
using core::horlane::encode_event;
using tavik::testing::FakeTexts;

namespace rd = core::horlane::reminder_definitions;
namespace rr = core::horlane::rrule_text;
namespace change_recovery = shell::dialogs::calendar::change_recovery;
using testing::EditorFixture;

FakeTexts own_calendar(std::string id) {
  FakeTexts row(23);
  row[0] = std::move(id);
  row[5] = "Work";
  return row;
}

rd::ReminderDefinition reminder(std::string audience, std::int64_t minutes) {
  rd::ReminderDefinition r = rd::default_reminder_definition(false, std::move(audience));
  r.offset_ms = minutes * 60'000;
  return r;
}

class EventSave : public EditorFixture {
 protected:
  tavik::testing::FakeEventReminders reminders_service{service, series};
  int reloads = 0, syncs = 0;

  void SetUp() override {
    EditorFixture::SetUp();
    service.add_calendar("u1", own_calendar("cal-1"));
    // The store knows the calendar as the user's own.
    core::horlane::Calendar stored;
    stored.id = "cal-1";
    stored.name = "Work";
    stored.role = "owner";
    editor.calendars.set_calendars({stored});
    editor.request_calendar_reload = [this] { ++reloads; };
    editor.request_sync = [this] { ++syncs; };
  }

  // A month behind the editor, whose dialog asks about a change with an
  // unknown result, as the application's month does.
  std::shared_ptr<calendar_month::CalendarContext> offer_unconfirmed_changes() {
    auto month = calendar_month::CalendarContext::create(editor.calendars);
    editor.offer_unconfirmed_change = [month](const qim::vantrel_overlay::runtime::OverlayHandle& overlays,
                                              qim::vantrel_overlay::runtime::OverlayId dialog) {
      return change_recovery::event_unconfirmed_change_dialog(month, overlays, dialog);
    };
    return month;
  }

  EventDialogContext open(EventDraft draft, std::optional<SentEvent> row = std::nullopt) {
    EventDialogContext context;
    context.overlay = ui.overlays;
    context.editor = editor;
    context.draft = make_shared_draft(std::move(draft));
    context.reminders = std::make_shared<ReminderEditState>(new_reminder_edit_state(row, "u1"));
    if (row) {
      context.reminders->loaded = true;
      context.reminders->personal_editable = true;
    }
    *context.dialog = show_message_dialog(ui.overlays, "Edit Event", "form");
    return context;
  }

  EventDialogContext open(EventDraft draft, const Event& event) {
    return open(std::move(draft), SentEvent::from_event(event));
  }

  /// "This and following" from `occurrence` of `master`, opened as the edit
  /// context its rows and `details` give it, retitled `title`; none (a
  /// failure noted) when the context or its form is refused.
  std::optional<EventDialogContext> following_edit(const Event& master, const Event& occurrence,
                                                   const FakeTexts& details, const std::string& title) {
    auto context = core::horlane::edit_context::decode_event_edit_context(
        encode_event(master), {encode_event(occurrence)}, {{details}}, EditScope::Following, true);
    if (!context) {
      ADD_FAILURE() << context.error().message;
      return std::nullopt;
    }
    auto form = draft_from_handoff({*context, "Europe/Berlin", {}, std::nullopt});
    if (!form) {
      ADD_FAILURE() << form.error().message;
      return std::nullopt;
    }
    form->draft.title = title;
    return open(form->draft, context->event);
  }

  /// Starts a save and applies its outcome; the message of a refused start.
  std::optional<std::string> save(const EventDialogContext& context, bool from_dialog = true) {
    if (auto refused = prepare_event_save(context, from_dialog)) return refused;
    EXPECT_TRUE(step_until([&] { return context.save_outcome_slot->has_result(); }));
    apply_save_outcome(context);
    ui.step();
    return std::nullopt;
  }

  /// The services answer again: the month sends the changes that wait and
  /// takes in what they answered; false when that never ended.
  bool answer_again(calendar_month::CalendarContext& month) {
    core::kd_core::note_services_answered(true);
    calendar_month::event_edit_handoff(month, {});
    const bool ended = step_until([&] { return month.recovery_slot->has_result(); });
    calendar_month::event_edit_handoff(month, {});
    return ended;
  }

  std::vector<std::string> operations() {
    std::vector<std::string> ops;
    for (const auto& e : service.requests()) {
      if (e.req != "HAPI_ListCalendars" && e.req != "HAPI_ListSharedCalendars") ops.push_back(e.req);
    }
    return ops;
  }

  EventDraft new_form() {
    EventDraft d = fallback_event_draft();
    d.calendar_id = "cal-1";
    d.title = "  Standup ";
    d.start = {2025, 6, 2, 9, 0};
    d.end = {2025, 6, 2, 9, 30};
    return d;
  }

  // The event "ev-9" at the services.
  Event stored_event(std::string version, std::string calendar = "cal-1") {
    Event e{.id = "ev-9", .calendar_id = std::move(calendar), .kind = "default", .title = "Review"};
    e.version = std::move(version);
    service.add_event(encode_event(e));
    return e;
  }

  // A row of a daily series from 2024-05-01 09:00 Berlin, `day` days on.
  static Event series_event(std::string id, std::string kind, std::int64_t day) {
    Event e{.id = std::move(id), .calendar_id = "cal-1", .kind = std::move(kind), .title = "Standup"};
    e.start_ms = 1714546800000 + day * 86400000;
    e.end_ms = 1714550400000 + day * 86400000;
    e.zone = "Europe/Berlin";
    e.local_start = "2024-05-0" + std::to_string(1 + day) + "T09:00:00";
    e.local_end = "2024-05-0" + std::to_string(1 + day) + "T10:00:00";
    e.series_id = "series-1";
    e.occurrence_key = e.local_start;
    e.version = "7";
    if (e.kind == "recurrence_master") e.repeat_rule = "FREQ=DAILY";
    return e;
  }
  static FakeTexts series_details() {
    return {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "FREQ=DAILY", "[]", "[]", "[]", "", ""};
  }
  // The series and its next two occurrences, at the services and in the store.
  void add_daily_series() {
    series.add_series(encode_event(series_event("series-1", "recurrence_master", 0)), series_details());
    for (const Event& e : {series_event("series-1", "recurrence_master", 0), series_event("occ-2", "recurrence_clone", 1),
                           series_event("occ-3", "recurrence_clone", 2)}) {
      if (e.id != "series-1") series.add_occurrence(encode_event(e));
      editor.calendars.put_event(SentEvent::from_event(e), qim_app_shared::core::calendar_store::RowKind::Staged);
    }
  }

  // The editor as it opens on the series' row `id` while the services do
  // not answer (from the rows the store holds), retitled.
  EventDialogContext held_edit(const std::string& id, EditScope scope, const std::string& title) {
    const auto held = core::horlane::edit_context::held_series_edit_context(
        editor.calendars.sent_event(id), editor.calendars.sent_event("series-1"), scope);
    auto form = draft_from_handoff({held.value(), "Europe/Berlin", {}, std::nullopt});
    form.value().draft.title = title;
    return open(form->draft, held->event);
  }

  EventDraft form_of(const Event& e) {
    EventDraft d = new_form();
    d.calendar_id = e.calendar_id;
    d.event_id = e.id;
    d.carried_text = e.version;
    return d;
  }
};

TEST_F(EventSave, ANewWeeklySeriesIsOneCreateThenItsRemindersAndTheWindowReloads) {
  EventDraft d = new_form();
  d.frequency = rr::kWeekly;
  d.repeat_interval = 2;
  d.repeat_edited = true;
  auto context = open(d);
  context.reminders->own_reminders = {reminder("personal", 10)};
  context.reminders->changed = true;

  EXPECT_EQ(save(context), std::nullopt);
  EXPECT_EQ(operations(), (std::vector<std::string>{"HAPI_CreateEvent", "HAPI_SetEventReminders"}));
  const auto create = service.requests("HAPI_CreateEvent").at(0).p3;
  ASSERT_EQ(create.size(), 24u);
  EXPECT_EQ(create[1], "Standup");
  EXPECT_EQ(create[9], "FREQ=WEEKLY;INTERVAL=2");
  EXPECT_EQ(create[15], "recurrence_master");
  EXPECT_EQ(create[16], "2025-06-02T09:00:00");
  EXPECT_EQ(create[20], "UTC");
  const auto set = service.requests("HAPI_SetEventReminders").at(0);
  const EventDraft after = context.draft->copy();
  ASSERT_TRUE(after.event_id);
  EXPECT_EQ(set.p3.at(0), *after.event_id);
  EXPECT_EQ(set.p4, (tavik::testing::FakeRows{reminder("personal", 10).to_service_row()}));
  EXPECT_EQ(after.carried_text, service.events().at(*after.event_id)[23]);
  EXPECT_TRUE(after.recurring_series);
  EXPECT_FALSE(editor.calendars.event_row(*after.event_id));
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(context.reminders->changed);
  EXPECT_FALSE(*context.save_in_flight);
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
}

TEST_F(EventSave, ANewPlainEventIsInTheStoreAtOnce) {
  auto context = open(new_form());
  EXPECT_EQ(save(context), std::nullopt);
  EXPECT_EQ(operations(), (std::vector<std::string>{"HAPI_CreateEvent"}));
  const auto create = service.requests("HAPI_CreateEvent").at(0).p3;
  EXPECT_EQ(create[15], "default");
  EXPECT_EQ(create[4], "1748854800000");
  EXPECT_EQ(create[16], "");
  const auto id = context.draft->copy().event_id;
  ASSERT_TRUE(id);
  auto stored = editor.calendars.event_row(*id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->columns[6], "Standup");
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(syncs, 1);
}

// Saved while the services do not answer, a new event and an edit are taken
// at once: the editor closes, the month shows both marked as not sent yet,
// and once the services answer each reaches them once, in order, and shows
// as they hold it, unmarked.
TEST_F(EventSave, PlainChangesSavedOfflineAreTakenAtOnceShownAsNotSentAndSentInOrderLater) {
  namespace db = qim_app_shared::core::calendar_store;
  editor.calendars.set_row_labels("Busy", "Untitled", languages::ui_text(texts::program::not_sent_yet_event));
  auto month = calendar_month::CalendarContext::create(editor.calendars);
  const Event row = stored_event("7");
  {
    Event shown = row;
    shown.start_ms = 1748854800000;
    shown.end_ms = 1748856600000;
    editor.calendars.put_event(SentEvent::from_event(shown), db::RowKind::Staged);
  }
  const auto labels = [&] {
    std::set<std::string> out;
    const qim::calendar_time::Date day{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{2}};
    for (const auto& r : editor.calendars.query_event_rows_by_day_key_range(day, day)) {
      out.insert(r.label);
    }
    return out;
  };
  core::kd_core::note_services_answered(false);

  auto created = open(new_form());
  EXPECT_EQ(save(created), std::nullopt);
  EventDraft d = form_of(row);
  d.title = "Review moved";
  auto edited = open(d, row);
  // Its reminders could not be fetched; the edit leaves them alone.
  edited.reminders->loaded = false;
  edited.reminders->load_error = "no answer";
  EXPECT_EQ(save(edited), std::nullopt);
  for (const auto* context : {&created, &edited}) {
    EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context->dialog)) << "the editor stayed";
  }
  EXPECT_TRUE(service.requests("HAPI_CreateEvent").empty());
  EXPECT_TRUE(service.requests("HAPI_PatchEvent").empty());
  ASSERT_TRUE(calendar_month::month_results_waiting(*month));
  calendar_month::event_edit_handoff(*month, {});
  EXPECT_EQ(labels(), (std::set<std::string>{"Not sent yet: 09:00 Standup", "Not sent yet: 09:00 Review moved"}));

  ASSERT_TRUE(answer_again(*month));
  const auto sent = service.requests();
  std::vector<std::string> writes;
  for (const auto& e : sent) {
    if (e.req == "HAPI_CreateEvent" || e.req == "HAPI_PatchEvent") writes.push_back(e.req + " " + e.p3.at(e.req == "HAPI_CreateEvent" ? 1 : 2));
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"HAPI_CreateEvent Standup", "HAPI_PatchEvent Review moved"}));
  EXPECT_EQ(service.events().at("ev-9")[6], "Review moved");
  EXPECT_EQ(labels(), (std::set<std::string>{"09:00 Standup", "09:00 Review moved"}));
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
}

// A new event saved offline is edited before the services answer: its
// waiting create takes the edit, so the month shows the edited event as not
// sent yet and the services receive one create with the final contents.
TEST_F(EventSave, ANewEventStillWaitingIsEditedInItsPlaceAndSentOnceWithTheEdit) {
  namespace db = qim_app_shared::core::calendar_store;
  editor.calendars.set_row_labels("Busy", "Untitled", languages::ui_text(texts::program::not_sent_yet_event));
  auto month = calendar_month::CalendarContext::create(editor.calendars);
  const qim::calendar_time::Date day{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{2}};
  const auto shown = [&] {
    std::vector<db::DayEventRow> out;
    for (const auto& r : editor.calendars.query_event_rows_by_day_key_range(day, day)) out.push_back(r);
    return out;
  };
  core::kd_core::note_services_answered(false);
  ASSERT_EQ(save(open(new_form())), std::nullopt);
  calendar_month::event_edit_handoff(*month, {});
  ASSERT_EQ(shown().size(), 1u);
  const auto stand_in = editor.calendars.sent_event(shown().front().event_id.value_or(""));
  ASSERT_TRUE(stand_in);

  EventDraft d = form_of(stand_in->event());
  d.title = "Standup moved";
  d.start = {2025, 6, 2, 10, 0};
  d.end = {2025, 6, 2, 10, 30};
  auto edited = open(d, stand_in);
  edited.reminders->loaded = false;
  edited.reminders->load_error = "no answer";
  EXPECT_EQ(save(edited), std::nullopt);
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *edited.dialog)) << "the editor stayed";
  calendar_month::event_edit_handoff(*month, {});
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown().front().label, "Not sent yet: 10:00 Standup moved");
  EXPECT_EQ(core::horlane::waiting_horlane_mutations("u1").size(), 1u);

  ASSERT_TRUE(answer_again(*month));
  std::vector<std::string> writes;
  for (const auto& e : service.requests()) {
    if (e.req == "HAPI_CreateEvent" || e.req == "HAPI_PatchEvent") writes.push_back(e.req + " " + e.p3.at(e.req == "HAPI_CreateEvent" ? 1 : 2));
  }
  EXPECT_EQ(writes, std::vector<std::string>{"HAPI_CreateEvent Standup moved"});
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown().front().label, "10:00 Standup moved");
}

// One occurrence and then the whole series edited while the services do not
// answer, each opened from the rows the month holds: both are taken at once
// and shown as not sent yet, then reach the services once each, in the
// order made, with the requests a save sends when they answer.
TEST_F(EventSave, SeriesChangesSavedOfflineAreShownAsNotSentAndSentOnceInOrderLater) {
  namespace db = qim_app_shared::core::calendar_store;
  editor.calendars.set_row_labels("Busy", "Untitled", languages::ui_text(texts::program::not_sent_yet_event));
  editor.calendars.set_time_zone("Europe/Berlin");
  auto month = calendar_month::CalendarContext::create(editor.calendars);
  add_daily_series();
  const auto labels = [&](int day) {
    std::set<std::string> out;
    const qim::calendar_time::Date date{std::chrono::year{2024}, std::chrono::month{5}, std::chrono::day{unsigned(1 + day)}};
    for (const auto& r : editor.calendars.query_event_rows_by_day_key_range(date, date)) out.insert(r.label);
    return out;
  };
  core::kd_core::note_services_answered(false);

  auto one = held_edit("occ-2", EditScope::This, "Standup moved");
  EXPECT_EQ(save(one), std::nullopt);
  auto all = held_edit("occ-3", EditScope::All, "Daily");
  EXPECT_EQ(save(all), std::nullopt);
  for (const auto* context : {&one, &all}) {
    EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context->dialog)) << "the editor stayed";
  }
  EXPECT_TRUE(service.requests("HAPI_CreateRecurrenceException").empty());
  EXPECT_TRUE(service.requests("HAPI_PatchEvent").empty());
  ASSERT_TRUE(calendar_month::month_results_waiting(*month));
  calendar_month::event_edit_handoff(*month, {});
  EXPECT_EQ(labels(1), (std::set<std::string>{"Not sent yet: 09:00 Standup moved"}));
  EXPECT_EQ(labels(2), (std::set<std::string>{"Not sent yet: 09:00 Daily"}));

  ASSERT_TRUE(answer_again(*month));
  std::vector<std::string> writes;
  for (const auto& e : service.requests()) {
    if (e.req == "HAPI_CreateRecurrenceException") writes.push_back("this " + e.p3.at(2) + " " + e.p3.at(5));
    if (e.req == "HAPI_PatchEvent") writes.push_back("all " + e.p3.at(0) + " " + e.p3.at(2) + " " + e.p3.at(13));
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"this 2024-05-02T09:00:00 Standup moved", "all series-1 Daily 7"}));
  EXPECT_EQ(service.events().at("series-1")[6], "Daily");
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
}

// Reminders changed in an edit saved while the services do not answer wait
// with the edit: the editor closes at once, and once the services answer the
// edit and then the reminders reach them, each once, the reminders made
// against the version the edit gives the event.
// "This and following" from an editor that opened while the services
// answered, saved after they stopped: the split waits, and goes as the one
// request it is once they answer. Its answer lost on the way, it is sent
// again by itself once they answer again, the same request under the same
// request id, and the services split the series once.
TEST_F(EventSave, ASplitSavedOfflineWhoseAnswerIsLostIsSentAgainByItselfWithItsRequestIdAndSplitsOnce) {
  auto month = calendar_month::CalendarContext::create(editor.calendars);
  editor.calendars.set_time_zone("Europe/Berlin");
  add_daily_series();
  const auto split = following_edit(series_event("series-1", "recurrence_master", 0),
                                    series_event("occ-3", "recurrence_clone", 2), series_details(), "Standup later");
  ASSERT_TRUE(split);
  core::kd_core::note_services_answered(false);
  EXPECT_EQ(save(*split), std::nullopt);
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *split->dialog)) << "the editor stayed";
  EXPECT_TRUE(service.requests("HAPI_SplitRecurringSeries").empty());

  core::kd_core::note_services_answered(true);
  service.apply_then_drop_next("HAPI_SplitRecurringSeries");
  const auto recovery_step = [&] {
    calendar_month::month_recovery_step(*month, change_recovery::recovery_dialogs(month, ui.overlays));
    ui.step();
  };
  recovery_step();
  ASSERT_TRUE(step_until([&] { return month->recovery_slot->has_result(); }));
  recovery_step();
  // No answer came: the split still waits, nobody is asked about it, and it
  // goes again by itself once the services answer.
  EXPECT_TRUE(top_texts().empty()) << "the user is asked about a change that is sent again by itself";
  ASSERT_EQ(core::horlane::waiting_horlane_mutations("u1").size(), 1u);
  core::kd_core::note_services_answered(true);
  recovery_step();
  ASSERT_TRUE(step_until([&] { return month->recovery_slot->has_result(); }));
  recovery_step();

  const auto splits = service.requests("HAPI_SplitRecurringSeries");
  ASSERT_EQ(splits.size(), 2u);
  EXPECT_EQ(splits[1].p3, splits[0].p3) << "the retry is not the same request";
  EXPECT_EQ(splits[0].p3.at(2), "2024-05-03T09:00:00");
  EXPECT_EQ(service.applied_mutations(), 1u) << "the series was split more than once";
  std::size_t parts = 0;
  for (const auto& [id, row] : service.events()) parts += row[5] == "recurrence_master";
  EXPECT_EQ(parts, 2u);
  // Remembered as a save remembers its own split, for a later deletion.
  EXPECT_EQ(core::horlane::event_delete::split_series_parts("u1", "series-1").size(), 1u);
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
}

// The night the clocks skip 02:00-03:00 in Berlin, a daily 02:30-03:30
// series' occurrence is 03:30-04:30, as the services write it: "This and
// following" there, with only the title changed, splits the series from
// that hour and keeps its length, where a start read as 02:30 would not
// exist and an end at the start would be refused.
TEST_F(EventSave, ThisAndFollowingOnTheNightTheClocksSkipSplitsWithTheWholeHour) {
  editor.calendars.set_time_zone("Europe/Berlin");
  const auto series_row = [](std::string id, std::string kind, std::int64_t start_ms, std::string local_start,
                             std::string local_end) {
    Event e{.id = std::move(id), .calendar_id = "cal-1", .kind = std::move(kind), .title = "Night watch"};
    e.start_ms = start_ms;
    e.end_ms = start_ms + 3'600'000;
    e.zone = "Europe/Berlin";
    e.local_start = std::move(local_start);
    e.local_end = std::move(local_end);
    e.series_id = "series-1";
    e.version = "3";
    return e;
  };
  Event master = series_row("series-1", "recurrence_master", 1'806'024'600'000,  // 2027-03-26 01:30 UTC
                            "2027-03-26T02:30:00", "2027-03-26T03:30:00");
  master.repeat_rule = "FREQ=DAILY;COUNT=5";
  master.occurrence_key = master.local_start;
  Event night = series_row("occ-3", "recurrence_clone", 1'806'197'400'000,  // 2027-03-28 01:30 UTC, 03:30 CEST
                           "2027-03-28T03:30:00", "2027-03-28T04:30:00");
  night.occurrence_key = "2027-03-28T02:30:00";
  const FakeTexts details{"series-1", "", "Europe/Berlin", "2027-03-26T02:30:00", "", "FREQ=DAILY;COUNT=5",
                          "[]",       "[]", "[]",            "",                    ""};
  series.add_series(encode_event(master), details);
  series.add_occurrence(encode_event(night));
  for (const Event& e : {master, night}) {
    editor.calendars.put_event(SentEvent::from_event(e), qim_app_shared::core::calendar_store::RowKind::Staged);
  }
  const auto split = following_edit(master, night, details, "Night watch, later");
  ASSERT_TRUE(split);
  EXPECT_EQ(save(*split), std::nullopt) << "the save was refused";
  const auto splits = service.requests("HAPI_SplitRecurringSeries");
  ASSERT_EQ(splits.size(), 1u) << "no split was sent";
  std::vector<std::string> sent(splits[0].p3.begin(), splits[0].p3.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "2027-03-28T03:30:00"), sent.end()) << "the split does not start at 03:30";
  EXPECT_NE(std::find(sent.begin(), sent.end(), "2027-03-28T04:30:00"), sent.end()) << "the split does not end at 04:30";
  EXPECT_NE(std::find(sent.begin(), sent.end(), "Night watch, later"), sent.end());
}

// Edits of a series made offline that meet the series or the occurrence
// changed elsewhere meanwhile never apply: each is given up, the user reads
// why in plain words, and the change made elsewhere stays.
TEST_F(EventSave, OfflineSeriesEditsThatMeetAChangeMadeElsewhereAreRefusedInPlainWords) {
  auto month = calendar_month::CalendarContext::create(editor.calendars);
  editor.calendars.set_time_zone("Europe/Berlin");
  add_daily_series();
  core::kd_core::note_services_answered(false);
  for (const auto& [id, scope, title] : {std::tuple{"occ-2", EditScope::This, "Standup moved"},
                                         std::tuple{"occ-3", EditScope::All, "Daily"}}) {
    EXPECT_EQ(save(held_edit(id, scope, title)), std::nullopt);
  }
  // Meanwhile another device overrides the occurrence and renames the series.
  Event moved = series_event("occ-2x", "recurrence_exception", 1);
  moved.title = "Standup elsewhere";
  series.add_occurrence(encode_event(moved));
  FakeTexts renamed = service.events().at("series-1");
  renamed[6] = "Renamed elsewhere";
  renamed[23] = "8";
  service.add_event(renamed);

  core::kd_core::note_services_answered(true);
  std::vector<std::string> told;
  calendar_month::RecoveryDialogs dialogs;
  dialogs.message = [&](const std::string& text) { told.push_back(text); };
  calendar_month::month_recovery_step(*month, dialogs);
  ASSERT_TRUE(step_until([&] { return month->recovery_slot->has_result(); }));
  calendar_month::month_recovery_step(*month, dialogs);
  EXPECT_EQ(told, std::vector<std::string>{languages::ui_text(texts::program::your_change_could_not)});
  EXPECT_EQ(service.requests("HAPI_CreateRecurrenceException").size(), 1u);
  EXPECT_EQ(service.requests("HAPI_PatchEvent").size(), 1u);
  EXPECT_EQ(service.applied_mutations(), 0u);
  EXPECT_EQ(service.events().at("series-1")[6], "Renamed elsewhere");
  EXPECT_EQ(service.events().at("occ-2x")[6], "Standup elsewhere");
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty()) << "a refused change still waits";
}

// A save whose answer went wrong leaves its change with an unknown result,
// and the editor's dialog asks about it. When the check that sends it again
// meets the event changed elsewhere meanwhile, the change is closed: the user
// reads why, and the dialog offering a retry of it goes.
TEST_F(EventSave, AnUnconfirmedChangeThatMeetsAChangeMadeElsewhereIsClosedAndItsRetryOfferGoes) {
  auto month = offer_unconfirmed_changes();
  const Event row = stored_event("41");
  EventDraft d = form_of(row);
  d.title = "Quarterly review";
  auto context = open(d, row);
  service.queue_http("HAPI_PatchEvent", tavik::testing::HttpReply{503, "busy", "text/plain"});
  EXPECT_EQ(save(context), std::nullopt);
  ASSERT_EQ(top_texts().at(0), "Unconfirmed calendar change");
  ASSERT_TRUE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));

  FakeTexts renamed = service.events().at("ev-9");
  renamed[6] = "Renamed elsewhere";
  renamed[23] = "42";
  service.add_event(renamed);
  const auto dialogs = change_recovery::recovery_dialogs(month, ui.overlays);
  calendar_month::month_recovery_step(*month, dialogs);
  ASSERT_TRUE(step_until([&] { return month->recovery_slot->has_result(); }));
  calendar_month::month_recovery_step(*month, dialogs);
  ui.step();

  EXPECT_EQ(service.requests("HAPI_PatchEvent").size(), 2u);
  EXPECT_EQ(top_texts().at(1), languages::ui_text(texts::program::your_change_could_not));
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog))
      << "the retry offer for the closed change stayed open";
  EXPECT_EQ(service.events().at("ev-9")[6], "Renamed elsewhere");
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
}

TEST_F(EventSave, RemindersChangedOfflineGoWithTheEditOnceTheServicesAnswer) {
  auto month = calendar_month::CalendarContext::create(editor.calendars);
  const Event row = stored_event("7");
  editor.calendars.put_event(SentEvent::from_event(row), qim_app_shared::core::calendar_store::RowKind::Staged);
  core::kd_core::note_services_answered(false);
  EventDraft d = form_of(row);
  d.title = "Review moved";
  auto edited = open(d, row);
  edited.reminders->own_reminders = {reminder("personal", 10)};
  edited.reminders->changed = true;
  EXPECT_EQ(save(edited), std::nullopt);
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *edited.dialog)) << "the editor stayed";
  EXPECT_EQ(operations(), std::vector<std::string>{}) << "sent while the services do not answer";
  ASSERT_TRUE(calendar_month::month_results_waiting(*month));

  ASSERT_TRUE(answer_again(*month));
  EXPECT_EQ(operations(), (std::vector<std::string>{"HAPI_PatchEvent", "HAPI_SetEventReminders"}));
  const auto set = service.requests("HAPI_SetEventReminders");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].p3.at(0), "ev-9");
  EXPECT_EQ(set[0].p3.at(1), "8");
  EXPECT_EQ(set[0].p4, (tavik::testing::FakeRows{reminder("personal", 10).to_service_row()}));
  EXPECT_EQ(series.reminder_definitions("ev-9").size(), 1u) << "the services did not take the reminders";
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
}

// An editor opened while the services answer keeps the reminders it lists on
// this device. Opened again once nothing answers at their address, it starts
// from those with every button on; a reminder changed there waits with the
// edit, the next editor starts from the change, and once the services answer
// the edit and the reminders reach them once, in that order.
TEST_F(EventSave, RemindersListedOnceAreChangedWhileTheServicesAreGoneAndReachThemOnceWithTheEdit) {
  namespace db = qim_app_shared::core::calendar_store;
  auto month = calendar_month::CalendarContext::create(editor.calendars);
  Event row = stored_event("7");
  row.reminder_owner = "u1";  // the user's own reminders are on the row
  service.add_event(encode_event(row));
  editor.calendars.put_event(SentEvent::from_event(row), db::RowKind::Staged);
  series.set_reminder_definitions(
      "ev-9", {{"rem-a", "ev-9", "personal", "notification", "600000", "", "", "normal", "u1", "", "", ""}});
  // Opens the editor on `row` as the application does: its reminders load.
  const auto open_loaded = [&](const Event& shown) {
    auto context = open(form_of(shown), shown);
    *context.reminders = new_reminder_edit_state(SentEvent::from_event(shown), "u1");
    start_reminder_definitions_load(context);
    EXPECT_TRUE(step_until([&] { return context.reminders_load_slot->has_result(); }));
    install_reminder_load(*context.reminders, std::move(*context.reminders_load_slot->take_result()), shown.id,
                          shown.version, "u1");
    return context;
  };
  const auto offsets = [](const std::vector<rd::ReminderDefinition>& list) {
    std::vector<std::int64_t> out;
    for (const auto& d : list) out.push_back(d.offset_ms.value_or(-1));
    return out;
  };
  {
    auto online = open_loaded(row);
    ASSERT_TRUE(reminders_usable(*online.reminders)) << online.reminders->load_error.value_or("");
  }
  const auto answering = client().config;
  // Nothing listens on port 1, as when the services stop. (A port a service
  // let go can be taken at once by another test's, which would answer.)
  auto gone = std::make_shared<core::kd_sockets::BackendConfig>(*answering);
  gone->base_url = "http://127.0.0.1:1";
  core::kd_sockets::transport_set_backend_config(gone);
  core::kd_core::note_services_answered(false);
  const std::size_t sent_online = service.requests().size();

  auto edited = open_loaded(row);
  ASSERT_TRUE(reminders_usable(*edited.reminders)) << edited.reminders->load_error.value_or("");
  EXPECT_EQ(offsets(edited.reminders->own_reminders), std::vector<std::int64_t>{600'000});
  const ReminderButtons buttons = reminder_buttons(*edited.reminders, false, can_manage_group_reminders(edited));
  EXPECT_TRUE(buttons.add && buttons.edit && buttons.remove) << "the tab offers no change";
  rd::ReminderDefinition later = edited.reminders->own_reminders.at(0);
  later.offset_ms = 1'500'000;
  ASSERT_TRUE(apply_reminder_row(*edited.reminders, later, 0, false).has_value());
  EXPECT_EQ(save(edited), std::nullopt);
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *edited.dialog)) << "the editor stayed";
  EXPECT_EQ(service.requests().size(), sent_online) << "something reached the services while they were gone";
  const auto waiting = core::horlane::waiting_horlane_mutations("u1");
  std::vector<std::string> journaled;
  for (const auto& r : waiting) journaled.push_back(r.api);
  EXPECT_EQ(journaled, (std::vector<std::string>{"HAPI_PatchEvent", "HAPI_SetEventReminders"}));
  {
    auto again = open_loaded(row);
    ASSERT_TRUE(reminders_usable(*again.reminders)) << again.reminders->load_error.value_or("");
    EXPECT_EQ(offsets(again.reminders->own_reminders), std::vector<std::int64_t>{1'500'000})
        << "the next editor does not start from the waiting change";
  }

  core::kd_sockets::transport_set_backend_config(answering);
  ASSERT_TRUE(answer_again(*month));
  std::vector<std::string> writes;
  for (const auto& e : service.requests()) {
    if (e.req == "HAPI_PatchEvent" || e.req == "HAPI_SetEventReminders") writes.push_back(e.req);
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"HAPI_PatchEvent", "HAPI_SetEventReminders"}));
  const auto stored = series.reminder_definitions("ev-9");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].at(4), "1500000");
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
}

TEST_F(EventSave, OnlyACreatedEventCompletesTheFirstEventHintAndIsCounted) {
  namespace eo = event_onboarding;
  // The ledger's keys for the event, once its background write has ended.
  auto counted = [] {
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    std::vector<std::string> keys;
    if (auto ledger = analytics::load_analytics_ledger()) {
      for (const auto& e : ledger->pending) keys.push_back(e.name + " " + e.key);
    }
    return keys;
  };
  eo::first_event_progress_cache_clear();
  eo::save_first_event_hint_progress("u1", false);

  const Event row = stored_event("41");
  EXPECT_EQ(save(open(form_of(row), row)), std::nullopt);
  EXPECT_EQ(*eo::first_event_progress_read("u1"), eo::FirstEventProgress::AwaitingEvent) << "an update";
  EXPECT_TRUE(counted().empty());


  auto context = open(new_form());
  EXPECT_EQ(save(context), std::nullopt);
  const std::string id = context.draft->copy().event_id.value_or("");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(*eo::first_event_progress_read("u1"), eo::FirstEventProgress::Complete);
  // A fresh process reads what was stored.
  eo::first_event_progress_cache_clear();
  EXPECT_EQ(*eo::first_event_progress_read("u1"), eo::FirstEventProgress::Complete);
  EXPECT_EQ(counted(), (std::vector<std::string>{"first_calendar_event_created u1:first_calendar_event_created",
                                                 "calendar_event_created u1:event:" + id}));
  eo::first_event_progress_cache_clear();
}

TEST_F(EventSave, ASpecialDaySendsDatesWithoutInstants) {
  EventDraft d = new_form();
  d.special_day = true;
  d.all_day = true;
  d.start = {2025, 12, 24, 0, 0};
  d.end = {2025, 12, 25, 0, 0};
  auto context = open(d);
  EXPECT_EQ(save(context), std::nullopt);
  const auto create = service.requests("HAPI_CreateEvent").at(0).p3;
  EXPECT_EQ(create[4], "");
  EXPECT_EQ(create[5], "");
  EXPECT_EQ(create[6], "1");
  EXPECT_EQ(create[15], "special_day");
  EXPECT_EQ(create[18], "2025-12-24");
  EXPECT_EQ(create[19], "2025-12-26");

  EventDraft bad = d;
  bad.client_event_uuid.clear();
  bad.start = {2025, 2, 30, 0, 0};
  EXPECT_EQ(save(open(bad)), "Special-day date is invalid.");
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 1u);
}

TEST_F(EventSave, APatchCarriesTheVersionItSawAndARemindersOnlySaveSendsNoMutation) {
  const Event row = stored_event("41");
  auto context = open(form_of(row), row);
  EXPECT_EQ(save(context), std::nullopt);
  const auto patch = service.requests("HAPI_PatchEvent").at(0).p3;
  ASSERT_EQ(patch.size(), 24u);
  EXPECT_EQ(patch[0], "ev-9");
  EXPECT_EQ(patch[13], "41");
  EXPECT_EQ(context.draft->copy().carried_text, "42");

  context.reminders->own_reminders = {reminder("personal", 15)};
  context.reminders->changed = true;
  EXPECT_EQ(save(context, false), std::nullopt);
  EXPECT_EQ(operations(), (std::vector<std::string>{"HAPI_PatchEvent", "HAPI_SetEventReminders"}));
  EXPECT_EQ(service.requests("HAPI_SetEventReminders").at(0).p3.at(1), "42");
  // The service raised its version for the reminders; the form follows.
  EXPECT_EQ(context.draft->copy().carried_text, "43");
  EXPECT_EQ(service.events().at("ev-9")[23], "43");
}

TEST_F(EventSave, APatchWhoseReplyWasLostIsOfferedAndRetriedWithItsIdentity) {
  auto month = offer_unconfirmed_changes();
  const Event row = stored_event("41");
  EventDraft d = form_of(row);
  d.title = "Quarterly review";
  auto context = open(d, row);
  service.apply_then_drop_next("HAPI_PatchEvent");
  EXPECT_EQ(save(context), std::nullopt);
  EXPECT_EQ(service.events().at("ev-9")[23], "42");  // applied, never answered

  // The editor's dialog now asks what to do with the change, naming it.
  auto texts = top_texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Unconfirmed calendar change");
  EXPECT_EQ(texts[1].rfind("Quarterly review\n\n", 0), 0u) << texts[1];
  for (const char* internal : {"127.0.0.1", "http", "HAPI_"}) {
    EXPECT_EQ(texts[1].find(internal), std::string::npos) << "the dialog shows " << internal << ": " << texts[1];
  }
  EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));

  ASSERT_TRUE(ui.press("Retry saved change"));
  ASSERT_TRUE(step_until([&] { return month->recovery_slot->has_result(); }));
  calendar_month::month_recovery_step(*month, change_recovery::recovery_dialogs(month, ui.overlays));
  ui.step();

  const auto patches = service.requests("HAPI_PatchEvent");
  ASSERT_EQ(patches.size(), 2u);
  EXPECT_EQ(patches[1].p3, patches[0].p3);  // the same request, identity included
  EXPECT_FALSE(patches[0].p3.at(14).empty());
  EXPECT_EQ(service.applied_mutations(), 1u);
  EXPECT_EQ(service.events().at("ev-9")[23], "42");
  EXPECT_EQ(service.events().at("ev-9")[6], "Quarterly review");
  // The editor closes and the user is told the change is saved.
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
  texts = top_texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1], calendar_month::recovery_saved_message());

  // The journal is free again: the next save goes out as a new change.
  const SentEvent at_services(service.events().at("ev-9"));
  auto next = open(form_of(at_services.event()), at_services);
  EXPECT_EQ(save(next), std::nullopt);
  EXPECT_EQ(service.events().at("ev-9")[23], "43");
}

// Waits until every thread of this process but the caller sleeps, seen
// so on several looks in a row, for at most `limit`.
bool other_threads_asleep(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const std::string self = std::to_string(::gettid());
  int quiet_looks = 0;
  while (std::chrono::steady_clock::now() < end) {
    bool all_asleep = true;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      if (task.path().filename() == self) continue;
      std::ifstream in(task.path() / "stat");
      std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const auto close = stat.rfind(')');
      if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'S') all_asleep = false;
    }
    quiet_looks = all_asleep ? quiet_looks + 1 : 0;
    if (quiet_looks >= 5) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A Save the editor took is in the journal before the Save handler returns,
// ahead of the checks the save makes before its write (here the permission
// check of changed reminders, whose answer the service holds back): a process
// killed right then (SIGKILL) loses nothing, and the check after the restart
// sends the change to the service exactly once.
TEST_F(EventSave, ASaveKilledBeforeAnythingWasSentIsSentOnceAfterARestart) {
  use_sealed_files();
  auto held = std::make_shared<std::atomic<bool>>(true);
  service.server().set_behaviour("HAPI_ListCalendars", {.hold = held});
  auto context = open(new_form());
  context.reminders->own_reminders = {reminder("personal", 10)};
  context.reminders->changed = true;

  // Only the forking thread lives on in the child, and a lock another
  // thread held at the fork stays held there for good (the allocator's
  // among them, while a worker just started still sets itself up): the fork
  // waits until every other thread sleeps, and the child hands its save
  // task to no worker (none of the pool's workers exist in it, so the task
  // would never run there either) rather than taking the pool's lock.
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  ASSERT_TRUE(other_threads_asleep(std::chrono::seconds(10)));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);  // a child that hangs ends rather than the test
    auto services = std::make_shared<core::kd_sockets::RuntimeServices>(*core::kd_sockets::runtime_services());
    services->spawn = [](std::function<void()>) {};
    core::kd_sockets::attach_runtime_services(services);
    const bool started = !prepare_event_save(context, true);
    ::kill(::getpid(), started ? SIGKILL : SIGTERM);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save did not start";
  *held = false;
  EXPECT_TRUE(service.requests("HAPI_CreateEvent").empty());
  auto stored = core::horlane::load_horlane_mutation("u1");
  ASSERT_TRUE(stored && *stored) << "the change was not in the journal";
  EXPECT_FALSE((*stored)->response);

  auto month = calendar_month::CalendarContext::create(editor.calendars);  // as after a restart
  calendar_month::month_recovery_step(*month, {});
  ASSERT_TRUE(step_until([&] { return month->recovery_slot->has_result(); }));
  calendar_month::month_recovery_step(*month, {});
  const auto creates = service.requests("HAPI_CreateEvent");
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].p3.at(14), (*stored)->request_uuid);
  EXPECT_EQ(creates[0].p3.at(1), "Standup");
  EXPECT_EQ(service.events().size(), 1u);
}

// A save that stops before its write (the calendar's permissions changed
// meanwhile) takes back what Save put in the journal: it is not sent later,
// and the next save is not held up by it.
TEST_F(EventSave, ASaveThatStopsBeforeItsWriteLeavesNothingToSendLater) {
  auto context = open(new_form());
  context.reminders->own_reminders = {reminder("personal", 10)};
  context.reminders->changed = true;
  context.reminders->group_permission = GroupPermission::No;  // the form saw a calendar it could not manage
  ASSERT_EQ(save(context), std::nullopt);
  EXPECT_EQ(top_texts().at(1), languages::ui_text(texts::event::calendar_permissions_changed_close));
  EXPECT_TRUE(service.requests("HAPI_CreateEvent").empty());
  auto stored = core::horlane::load_horlane_mutation("u1");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(*stored);
}

TEST_F(EventSave, AStalePatchIsRefusedAndTheFormKeepsItsEdits) {
  const Event row = stored_event("5");
  EventDraft d = form_of(row);
  d.carried_text = "4";
  d.title = "Renamed";
  auto context = open(d, row);
  EXPECT_EQ(save(context), std::nullopt);
  EXPECT_EQ(context.draft->copy().title, "Renamed");
  EXPECT_EQ(top_texts().at(0), "Event");
  EXPECT_EQ(service.events().at("ev-9")[6], "Review");
  EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
}

// An edit of an event that another device changed or deleted after the
// editor opened is refused by the service and was never applied: the user
// reads why in plain words, not a retry offer for a change with an unknown
// result, and the next save goes out at once.
TEST_F(EventSave, AnEditOfAnEventChangedOrDeletedElsewhereIsRefusedInPlainWordsAndLeavesNothingWaiting) {
  auto month = offer_unconfirmed_changes();
  const std::pair<const char*, std::function<void()>> elsewhere[] = {
      {"changed", [&] {
         FakeTexts renamed = service.events().at("ev-9");
         renamed[6] = "Renamed elsewhere";
         renamed[23] = "42";
         service.add_event(renamed);
       }},
      {"deleted", [&] {
         ASSERT_TRUE(core::horlane::horlane_call_once(client(), "HAPI_DeleteEvent",
                                                      {"ev-9", "cal-1", "delete-elsewhere", "another-device"}, {}, {}));
       }},
  };
  std::size_t creates = 0;
  for (const auto& [what, change] : elsewhere) {
    SCOPED_TRACE(what);
    const Event row = stored_event("41");
    EventDraft d = form_of(row);
    d.title = "Quarterly review";
    auto context = open(d, row);
    change();
    const std::size_t applied = service.applied_mutations();
    EXPECT_EQ(save(context), std::nullopt);
    const auto texts = top_texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Event");
    EXPECT_EQ(texts[1], languages::ui_text(texts::program::your_change_could_not));
    EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
    EXPECT_EQ(context.draft->copy().title, "Quarterly review") << "the form lost its edits";
    EXPECT_EQ(service.applied_mutations(), applied);
    EXPECT_FALSE(core::horlane::unconfirmed_change_notice()) << "the refused change is offered for a retry";
    EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty()) << "the refused change still waits";

    // Nothing holds the journal: the next save is sent as it is made.
    auto next = open(new_form());
    EXPECT_EQ(save(next), std::nullopt);
    EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), ++creates);
    EXPECT_EQ(service.applied_mutations(), applied + 1);
    EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *next.dialog));
  }
}

TEST_F(EventSave, WarningsKeepTheEditorOpen) {
  Event row = stored_event("41");
  row.kind = "recurrence_master";
  row.repeat_rule = "FREQ=DAILY";
  service.add_event(encode_event(row));
  EventDraft d = form_of(row);
  d.recurring_series = true;
  d.preserved_repeat_rule = row.repeat_rule;
  d.occurrence.emplace();  // the whole series of an occurrence: its details are read back
  d.occurrence->edit_scope = EditScope::All;
  d.occurrence->series_id = "ev-9";
  auto context = open(d, row);
  context.reminders->own_reminders = {reminder("personal", 15)};
  context.reminders->changed = true;
  service.queue_reply("HAPI_SetEventReminders", tavik::testing::FakeEnvelope::failure("HAPI_SetEventReminders", "500001"));
  service.queue_reply("HAPI_GetEventRecurrenceSet",
                      tavik::testing::FakeEnvelope::failure("HAPI_GetEventRecurrenceSet", "500001"));
  EXPECT_EQ(save(context), std::nullopt);
  const auto texts = top_texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Reminders");
  const std::string& body = texts[1];
  EXPECT_EQ(body.rfind("Reminders were not saved: ", 0), 0u) << body;
  EXPECT_EQ(body.find(".."), std::string::npos) << "the cause's sentence ends twice: " << body;
  const auto line_break = body.find('\n');
  ASSERT_NE(line_break, std::string::npos) << body;
  EXPECT_EQ(body.substr(line_break + 1).rfind("The event was saved, but its repeat details could not be refreshed: ", 0), 0u);
  EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
  EXPECT_TRUE(context.reminders->changed);
  EXPECT_EQ(context.draft->copy().carried_text, "42");
  EXPECT_TRUE(context.draft->copy().occurrence->occurrence_flag);
}

// A failed save comes back as a cause and is worded on the UI thread: the
// editor says why in the user's language, never in the service's words.
struct SaveFailureCase {
  const char* name;
  tavik::testing::FakeEnvelope reply;
  std::string shown;
};

void PrintTo(const SaveFailureCase& c, std::ostream* out) { *out << c.name; }

class FailedSave : public EventSave, public ::testing::WithParamInterface<SaveFailureCase> {};

TEST_P(FailedSave, SaysItsCauseInTheTablesWords) {
  service.queue_reply("HAPI_CreateEvent", GetParam().reply);
  auto context = open(new_form());
  EXPECT_EQ(save(context), std::nullopt);
  const auto texts = top_texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Event");
  EXPECT_EQ(texts[1], GetParam().shown);
  EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
}

std::string english_code(std::string_view code) {
  return std::string(*languages::response_code_message(code, languages::Language::en));
}

FakeTexts short_row() {
  FakeTexts row(5);
  row[0] = "ev-short";
  return row;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSave,
    ::testing::Values(
        SaveFailureCase{"ARefusalWithACode", tavik::testing::FakeEnvelope::failure("HAPI_CreateEvent", "200009"),
                        english_code("200009")},
        SaveFailureCase{"ARefusalAsNotAllowed", tavik::testing::FakeEnvelope::failure("HAPI_CreateEvent", "200008"),
                        english_code("200008")},
        // Before, the journal's English words for it showed as they stood.
        SaveFailureCase{
            "AnAnswerWithoutTheSavedEvent", tavik::testing::FakeEnvelope::success("HAPI_CreateEvent", short_row()),
            std::string(languages::translate(languages::Language::en, texts::program::service_reply_unreadable))}),
    [](const ::testing::TestParamInfo<SaveFailureCase>& info) { return std::string(info.param.name); });

// Failures of the steps after the write are told together, each sentence
// whole, in the user's language.
TEST_F(EventSave, TheStepsThatFailedAfterTheWriteAreToldWholeInGerman) {
  using languages::Language;
  namespace ks = core::kd_sockets;
  languages::set_frame_language(Language::de);
  ks::set_response_texts({
      .current_language = [] { return languages::frame_language(); },
      .message = [](std::string_view code, Language language) -> std::optional<std::string> {
        if (auto text = languages::response_code_message(code, language)) return std::string(*text);
        return std::nullopt;
      },
      .default_message =
          [](Language language) { return std::string(languages::response_code_generic_failure(language)); },
  });
  Event row = stored_event("41");
  row.kind = "recurrence_master";
  row.repeat_rule = "FREQ=DAILY";
  service.add_event(encode_event(row));
  EventDraft d = form_of(row);
  d.recurring_series = true;
  d.preserved_repeat_rule = row.repeat_rule;
  d.occurrence.emplace();
  d.occurrence->edit_scope = EditScope::All;
  d.occurrence->series_id = "ev-9";
  auto context = open(d, row);
  context.reminders->own_reminders = {reminder("personal", 15)};
  context.reminders->changed = true;
  service.queue_reply("HAPI_SetEventReminders",
                      tavik::testing::FakeEnvelope::failure("HAPI_SetEventReminders", "200008"));
  service.server().set_behaviour("HAPI_GetEventRecurrenceSet", tavik::testing::RouteBehaviour{.status = 503});
  EXPECT_EQ(save(context), std::nullopt);
  const auto texts = top_texts();
  languages::set_frame_language(Language::en);
  ks::set_response_texts({});
  const auto german = [](languages::TextId text) { return std::string(languages::translate(Language::de, text)); };
  const auto code = [](std::string_view c) { return std::string(*languages::response_code_message(c, Language::de)); };
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], german(texts::event::reminders));
  // The reminders' cause sits before a text that opens with its own stop.
  std::string cause = code("200008");
  ASSERT_TRUE(cause.ends_with('.')) << cause;
  cause.pop_back();
  EXPECT_EQ(texts[1], german(texts::event::reminders_were_not_saved) + cause +
                          german(texts::event::your_reminder_edits_are) + "\n" +
                          languages::fill_named_placeholder(german(texts::additional::the_event_was_saved), "{error}", code("200002")));
}

TEST_F(EventSave, ANonManagerKeepsTheGroupRemindersItCouldNotChange) {
  reminders_service.deny_group_reminders("u1");
  FakeTexts shared = own_calendar("cal-2");
  shared.resize(16);
  shared[15] = "writer";
  service.add_shared_calendar("u1", shared);
  const Event row = stored_event("3", "cal-2");
  auto context = open(form_of(row), row);
  context.reminders->group_permission = GroupPermission::No;
  const auto group = reminder("group", 60);
  context.reminders->own_reminders = {group, reminder("personal", 5)};
  context.reminders->changed = true;
  EXPECT_EQ(save(context), std::nullopt);
  EXPECT_EQ(service.requests("HAPI_SetEventReminders").at(0).p4.size(), 1u);
  ASSERT_EQ(context.reminders->own_reminders.size(), 2u);
  EXPECT_EQ(context.reminders->own_reminders[0].audience, "personal");
  EXPECT_EQ(context.reminders->own_reminders[1], group);
}

TEST_F(EventSave, RefusalsBeforeAnythingIsSent) {
  auto context = open(new_form());
  context.reminders->account_identity = "someone-else";
  EXPECT_EQ(save(context), "The signed-in account changed. Close and reopen the event.");
  auto waiting = open(form_of(stored_event("1")), SentEvent::from_event({}));
  waiting.reminders->loaded = false;
  EXPECT_EQ(save(waiting), "Wait for reminders to load, or close and reopen the event if loading failed.");
  EventDraft reversed = new_form();
  reversed.end = reversed.start;
  EXPECT_EQ(save(open(reversed)), "End date/time must be after start date/time.");
  EXPECT_TRUE(operations().empty());
  // A failed start still gave the form its identity, which later saves keep.
  auto kept = open(reversed);
  save(kept);
  const std::string identity = kept.draft->copy().client_event_uuid;
  save(kept);
  EXPECT_EQ(kept.draft->copy().client_event_uuid, identity);
}

TEST_F(EventSave, AnOutcomeForAnotherAccountUnblocksTheEditor) {
  auto context = open(new_form());
  ASSERT_EQ(prepare_event_save(context, true), std::nullopt);
  ASSERT_TRUE(step_until([&] { return context.save_outcome_slot->has_result(); }));
  sign_in("u2", "tok2");
  apply_save_outcome(context);
  ui.step();
  EXPECT_FALSE(*context.save_in_flight);
  EXPECT_EQ(top_texts().back(), "The signed-in account changed. Close and reopen the event.");
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
