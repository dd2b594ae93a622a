/*
 * Drives the external event editor from opening to saving against a fake Google: an event is
 * cached, in some tests changed on the fake server, the editor is opened by id or through the
 * drawer's action, and its buttons and fields are worked as a user would. The checks read the open
 * dialogs, the requests the server logged and the stored event. Loads and saves run beside the
 * frames, so settle() stands between an action and the check of its outcome, while a held answer
 * or a skipped frame stops a flow midway. Tests that loop over cases close their dialogs before
 * the next round, because the checks count what is open.
 */
#include "shell/dialogs/external_event_editor/tests/editor_fixture.h"

#include "languages/ui_text.h"
#include "pages/event_editor/event_form/editor_tabs.h"
#include "pages/event_editor/event_form/picker_content.h"
#include "shell/dialogs/external_event_editor/editor_entry_points.h"
#include "shell/drawers/calendar_drawer_rows.h"
#include "texts/text_ids.h"
#include "shell/dialogs/external_event_editor/editor_load_slots.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"

namespace qim_app_shared::shell::dialogs::external_event_editor::testing {
namespace {

// The event requests (not the token grants) sent with `method`.
std::vector<tavik::testing::HttpRequestRecord> requests_by(tavik::testing::FakeGoogle& google,
                                                           const std::string& method) {
  std::vector<tavik::testing::HttpRequestRecord> out;
  // The order of the log is kept, so back() of the result is the newest request; the start picker
  // test relies on that.
  for (auto& r : google.server().requests()) {
    if (r.method == method && r.path.find("/events") != std::string::npos) out.push_back(std::move(r));
  }
  return out;
}

using EditorFlow = EditorFixture;

// The title is changed on Google after the event was cached, so the form can show the new one only
// by reading Google again instead of trusting the stored copy. The save then has to send the one
// field that was touched.
TEST_F(EditorFlow, EditLoadsGooglesVersionAndUpdateSendsOnlyTheTouchedAvailability) {
  const auto cached = cache_event(lunch());
  google.edit_event(ec::testing::kAccount, "work", "lunch1", R"({"summary":"Lunch with Ana"})");
  // Google answers the read only once the waiting dialog was seen.
  auto held = std::make_shared<std::atomic<bool>>(true);
  google.server().set_behaviour("/calendar/v3/calendars/work/events/lunch1", {.hold = held});
  open_editor(cached.id);
  EXPECT_TRUE(shows("Edit event")) << "a waiting dialog while Google is asked";
  *held = false;
  // Once the answer is released, the form takes the place of the waiting dialog; two open dialogs
  // here would mean that the waiting one was left behind.
  settle();
  ASSERT_EQ(open_dialogs(), 1u);
  EXPECT_TRUE(has_input_text("Lunch with Ana")) << "the form shows Google's current title";
  EXPECT_EQ(button_labels(), (std::vector<std::string>{"Cancel", "Delete", "Update"}));

  choose("Availability", "free");
  press("Update");
  settle();
  EXPECT_EQ(open_dialogs(), 0u) << "the editor closes once the save succeeded";
  const auto patches = requests_by(google, "PATCH");
  ASSERT_EQ(patches.size(), 1u);
  // The if-match header ties the save to the version that was loaded, which lets Google refuse it
  // when the event has changed since.
  EXPECT_FALSE(patches[0].header("if-match").empty());
  const json body = json::parse(patches[0].body);
  EXPECT_EQ(body["transparency"], "transparent");
  // A PATCH leaves fields it does not name as they are, so an untouched field must be absent from
  // the body; sending it with the form's value could overwrite what Google has.
  EXPECT_FALSE(body.contains("reminders")) << "untouched reminders stay Google's";
  EXPECT_FALSE(body.contains("recurrence"));
  // After the save the stored event carries both the new availability and the title that until
  // then only Google had, so the calendar needs no further refresh to show them.
  auto stored = ec::find_event(store(), cached.id);
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ(json::parse((*stored)->source_json)["transparency"], "transparent");
  EXPECT_EQ((*stored)->title, "Lunch with Ana");
}

TEST_F(EditorFlow, AnEditOnGoogleWhileTheFormIsOpenIsShownAndTheEditorStays) {
  const auto cached = cache_event(lunch());
  open_editor(cached.id);
  settle();
  // The edit has to come after the load has settled. Made earlier, it would be part of what the
  // form loaded and the save would meet no conflict.
  google.edit_event(ec::testing::kAccount, "work", "lunch1", R"({"summary":"Moved"})");
  auto held = std::make_shared<std::atomic<bool>>(true);
  // The hold is set only now because the load reads this same path and would be held as well. It
  // keeps the first save unanswered, so the second press surely meets a running one.
  google.server().set_behaviour("/calendar/v3/calendars/work/events/lunch1", {.hold = held});
  press("Update");
  press("Update");
  EXPECT_TRUE(shows("task already in progress")) << "a second press while the first save runs";
  // Closes the "already in progress" message, so that the two dialogs counted at the end are the
  // editor and the conflict message.
  press("Close");
  *held = false;
  settle();
  EXPECT_TRUE(shows("Event"));
  EXPECT_TRUE(shows(
      "This Google event changed since the editor was opened. Reopen it to load the latest version before saving."));
  EXPECT_EQ(open_dialogs(), 2u) << "the editor stays open under the message";
}

// One way for a load to fail. A null scope means the cached event is a single one and the editor
// asks for no scope; otherwise the event is made an occurrence and the scope is chosen first.
struct LoadFailure {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and get the fixture
  // and the fake server as arguments.
  void (*prepare)(EditorFixture&, tavik::testing::FakeGoogle&);
  const char* scope;  // chooser option, or none for a single event
  const char* message;
};

TEST_F(EditorFlow, LoadFailuresCloseTheWaitingDialogAndSayWhy) {
  // The first two cases reach the same message by different routes: an error 410 in answer to the
  // read, and an event that can be read but has the status "cancelled". In the third the read
  // succeeds, and it is the missing recurrence that stops the editor.
  const LoadFailure cases[] = {
      {"deleted on Google",
       [](EditorFixture&, tavik::testing::FakeGoogle& g) {
         g.script("event", tavik::testing::FakeGoogle::error_reply(410, "Resource has been deleted"));
       },
       nullptr, "This Google event was deleted; refresh the calendar"},
      {"cancelled on Google",
       [](EditorFixture&, tavik::testing::FakeGoogle& g) {
         g.edit_event(ec::testing::kAccount, "work", "ev", R"({"status":"cancelled"})");
       },
       nullptr, "This Google event was deleted; refresh the calendar"},
      {"series no longer repeats", [](EditorFixture&, tavik::testing::FakeGoogle&) {}, "all",
       "The selected series is no longer recurring; refresh the calendar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This master has no "recurrence", which is what the third case needs: its occurrence still
    // names a series that no longer repeats. The single events of the other cases do not refer to
    // it.
    google.put_event(ec::testing::kAccount, "work",
                     R"({"id":"master","etag":"\"1\"","status":"confirmed","summary":"Gym",)"
                     R"("start":{"dateTime":"2025-03-04T07:00:00Z"},"end":{"dateTime":"2025-03-04T08:00:00Z"}})");
    json event = lunch("ev");
    // The recurringEventId is what makes the editor ask for the scope before it loads.
    if (c.scope) {
      event["recurringEventId"] = "master";
      event["originalStartTime"] = {{"dateTime", "2025-03-04T12:00:00+00:00"}};
    }
    const auto cached = cache_event(event);
    // Runs after the event was cached, so that the stored copy still looks fine and the failure
    // shows only when Google is asked.
    c.prepare(*this, google);
    open_editor(cached.id);
    if (c.scope) {
      EXPECT_TRUE(shows("Edit Recurring Event"));
      auto* dropdown = widgets<vw::vantrel_dropdown::VantrelDropdown>().front();
      // The callback gets the option and its index in the chooser: 2 for "all" here, 1 for
      // "following" in the test of that scope.
      dropdown->on_change->callback({{c.scope, c.scope}, 2});
      press("Edit");
    }
    settle();
    EXPECT_TRUE(shows(c.message));
    EXPECT_EQ(open_dialogs(), 1u) << "only the message is left";
    press("Close");
  }
}

// Master and occurrence have different titles, so the title in the form tells which of the two was
// opened.
TEST_F(EditorFlow, AllEventsOfASeriesOpensTheMasterAsGoogleHasIt) {
  google.put_event(ec::testing::kAccount, "work",
                   R"({"id":"gym","etag":"\"4\"","status":"confirmed","summary":"Gym","recurrence":["RRULE:FREQ=WEEKLY"],)"
                   R"("start":{"dateTime":"2025-03-04T07:00:00Z","timeZone":"Europe/Berlin"},)"
                   R"("end":{"dateTime":"2025-03-04T08:00:00Z","timeZone":"Europe/Berlin"}})");
  json occurrence = lunch("gym_20250311");
  occurrence["summary"] = "Gym (moved)";
  occurrence["recurringEventId"] = "gym";
  occurrence["originalStartTime"] = {{"dateTime", "2025-03-11T07:00:00Z"}};
  const auto cached = cache_event(occurrence);
  open_editor(cached.id);
  widgets<vw::vantrel_dropdown::VantrelDropdown>().front()->on_change->callback({{"all", "all"}, 2});
  press("Edit");
  settle();
  EXPECT_TRUE(shows("Edit all events"));
  EXPECT_TRUE(has_input_text("Gym")) << "the master's title, not the occurrence's";
  // The occurrence is given no rule of its own here, so the frequency can only come from the
  // master's RRULE.
  EXPECT_EQ(select("Repeat Frequency")->binding.text->get(), "WEEKLY");
}

// "This and Following Events" opens the series as of the chosen occurrence:
// the master read from Google with the occurrence's texts, ready for the split.
TEST_F(EditorFlow, ThisAndFollowingOpensTheSeriesFromTheChosenOccurrence) {
  google.put_event(ec::testing::kAccount, "work",
                   R"({"id":"gym","etag":"\"4\"","status":"confirmed","summary":"Gym","recurrence":["RRULE:FREQ=WEEKLY"],)"
                   R"("start":{"dateTime":"2025-03-04T07:00:00Z","timeZone":"Europe/Berlin"},)"
                   R"("end":{"dateTime":"2025-03-04T08:00:00Z","timeZone":"Europe/Berlin"}})");
  json occurrence = lunch("gym_20250311T070000Z");
  // This title has to survive although the series is read from the master, whose title is "Gym";
  // with the scope "all" it is the master's title that shows.
  occurrence["summary"] = "Gym (moved)";
  occurrence["recurringEventId"] = "gym";
  occurrence["originalStartTime"] = {{"dateTime", "2025-03-11T07:00:00Z"}};
  const auto cached = cache_event(occurrence);
  open_editor(cached.id);
  widgets<vw::vantrel_dropdown::VantrelDropdown>().front()->on_change->callback({{"following", "following"}, 1});
  press("Edit");
  settle();
  EXPECT_TRUE(shows("Edit this and following events"));
  EXPECT_TRUE(has_input_text("Gym (moved)")) << "the chosen occurrence's title";
  // The title above comes from the occurrence and the rule from the master, so both sources must
  // have been joined in one form.
  EXPECT_EQ(select("Repeat Frequency")->binding.text->get(), "WEEKLY");
}

TEST_F(EditorFlow, AnAccountSwitchDuringTheLoadClosesTheWaitingDialogSilently) {
  const auto cached = cache_event(lunch());
  // No frame until the load is done, so that nobody has taken its result.
  open_editor(cached.id, {}, false);
  // Waits for the background load alone, without drawing; settle() here could let a frame take the
  // result before the account is switched.
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
  // A finished result lies in its slot until a frame takes it. If the slot did not ask for frames,
  // an idle window would keep showing the waiting dialog.
  EXPECT_TRUE(editor_load_slots_need_frame()) << "a finished load keeps frames coming";
  // The result now belongs to an account that is no longer signed in, so the next frame has to
  // drop it instead of opening a form.
  sign_in("user-2");
  settle();
  // Zero dialogs means neither a form nor a failure message: the user switched accounts and needs
  // no explanation.
  EXPECT_EQ(open_dialogs(), 0u);
  // The slot must be emptied even though its result was dropped, or it would go on asking for
  // frames.
  EXPECT_FALSE(editor_load_slots_need_frame());
}

TEST_F(EditorFlow, AReadOnlyCalendarOpensNoFormForAStoredOrANewEvent) {
  const std::string holidays = add_calendar("holidays", false);
  google.put_calendar(ec::testing::kAccount, R"({"id":"holidays","summary":"Holidays","accessRole":"reader"})");
  const auto cached = cache_event(lunch("h1"), "holidays");
  // The empty id stands for a new event in that calendar; both ways into the editor must be turned
  // down.
  for (const auto& event_id : {std::optional<std::string>(cached.id), std::optional<std::string>()}) {
    open_editor(event_id, holidays);
    EXPECT_TRUE(shows("External calendar is read only"));
    EXPECT_EQ(open_dialogs(), 1u);
    press("Close");
  }
  // Counts the whole log over both rounds, token grants included, unlike requests_by; a single
  // event read next to the token would break the limit.
  EXPECT_TRUE(google.server().requests().size() <= 1) << "nothing was asked of Google but the token";
}

TEST_F(EditorFlow, TheFormShowsWhatTheEventAllowsAndFocusStaysOnTheShownPage) {
  json event = lunch();
  // Five reminders fill the form, and the odd one, 45 minutes, comes first, so removing the first
  // row tests the limit and the extra option together.
  event["reminders"] = {{"useDefault", false},
                        {"overrides", json::array({{{"method", "popup"}, {"minutes", 45}},
                                                   {{"method", "popup"}, {"minutes", 10}},
                                                   {{"method", "popup"}, {"minutes", 20}},
                                                   {{"method", "popup"}, {"minutes", 30}},
                                                   {{"method", "popup"}, {"minutes", 60}}})}};
  const auto cached = cache_event(event);
  open_editor(cached.id);
  settle();
  const auto labels = button_labels();
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "Add"), 0) << "five reminders are the most";
  auto* first = select("Reminders 1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->options.size(), 10u) << "45 minutes is not a preset";
  // A value outside the nine presets is added as a tenth option at the end, so the row can show
  // what the event has.
  EXPECT_EQ(first->options.back().value, "45");
  // Takes away the first row, the 45 minutes. The 10 minutes move up into row 1, and the added
  // option goes with the value that needed it.
  press("Remove");
  const auto after = button_labels();
  EXPECT_EQ(std::count(after.begin(), after.end(), "Add"), 1) << "four reminders may grow again";
  EXPECT_EQ(select("Reminders 1")->options.size(), 9u) << "the first row now holds a preset";

  auto tabs = widgets<vw::vantrel_tab_view::VantrelTabView>();
  ASSERT_EQ(tabs.size(), 1u);
  // This local does not hide the namespace of the same name used further down: a name in front of
  // :: is looked up among namespaces, types and templates only.
  const auto pages = *tabs[0]->contents;
  ASSERT_EQ(pages.size(), 3u);
  tabs[0]->set_selected(1);
  // The widget list gives pointers, but marking dirty and the focus order go by id, so the open
  // dialogs are searched for the tab view's id.
  vc::WidgetId tab_id = 0;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, entry.root, ids);
    for (auto id : ids) {
      if (vc::controller_widget_as<vw::vantrel_tab_view::VantrelTabView>(*c, id)) tab_id = id;
    }
  }
  // The layout the switch's slide runs brings the Time page into view.
  vc::controller_mark_dirty(*c, tab_id);
  const auto order = pages::event_editor::tab_page_focus_order(*c, {tab_id, {*pages[0], *pages[1], *pages[2]}});
  ASSERT_GT(order.size(), 1u);
  EXPECT_EQ(order.front(), tab_id) << "the strip first, through which the keys reach the other pages";
  std::vector<vc::WidgetId> time_page;
  vc::controller_collect_subtree(*c, *pages[1], time_page);
  // Fields of the two hidden pages must not be in the order, or Tab would move the focus to
  // something the user cannot see.
  for (auto id = order.begin() + 1; id != order.end(); ++id) {
    EXPECT_NE(std::find(time_page.begin(), time_page.end(), *id), time_page.end()) << "then only the Time page's fields";
  }
}

TEST_F(EditorFlow, ANewEventFromTheDrawerOpensWithSaveAndNoDelete) {
  shell::drawers::CalendarDrawerActions actions;
  bind_add_external_event(actions, context, overlay, [] { return std::string(kZone); });
  actions.add_external_event(calendar_id);
  frame();
  EXPECT_EQ(button_labels(), (std::vector<std::string>{"Cancel", "Save"}));
  EXPECT_TRUE(shows("Add Event"));
  // A save without a title is stopped in the form: the message opens over the editor, which stays.
  // The single POST counted at the end shows that this attempt sent nothing.
  press("Save");
  EXPECT_TRUE(shows("Enter an event title"));
  EXPECT_EQ(open_dialogs(), 2u);
  press("Close");

  // The field is found by its placeholder, and its change callback is called directly in place of
  // typing.
  for (auto* input : widgets<vw::vantrel_text_input::VantrelTextInput>()) {
    if (input->placeholder == "Event title") input->on_change("Team lunch");
  }
  press("Save");
  settle();
  EXPECT_EQ(open_dialogs(), 0u);
  const auto inserts = requests_by(google, "POST");
  ASSERT_EQ(inserts.size(), 1u);
  const json body = json::parse(inserts[0].body);
  EXPECT_EQ(body["summary"], "Team lunch");
  EXPECT_TRUE(body["start"].contains("dateTime")) << "a new event is timed, 09:00 to 10:00";
  EXPECT_EQ(google.events(ec::testing::kAccount, "work").size(), 1u);
}

// Escape on an untouched form closes it; with a typed title it asks, and
// only "Discard" loses the title.
TEST_F(EditorFlow, EscapeAsksBeforeATypedFormIsLost) {
  shell::drawers::CalendarDrawerActions actions;
  bind_add_external_event(actions, context, overlay, [] { return std::string(kZone); });
  actions.add_external_event(calendar_id);
  frame();
  ASSERT_EQ(open_dialogs(), 1u);
  // Stands for the Escape key: it goes to the topmost dialog, which may close or ask first.
  rt::overlay_dismiss_top(overlay);
  frame();
  EXPECT_EQ(open_dialogs(), 0u) << "nothing typed: Escape closes at once";

  actions.add_external_event(calendar_id);
  frame();
  for (auto* input : widgets<vw::vantrel_text_input::VantrelTextInput>()) {
    if (input->placeholder == "Event title") input->on_change("Team lunch");
  }
  rt::overlay_dismiss_top(overlay);
  frame();
  ASSERT_EQ(open_dialogs(), 2u);
  EXPECT_TRUE(shows("Discard changes?"));
  // Answers the question only; the dialog below it and the typed title are left alone, as the next
  // Escape shows.
  press("Keep editing");
  ASSERT_EQ(open_dialogs(), 1u) << "kept editing: the editor stays";
  rt::overlay_dismiss_top(overlay);
  frame();
  ASSERT_EQ(open_dialogs(), 2u) << "the typed title is still there, so Escape asks again";
  // Closes the question and the editor under it in one step.
  press("Discard");
  EXPECT_EQ(open_dialogs(), 0u);
  EXPECT_TRUE(requests_by(google, "POST").empty()) << "a discarded form saves nothing";
}

// The window's close asks over the form while a field differs from what it
// opened with, in the event editor's words; a form whose save is on its way
// holds nothing to lose, until Google refuses the save and the form stays.
TEST_F(EditorFlow, TheWindowsCloseAsksOverATypedFormUntilItsSaveIsSent) {
  const std::string event_words = languages::ui_text(texts::event::what_you_entered_in);
  // None leaves Save unpressed, Sending checks while the answer is still held, and Refused checks
  // after Google has answered 400 and the form is open again.
  enum class Save : std::uint8_t { None, Sending, Refused };
  struct Case {
    const char* name;
    std::vector<std::string> titles;  // typed one after the other
    Save save;
    std::vector<std::string> losses;
  };
  // The third case tells a comparison with the opening values from a mere "was touched" flag:
  // "Team" is typed and then emptied again, so the field equals what it opened with and nothing
  // would be lost.
  const std::vector<Case> cases = {
      {"untouched", {}, Save::None, {}},
      {"a typed title", {"Team lunch"}, Save::None, {event_words}},
      {"typed, then typed back", {"Team", ""}, Save::None, {}},
      {"saved, its answer on its way", {"Team lunch"}, Save::Sending, {}},
      {"saved, and refused by Google", {"Team lunch"}, Save::Refused, {event_words}},
  };
  shell::drawers::CalendarDrawerActions actions;
  bind_add_external_event(actions, context, overlay, [] { return std::string(kZone); });
  // One flag serves all the cases, since the behaviour is set once; each round raises it only for
  // Sending and lowers it again after the check.
  const auto held = std::make_shared<std::atomic<bool>>(false);
  google.server().set_behaviour("/calendar/v3/calendars/work/events", {.hold = held});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    actions.add_external_event(calendar_id);
    frame();
    ASSERT_EQ(open_dialogs(), 1u);
    for (const std::string& title : c.titles) {
      for (auto* input : widgets<vw::vantrel_text_input::VantrelTextInput>()) {
        if (input->placeholder == "Event title") input->on_change(title);
      }
    }
    *held = c.save == Save::Sending;
    // The refusal has to be scripted before Save is pressed, or the save could be answered
    // normally.
    if (c.save == Save::Refused) google.script("write", tavik::testing::FakeGoogle::error_reply(400, "Bad Request"));
    if (c.save != Save::None) press("Save");
    // Only Refused waits for the answer. Settling in the Sending case would wait on an answer that
    // is released only after the check.
    if (c.save == Save::Refused) settle();
    EXPECT_EQ(rt::overlay_unsaved_input_losses(overlay), c.losses);
    *held = false;
    // Lets a save that was still on its way finish, so that its answer cannot fall into the next
    // case.
    settle();
    // The ids are collected first because closing a dialog changes the list being walked. The
    // dialogs are closed by id and not by Escape, which would ask again over a typed form.
    std::vector<rt::OverlayId> left;
    for (const auto& entry : overlay.runtime->entries) left.push_back(entry.id);
    for (const rt::OverlayId id : left) rt::overlay_close(overlay, id);
    frame();
    ASSERT_EQ(open_dialogs(), 0u);
  }
}

TEST_F(EditorFlow, DateFieldsPickADayWithoutATime) {
  namespace dtp = vw::vantrel_date_time_picker;
  json day = lunch("day1");
  day["start"] = {{"date", "2025-03-04"}};
  // The end date of an all-day event is exclusive, so this one covers 4 March only.
  day["end"] = {{"date", "2025-03-05"}};
  day["recurrence"] = {"RRULE:FREQ=WEEKLY;UNTIL=20250401"};
  const auto all_day = cache_event(day);
  const auto timed = cache_event(lunch());
  // The wheels are the pickers the opened dialog must contain, in order. "Repeat Until" takes a
  // plain day, and "Starts" gets a time wheel only for the timed event.
  const struct {
    std::string event_id, field;
    std::vector<dtp::DateTimePickerMode> wheels;
  } cases[] = {
      {all_day.id, "Starts", {dtp::DateTimePickerMode::Date}},
      {all_day.id, "Repeat Until", {dtp::DateTimePickerMode::Date}},
      {timed.id, "Starts", {dtp::DateTimePickerMode::Date, dtp::DateTimePickerMode::Time24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    open_editor(c.event_id);
    settle();
    ASSERT_EQ(open_dialogs(), 1u);
    ib::VantrelInputButton* field = nullptr;
    for (auto* b : widgets<ib::VantrelInputButton>()) {
      if (b->date_label == c.field && b->on_tap) field = b;
    }
    ASSERT_TRUE(field);
    field->on_tap->call();
    frame();
    ASSERT_EQ(open_dialogs(), 2u);
    std::vector<dtp::DateTimePickerMode> wheels;
    for (auto* p : widgets<dtp::VantrelDateTimePicker>()) wheels.push_back(p->mode);
    EXPECT_EQ(wheels, c.wheels);
    // The picker lies over the editor, so the first Cancel closes the picker and the second the
    // editor. Nothing was changed, so no question about lost input comes up.
    press("Cancel");
    press("Cancel");
    ASSERT_EQ(open_dialogs(), 0u);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::external_event_editor::testing

namespace qim_app_shared::shell::dialogs::external_event_editor::testing {
namespace {

// The open dialogs' widgets of type `W` (some have no type id to look up by).
template <class W>
std::vector<std::pair<WidgetId, W*>> overlay_widgets_of(vc::VantrelController& c, const rt::OverlayHandle& overlay) {
  // Gives the id along with the pointer because bounds and taps go by id, while a day is picked on
  // the widget itself. The pointers are borrowed from the controller.
  std::vector<std::pair<WidgetId, W*>> out;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(c, entry.root, ids);
    for (WidgetId id : ids) {
      if (auto* w = dynamic_cast<W*>(vc::controller_widget(c, id))) out.emplace_back(id, w);
    }
  }
  return out;
}

// Lunch on 4 March, 13:00 to 14:00 in the editor's zone: its Starts picker
// shows that day as the event's span and may carry the end to the picked day.
TEST_F(EditorFlow, TheStartPickerMarksTheEventsSpanAndMovesTheEndWhenAskedTo) {
  namespace cs = vw::vantrel_cal_select;
  // The month view and the checkbox come from the content installed here, so it must be in place
  // before a field is tapped. The date field test above makes no such call and finds wheels.
  pages::event_editor::install_field_picker_content();
  const cs::Date march4{std::chrono::year(2025), std::chrono::March, std::chrono::day(4)};
  // The zone is one hour ahead of UTC on these days, so 13:00 is sent as 12:00. Starting on the
  // 2nd with the box ticked moves the end to the 2nd as well; without it the end stays on the 4th
  // and the event spans three days. The 9th would put the start after the end, so the end follows
  // even unticked.
  const struct {
    const char* field;
    bool checkbox_offered;
    unsigned picked_day;
    bool tick;
    const char* start, *end;  // as sent to Google, in UTC
  } cases[] = {
      {"Starts", true, 2, true, "2025-03-02T12:00", "2025-03-02T13:00"},
      {"Starts", true, 2, false, "2025-03-02T12:00", "2025-03-04T13:00"},
      // Past the end without the box: the end takes the start's day.
      {"Starts", true, 9, false, "2025-03-09T12:00", "2025-03-09T13:00"},
      {"Ends", false, 6, false, "2025-03-04T12:00", "2025-03-06T13:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.picked_day) + (c.tick ? " ticked" : ""));
    // The server's log grows over the cases, so each one compares with the count before it.
    const std::size_t patched_before = requests_by(google, "PATCH").size();
    // Caches the lunch anew, as the case before has moved it; the check for 4 March below depends
    // on this.
    const auto cached = cache_event(lunch());
    open_editor(cached.id);
    settle();
    ib::VantrelInputButton* field = nullptr;
    for (auto* b : widgets<ib::VantrelInputButton>()) {
      if (b->date_label == c.field && b->on_tap) field = b;
    }
    ASSERT_TRUE(field);
    field->on_tap->call();
    frame();
    // The loop variable hides the fixture's controller of the same name, hence this->c.
    const auto selects = overlay_widgets_of<cs::VantrelCalSelect>(*this->c, overlay);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].second->range_start, march4);
    EXPECT_EQ(selects[0].second->range_end, march4);
    const auto boxes = overlay_widgets_of<vw::vantrel_checkbox::VantrelCheckbox>(*this->c, overlay);
    EXPECT_EQ(boxes.size(), c.checkbox_offered ? 1u : 0u);
    selects[0].second->pick_date({std::chrono::year(2025), std::chrono::March, std::chrono::day(c.picked_day)});
    if (c.tick) {
      ASSERT_EQ(boxes.size(), 1u);
      // A tap needs a position, so the box must have been laid out by the frame above; the tap
      // goes to the origin of its bounds.
      const auto r = *vc::controller_widget_bounds(*this->c, boxes[0].first);
      vc::controller_tap_widget(*this->c, boxes[0].first, {r.x, r.y});
      frame();
    }
    // Picking and ticking change only the picker. Set carries both into the form and closes the
    // picker, and only Update sends them to Google.
    press("Set");
    press("Update");
    settle();
    const auto patches = requests_by(google, "PATCH");
    ASSERT_EQ(patches.size(), patched_before + 1);
    const json body = json::parse(patches.back().body);
    // Sixteen characters reach to the minutes, as in "2025-03-02T12:00", so the comparison leaves
    // out the seconds and the zone suffix.
    EXPECT_EQ(body["start"]["dateTime"].get<std::string>().substr(0, 16), c.start);
    EXPECT_EQ(body["end"]["dateTime"].get<std::string>().substr(0, 16), c.end);
    ASSERT_EQ(open_dialogs(), 0u);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::external_event_editor::testing
