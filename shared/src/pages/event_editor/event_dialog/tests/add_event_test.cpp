/*
 * Checks how a new event comes about: which calendars may take it, what draft a tapped day or a
 * range of days gives, what the opened dialog says, and which requests the calendar views'
 * gestures turn into. The plain tests call those functions with hand-made values. The
 * AddEventDialog test goes through the fixture's overlay and opens the dialog three times, as the
 * calendar lists go from unavailable to empty to holding a writable calendar.
 */
#include "pages/event_editor/event_dialog/add_event.h"

#include <gtest/gtest.h>

#include "pages/event_editor/event_dialog/add_event_gestures.h"
#include "pages/event_editor/event_dialog/tests/editor_fixture.h"

namespace qim_app_shared::pages::event_editor {
namespace {

using core::horlane::Calendar;

using testing::EditorFixture;
namespace vcal = qim::vantrel_widgets::vantrel_calendar;

Calendar calendar(std::string id, std::string name, bool primary = false, std::string role = "") {
  Calendar c;
  c.id = std::move(id);
  c.name = std::move(name);
  c.primary = primary;
  c.role = std::move(role);
  return c;
}

// Own calendars are offered here without a role, while shared ones need a role that allows
// writing: "Writer" passes despite its capital, "freebusy" and an empty role are left out.
TEST(AddEventCalendars, OffersWritableCalendarsOnceWithTheDefault) {
  core::horlane::CalendarLists lists;
  // The second "a" is dropped and the first name, "Home", stays. Both "b" and "c" are primary; the
  // first of them wins, which gives default index 1.
  lists.own = {calendar("a", "Home"), calendar("b", "", true), calendar("c", "Work", true), calendar("a", "Again")};
  const Calendar without_role = calendar("n", "Narrow");
  lists.shared = {calendar("w", "Team", false, "Writer"), calendar("f", "Busy", false, "freebusy"), without_role,
                  calendar("x", "Admin", false, "admin")};
  const AddEventCalendars got = add_event_calendars(lists);
  EXPECT_EQ(got.choices, (std::vector<CalendarChoice>{
                             {"a", "Home"}, {"b", "Untitled calendar"}, {"c", "Work"}, {"w", "Team"}, {"x", "Admin"}}));
  EXPECT_EQ(got.default_index, 1u);

  core::horlane::CalendarLists shared_only;
  shared_only.shared = {calendar("s", "Shared", false, "owner")};
  // With no primary calendar the default falls back to the first choice.
  EXPECT_EQ(add_event_calendars(shared_only).default_index, 0u);
  EXPECT_EQ(add_event_calendars(shared_only).choices.at(0).id, "s");
}

TEST(AddEventDraft, ADayOrARangeOfDays) {
  const CalendarChoice cal{"c", "Work"};
  // The range's last day is included: 5 May at 00:00 becomes an end of 5 May 23:59, and the draft
  // turns all-day.
  const EventDraft range = new_event_draft({2026, 5, 3, 0, 0}, LocalDateTime{2026, 5, 5, 0, 0}, "Europe/Berlin", cal);
  EXPECT_TRUE(range.all_day);
  EXPECT_EQ(range.start, (LocalDateTime{2026, 5, 3, 0, 0}));
  EXPECT_EQ(range.end, (LocalDateTime{2026, 5, 5, 23, 59}));
  // A single day ignores the midnight passed in and gets one hour from 09:00. The unknown zone
  // name falls back to UTC instead of reaching the draft.
  const EventDraft day = new_event_draft({2026, 5, 3, 0, 0}, std::nullopt, "Mars/Olympus", cal);
  EXPECT_FALSE(day.all_day);
  EXPECT_EQ(day.start, (LocalDateTime{2026, 5, 3, 9, 0}));
  EXPECT_EQ(day.end, (LocalDateTime{2026, 5, 3, 10, 0}));
  EXPECT_EQ(day.event_zone, core::horlane::zone_ids::kUtcZone);
  // 36 is the length of a UUID as text, 32 hex digits and 4 hyphens. Two drafts must differ in it
  // even when built from the same calendar.
  EXPECT_EQ(day.client_event_uuid.size(), 36u);
  EXPECT_NE(day.client_event_uuid, range.client_event_uuid);
}

class AddEventDialog : public EditorFixture {};

TEST_F(AddEventDialog, OpensTheEditorOrSaysWhyNot) {
  add_event_dialog_open(editor, ui.overlays, LocalDateTime{2026, 5, 3, 0, 0}, std::nullopt);
  ui.step();
  EXPECT_EQ(top_texts(), (std::vector<std::string>{"Add Event", "Calendars are still loading."}));
  ui.press("Close");

  core::horlane::CalendarLists lists;
  // The lambda holds `lists` by reference, so filling `lists.shared` further down changes what the
  // next open sees without setting the callback again. Accounts other than "u1" get no lists.
  editor.calendar_lists = [&lists](const std::string& account) {
    return account == "u1" ? std::optional(lists) : std::nullopt;
  };
  add_event_dialog_open(editor, ui.overlays, LocalDateTime{2026, 5, 3, 0, 0}, std::nullopt);
  ui.step();
  EXPECT_EQ(top_texts().back(), "You need to create a calendar first, before you can add an event to it.");
  ui.press("Close");

  lists.shared = {calendar("w", "Team", false, "writer")};
  add_event_dialog_open(editor, ui.overlays, LocalDateTime{2026, 5, 3, 0, 0}, LocalDateTime{2026, 5, 5, 0, 0});
  ui.step();
  const auto texts = top_texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "Add Event");
  EXPECT_FALSE(ui.press("Delete"));  // a new event has nothing to delete
}

TEST(AddEventGestures, RangesAndDoubleTapsOfTheShownPage) {
  const vcal::Day third = std::chrono::sys_days(std::chrono::year(2026) / std::chrono::May / 3);
  const vcal::Day fifth = third + std::chrono::days(2);
  // The expected requests show what the settings do: the second case loses the range and keeps the
  // double tap, the Agenda case the reverse, and the third case, signed out, gives nothing.
  const struct {
    GesturePage page;
    GestureSettings settings;
    std::vector<AddEventRequest> expected;
  } cases[] = {
      {GesturePage::Month, {true, true, true},
       {{{2026, 5, 3, 0, 0}, LocalDateTime{2026, 5, 5, 0, 0}}, {{2026, 5, 4, 0, 0}, std::nullopt}}},
      {GesturePage::Month, {false, true, true}, {{{2026, 5, 4, 0, 0}, std::nullopt}}},
      {GesturePage::Month, {true, true, false}, {}},
      {GesturePage::Agenda, {true, false, true}, {{{2026, 5, 1, 0, 0}, LocalDateTime{2026, 5, 1, 0, 0}}}},
      {GesturePage::Other, {true, true, true}, {}},
  };
  for (const auto& c : cases) {
    CalendarViewHandle month, agenda;
    // The range is stored with its later day first; the first case still expects 3 May to 5 May,
    // so the ends are put in order.
    month.lock()->committed_range = {fifth, third};
    month.lock()->double_tapped_date = third + std::chrono::days(1);
    // A range with just one end set counts as that single day: 1 May to 1 May in the Agenda case.
    agenda.lock()->committed_range = {vcal::MaybeDay(third - std::chrono::days(2)), vcal::MaybeDay()};
    agenda.lock()->double_tapped_date = third;
    EXPECT_EQ(take_add_event_gestures(month, agenda, c.page, c.settings), c.expected);
    // Taken gestures are gone.
    EXPECT_EQ(take_add_event_gestures(month, agenda, c.page, c.settings), std::vector<AddEventRequest>{});
    // Range selection on the month view follows the settings alone, whichever page is shown: the
    // Agenda case expects it enabled too.
    EXPECT_EQ(month.snapshot().selection_enabled, c.settings.signed_in && c.settings.long_tap_create_event);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
