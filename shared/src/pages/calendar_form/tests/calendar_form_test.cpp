/*
 * Drives the calendar drawer's actions end to end and checks both what the user sees and which
 * requests the service got. The fixture holds the dialog overlays and the form's handles. A test
 * opens a dialog, steps the UI so that it can be read, presses a button by its localised text,
 * then waits for the background task and applies its result before it looks at the cached lists.
 * The tests of the last group need no dialog: they check how a calendar's values fill the form.
 */
#include <gtest/gtest.h>

#include "core/calendar_management/text_policy.h"
#include "languages/ui_text.h"
#include "core/calendar_management/tests/management_fixture.h"
#include "pages/calendar_form/calendar_form_text.h"
#include "pages/calendar_form/calendar_row_actions.h"
#include "pages/calendar_form/working_zone_picker.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_controller/focus.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::calendar_form {
namespace {

namespace ks = core::kd_sockets;
namespace vc = qim::vantrel_controller;
using tavik::testing::FakeEnvelope;
using tavik::testing::FakeTexts;

class CalendarDrawerActions : public core::calendar_management::testing::ManagementFixture {
 protected:
  void SetUp() override {
    ManagementFixture::SetUp();
    // The lists are present but empty, which differs from not loaded: own() dereferences them
    // without a check, so it relies on this seed.
    calendar_month::CalendarListCache cache;
    cache.lists = core::horlane::CalendarLists{"u1", {}, {}, {}};
    handles.lists->set(cache);
  }
  // Stands in for the page's polling: waits for the task, applies its result to the cached lists,
  // then steps the UI. The ASSERT returns from this helper only, so after a timeout the calling
  // test still runs on to its own checks.
  void finish_task() {
    ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(10)));
    apply_calendar_list_result(handles, ui.overlays, std::string("u1"));
    ui.step();
  }
  std::vector<Calendar> own() { return handles.lists->get().lists->own; }
  // The cast gives null for widgets that are not texts, so buttons, inputs and the like are
  // skipped.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (auto id : ui.top_widgets()) {
      if (auto* t = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*ui.controller, id)) {
        out.push_back(t->text);
      }
    }
    return out;
  }
  // Compares whole strings: a message inside a longer text does not count, so callers pass the
  // exact text with its line breaks.
  bool shows(const std::string& text) {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Pass false for own_calendar to act on a calendar that the account does not own.
  CalendarMenuEnvironment menu(Calendar calendar, bool own_calendar = true) {
    return CalendarMenuEnvironment{std::move(calendar), handles, ui.overlays, own_calendar};
  }

  qim::vantrel_overlay::dialog::testing::DialogFixture ui;
  CalendarFormHandles handles;
};

TEST_F(CalendarDrawerActions, CreatingWithTheDefaultsListsTheNewCalendar) {
  open_calendar_form(handles, ui.overlays, std::nullopt, true);
  ui.step();
  ASSERT_TRUE(ui.press(languages::ui_text(texts::calendar_form::create)));
  EXPECT_TRUE(ui.overlays.runtime->entries.empty());  // closed once the task started
  finish_task();
  const auto created = service.requests("HAPI_CreateCalendar");
  ASSERT_EQ(created.size(), 1u);
  // No colour was picked, so this is the one the form puts in for a new calendar; the form value
  // test below expects the same.
  EXPECT_EQ(created[0].p3.at(5), "#6195D2");
  EXPECT_EQ(service.requests("HAPI_ListCalendars").size(), 1u);  // the lists were known: no first listing
  ASSERT_EQ(service.requests("HAPI_SetCalendarTextPolicy").size(), 1u);
  // The text policy travels in a request of its own, sent even though the user left the defaults
  // alone.
  EXPECT_EQ(service.requests("HAPI_SetCalendarTextPolicy")[0].p3.at(1),
            core::calendar_management::calendar_text_policy_json({true, false}));
  ASSERT_EQ(own().size(), 1u);
  EXPECT_EQ(own()[0].colour, "#6195D2");
}

TEST_F(CalendarDrawerActions, TheFormHoldsTypedTextOnceANameIsTyped) {
  open_calendar_form(handles, ui.overlays, std::nullopt, true);
  ui.step();
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_holds_unsaved_input(ui.overlays));
  // Takes the first text input in widget order as the name field, so the test depends on the name
  // coming before other inputs.
  std::optional<vc::WidgetId> name;
  for (auto id : ui.top_widgets()) {
    if (!name && vc::controller_widget_as<qim::vantrel_widgets::vantrel_text_input::VantrelTextInput>(*ui.controller, id)) {
      name = id;
    }
  }
  ASSERT_TRUE(name);
  // The commit below names no widget; the focus decides which field receives the text.
  vc::controller_focus_widget(*ui.controller, *name);
  ASSERT_TRUE(vc::controller_text_commit(*ui.controller, "Work"));
  EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_holds_unsaved_input(ui.overlays));
}

TEST_F(CalendarDrawerActions, ASecondConfirmWhileATaskRunsIsRefusedAndTheFormStays) {
  // The delay keeps the first creation running while the form is confirmed. Without it the slot
  // could be free again by then and the second confirmation accepted.
  service.server().set_behaviour("HAPI_CreateCalendar", {.delay = std::chrono::milliseconds(300)});
  ASSERT_TRUE(core::calendar_management::start_calendar_create(handles.slot, {.session = *core::horlane::snapshot_signed_in_session(),
                                                                              .account = "u1"}));
  open_calendar_form(handles, ui.overlays, std::nullopt, true);
  ui.step();
  ui.press(languages::ui_text(texts::calendar_form::create));
  ui.step();
  // The form is still open and the message lies over it. An accepted confirmation would have
  // closed the form, as in the first test.
  ASSERT_EQ(ui.overlays.runtime->entries.size(), 2u);
  EXPECT_TRUE(shows("task already in progress"));
}

TEST_F(CalendarDrawerActions, DeletingAsksFirstAndTheRowGoes) {
  // The service's row and the listed calendar below describe the same calendar: the menu works
  // from the listed one, the deletion from the service's. The name is three spaces in both, so the
  // question has to fall back to the untitled text.
  FakeTexts row(23);
  row[0] = "cal-1";
  row[5] = "   ";
  service.add_calendar("u1", row);
  Calendar listed;
  listed.id = "cal-1";
  listed.name = "   ";
  handles.lists->set({core::horlane::CalendarLists{"u1", {}, {listed}, {}}, {}, {}});

  calendar_menu_action(menu(listed), "delete");
  ui.step();
  EXPECT_TRUE(shows(languages::ui_text(texts::calendar_form::untitled_calendar) + "\n\n" +
                    languages::ui_text(texts::calendar_form::are_you_sure_you)));
  ASSERT_TRUE(ui.press(languages::ui_text(texts::common::cancel)));
  // Opening the question and cancelling it must not reach the service; only the second round,
  // confirmed below, may.
  EXPECT_TRUE(service.requests("HAPI_DeleteCalendar").empty());

  calendar_menu_action(menu(listed), "delete");
  ui.step();
  ASSERT_TRUE(ui.press(languages::ui_text(texts::common::delete_)));
  finish_task();
  ASSERT_EQ(service.requests("HAPI_DeleteCalendar").size(), 1u);
  EXPECT_EQ(service.requests("HAPI_DeleteCalendar")[0].p3.at(0), "cal-1");
  EXPECT_TRUE(own().empty());

  // Blankness only decides the fallback. A name with visible characters is shown as it stands,
  // outer spaces included.
  listed.name = " Work ";
  EXPECT_EQ(delete_confirmation_text(listed), " Work \n\n" + languages::ui_text(texts::calendar_form::are_you_sure_you));
}

// Two refusals come first, each for its own reason: cal-p is already primary, and cal-o is passed
// as not the user's own. The same cal-o then goes through once it counts as own.
TEST_F(CalendarDrawerActions, MakePrimaryOnlyForOwnCalendarsThatAreNotPrimary) {
  FakeTexts primary(23), other(23);
  primary[0] = "cal-p";
  primary[8] = "TRUE";
  other[0] = "cal-o";
  other[11] = "col-11";
  service.add_calendar("u1", primary);
  service.add_calendar("u1", other);
  Calendar listed_primary;
  listed_primary.id = "cal-p";
  listed_primary.primary = true;
  Calendar listed_other;
  listed_other.id = "cal-o";
  listed_other.patch_key = "col-11";

  calendar_menu_action(menu(listed_primary), "make_primary");
  calendar_menu_action(menu(listed_other, false), "make_primary");
  ui.step();
  EXPECT_TRUE(shows("Only your own calendars can be made primary here."));
  EXPECT_TRUE(service.requests("HAPI_PatchCalendar").empty());

  calendar_menu_action(menu(listed_other), "make_primary");
  finish_task();
  const auto sent = service.requests("HAPI_PatchCalendar");
  ASSERT_EQ(sent.size(), 1u);
  // The patch carries the key of the listed calendar, so a listed calendar without its patch_key
  // would fail here.
  EXPECT_EQ(sent[0].p3.at(6), "col-11");
  EXPECT_EQ(sent[0].p3.at(8), "1");
  ASSERT_EQ(own().size(), 2u);
  // The listing keeps the order in which the rows were added, so index 1 is cal-o. Checking both
  // entries shows that the mark moved and was not merely added.
  EXPECT_TRUE(own()[1].primary);
  EXPECT_FALSE(own()[0].primary);
}

TEST_F(CalendarDrawerActions, TheWorkingZonePickerStartsAtTheMachinesZoneAndSavesTheChoice) {
  ::setenv("TZ", "Asia/Tokyo", 1);
  auto slot = std::make_shared<core::calendar_management::WorkingZoneSlot>();
  // Europe/Paris is the account's present zone, yet the picker starts at Asia/Tokyo from TZ.
  // Pressing select without moving the choice therefore tells the two apart.
  open_working_time_zone_picker(slot, ui.overlays, "u1", std::string("Europe/Paris"));
  ui.step();
  ASSERT_TRUE(ui.press(languages::ui_text(texts::common::select)));
  ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(10)));
  EXPECT_EQ(service.working_zone("u1").at(0), "Asia/Tokyo");
  ASSERT_TRUE(slot->has_result());

  // Another account is signed in by the time the user confirms.
  open_working_time_zone_picker(slot, ui.overlays, "u0", std::nullopt);
  ui.step();
  ASSERT_TRUE(ui.press(languages::ui_text(texts::common::select)));
  ui.step();
  EXPECT_TRUE(shows("Sign in again before changing calendars."));
  // Still the one request from the first half: the refused choice sent nothing.
  EXPECT_EQ(service.requests("HAPI_SetWorkingTimeZone").size(), 1u);
  ::unsetenv("TZ");
}

TEST(CalendarFormValues, TheFormOpensWithTheCalendarsValues) {
  Calendar home;
  home.name = "Home";
  home.colour = "#123456";
  // The stored policy is JSON text. "latin_only" has to come out as no multiple languages, while
  // emoji stay allowed, so the two flags are seen to be read separately.
  home.text_policy = R"({"all_fields_policy":{"allow_emoji":true,"allowed_scripts":"latin_only"}})";
  home.past_create = false;
  CalendarForm form;
  fill_calendar_form(form, home);
  EXPECT_EQ(form.name, "Home");
  EXPECT_EQ(form.colour->colour, "#123456");
  EXPECT_FALSE(form.allow_past_create);
  // past_edit was not touched above, so this shows that its default opens as allowed and does not
  // follow past_create.
  EXPECT_TRUE(form.allow_past_edit);
  EXPECT_TRUE(form.allow_emoji);
  EXPECT_FALSE(form.allow_multi_language);

  // A calendar without a colour keeps none: the new calendar's colour is not put in.
  Calendar uncoloured;
  uncoloured.name = "x";
  CalendarForm plain;
  fill_calendar_form(plain, uncoloured);
  EXPECT_EQ(plain.colour->colour, "");
  EXPECT_TRUE(plain.allow_past_create);

  // Without a calendar the form is for a new one and takes the defaults, the colour among them.
  CalendarForm fresh;
  fill_calendar_form(fresh, std::nullopt);
  EXPECT_EQ(fresh.colour->colour, "#6195D2");
  EXPECT_TRUE(fresh.allow_multi_language);
  EXPECT_FALSE(fresh.allow_emoji);
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_form
