// The date and time pickers of the event form in the real date-time dialog:
// what they show, the end date the start picker carries along, and the sizes
// their content asks for.

#include <gtest/gtest.h>

#include "pages/event_editor/event_dialog/present_event_editor.h"
#include "pages/event_editor/event_dialog/tests/editor_fixture.h"
#include "pages/event_editor/event_form/picker_content.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_placement.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace cs = qim::vantrel_widgets::vantrel_cal_select;
namespace dtp = qim::vantrel_widgets::vantrel_date_time_picker;
using qim::vantrel_widgets::vantrel_checkbox::VantrelCheckbox;
namespace vc = qim::vantrel_controller;
namespace ib = qim::vantrel_widgets::vantrel_input_button;

// Checks what height the picker content asks for at a given window width. A row of its own adds
// its height plus a gap of 10, so the note of 20 costs 30 and the control of 40 costs 50. The
// calendar's part is 0.84 of its width, held between 130 and 272.
TEST(PickerSize, RowsAskForTheirShareOfTheWindow) {
  PickerRows date;
  date.date_only = true;
  PickerRows date_with_checkbox = date;
  date_with_checkbox.checkbox = true;
  PickerRows fixed_times;
  fixed_times.note = true;
  fixed_times.note_height = 20.0f;
  fixed_times.checkbox = true;
  fixed_times.option = true;
  fixed_times.control_height = 40.0f;
  // Traced: a window of 248 leaves a lone calendar 200 wide, and 0.84 * 200 = 168; the checkbox
  // makes that 206. With the time picker beside it, a window of 400 leaves 344 to share, so the
  // calendar asks for 0.72 * 0.84 * 344, about 208, while at 1000 the same product passes the cap
  // and 272 counts.
  const struct {
    PickerRows rows;
    float window_width;
    float height;
  } cases[] = {
      {date, 200.0f, 130.0f},                // the calendar never gets smaller
      {date, 400.0f, 272.0f},                // nor larger
      {date, 248.0f, 168.0f},                // 0.84 of the width between
      {date_with_checkbox, 248.0f, 206.0f},  // an unmeasured checkbox takes 38
      {fixed_times, 1000.0f, 30.0f + 272.0f + 38.0f + 50.0f},
      {fixed_times, 400.0f, 30.0f + 0.72f * 0.84f * 344.0f + 38.0f + 50.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(picker_height_request(c.rows, c.window_width), c.height, 0.01f) << c.window_width;
  }
  // In the dialog, the calendar takes 72 % beside the time picker.
  const PickerArrangement a = arrange_picker(PickerRows{}, 368.0f, false);
  // Of the 368 given, 352 is shared out, so the calendar gets 253.44 and the time picker the
  // remaining 98.56. The height follows from the calendar's own width, about 212.9, not from the
  // full 352.
  EXPECT_NEAR(a.calendar_width, 0.72f * 352.0f, 0.01f);
  EXPECT_NEAR(a.calendar_width + a.time_width, 352.0f, 0.01f);
  EXPECT_NEAR(a.calendar_height, 0.84f * a.calendar_width, 0.01f);
}

// Checks two results of one arrangement: the height the calendar really gets and the height the
// content goes on asking for. Only the first may shrink with the room given. If the request shrank
// too, a dialog once made small would have no reason to grow back.
TEST(PickerSize, TheCalendarGivesWayToTheOtherRows) {
  PickerRows time_rows;  // beside the time picker, with "Also move end date"
  time_rows.checkbox = true;
  time_rows.checkbox_height = 28.0f;
  PickerRows date_rows = time_rows;
  date_rows.date_only = true;
  // Neither date_only nor a checkbox here: the calendar has only the option row with it, so the
  // full request is 272 + 40 + 10 = 322.
  PickerRows forever;
  forever.option = true;
  forever.control_height = 40.0f;
  const struct {
    PickerRows rows;
    bool hidden;
    // The height the dialog really has for the content; nullopt stands for no limit, and the
    // calendar then takes what it asks for.
    std::optional<float> given;
    // The other rows are served first: of 200 given, the checkbox row takes 28 + 10 = 38 and the
    // calendar keeps 162. Of 30 given nothing is left, which ends at 0 beside the time picker and
    // at 1 for a date-only picker.
    float calendar, request;
  } cases[] = {
      {time_rows, false, std::nullopt, 272.0f, 310.0f},
      {time_rows, false, 500.0f, 272.0f, 310.0f},  // room to spare: the calendar's own height
      {time_rows, false, 200.0f, 162.0f, 310.0f},  // the request stays whole
      {time_rows, false, 30.0f, 0.0f, 310.0f},     // beside the time picker it goes
      {date_rows, false, 30.0f, 1.0f, 310.0f},     // alone it keeps a line
      {forever, false, 500.0f, 272.0f, 322.0f},
      {forever, true, 500.0f, 0.0f, 40.0f},  // no gap above the switch
  };
  for (const auto& c : cases) {
    // At a width of 496 the calendar's own height is over the cap in each of these cases, so 272
    // is the starting point and only the rows, the hidden flag and the given height make a
    // difference.
    const PickerArrangement a = arrange_picker(c.rows, 496.0f, c.hidden, c.given);
    EXPECT_NEAR(a.calendar_height, c.calendar, 0.01f) << c.given.value_or(-1.0f);
    EXPECT_NEAR(a.height, c.request, 0.01f) << c.given.value_or(-1.0f);
  }
}

// Opens the event dialog on a draft, opens one field's picker over it and works on whatever dialog
// is topmost. The usual order is open, tap_field, then settle where sizes or focus matter, then
// top to reach the picker's widgets. Results are read from a copy of the draft held by the
// dialog's context.
class FieldPicker : public testing::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    install_field_picker_content();
  }
  // The content maker is set through a free function and so outlives the fixture object; it is
  // emptied here so that a later test does not inherit it.
  void TearDown() override {
    ib::set_date_time_content_maker({});
    EditorFixture::TearDown();
  }

  /// An existing event from 10 May 09:00 to 12 May 10:00.
  static EventDraft event(bool all_day = false) {
    // The end lies two days after the start, so a test can pick a day between them (the 11th) or
    // past both (the 14th) and tell the two cases apart. An all-day event runs from 00:00 to 23:59
    // instead.
    EventDraft d = fallback_event_draft();
    d.event_id = "ev-1";
    d.calendar_id = "cal-1";
    d.start = {2025, 5, 10, all_day ? 0 : 9, 0};
    d.end = {2025, 5, 12, all_day ? 23 : 10, all_day ? 59 : 0};
    d.all_day = all_day;
    d.end_date_chosen = true;
    return d;
  }

  std::shared_ptr<EventDialogContent> open(bool all_day = false) { return open(event(all_day)); }

  // Each call makes its own shared draft, so changes made through one opened dialog do not show in
  // the next. The step afterwards lets the dialog be laid out before its fields are looked up.
  std::shared_ptr<EventDialogContent> open(const EventDraft& d) {
    auto presented = present_event_editor(editor, ui.overlays, make_shared_draft(d), {{"cal-1", "Work"}},
                                          std::nullopt, std::nullopt);
    ui.step();
    return presented.content;
  }

  /// The topmost dialog's frame in logical px (y down, centred).
  qim::vantrel_overlay::runtime::LogicalRect logical(WidgetId id) {
    // The bounds are dereferenced unchecked, so the widget must exist and have been laid out. The
    // resulting x and y are the centre: a top edge is y - height / 2 and a bottom edge y + height
    // / 2.
    return qim::vantrel_overlay::runtime::from_normalised(
        *vc::controller_widget_bounds(*ui.controller, id),
        qim::vantrel_overlay::runtime::logical_window_size(ui.controller->viewport));
  }
  // Needs at least one open overlay, as the last entry is taken without a check. While a picker is
  // open that is the picker, not the event dialog under it.
  WidgetId top_root() { return ui.overlays.runtime->entries.back().root; }
  WidgetId top_button(std::string_view label) {
    for (WidgetId id : ui.top_widgets()) {
      auto* b = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*ui.controller, id);
      if (b && b->label == label) return id;
    }
    // 0 means that no button in the topmost dialog has this label.
    return 0;
  }
  /// Frames enough for the dialog to take its content's request.
  void settle() {
    // One frame is not enough, since the content's request has to reach the dialog and the new
    // size has to come back to the content. Reading bounds or focus earlier could catch a size in
    // between.
    for (int i = 0; i < 4; ++i) ui.step();
  }

  // Looks only at direct children of the second page and calls the field's tap handler itself,
  // without a pointer position. A label that matches nothing opens nothing and reports nothing;
  // the test then fails later, at its first look for a picker widget.
  void tap_field(const EventDialogContent& content, std::string_view label) {
    for (WidgetId id : vc::controller_children_of(*ui.controller, content.parts().pages[1])) {
      auto* b = vc::controller_widget_as<ib::VantrelInputButton>(*ui.controller, id);
      if (b && b->date_label == label) b->on_tap->call();
    }
    ui.step();
    ui.step();
  }

  template <class T>
  T* top(WidgetId* found = nullptr) {
    // Searches the topmost dialog only, which is how a test can claim that a picker has no
    // checkbox or no time wheels. The first match wins, and found is left untouched when there is
    // none.
    for (WidgetId id : ui.top_widgets()) {
      if (auto* w = dynamic_cast<T*>(vc::controller_widget(*ui.controller, id))) {
        if (found) *found = id;
        return w;
      }
    }
    return nullptr;
  }

  void tick() {
    WidgetId id = 0;
    // A failed ASSERT leaves only this helper, not the test that called it; the caller carries on
    // with the failure recorded.
    ASSERT_TRUE(top<VantrelCheckbox>(&id));
    const auto r = *vc::controller_widget_bounds(*ui.controller, id);
    // The bounds' x and y are the checkbox's centre, so the tap lands in its middle.
    vc::controller_tap_widget(*ui.controller, id, {r.x, r.y});
    ui.step();
  }
};

TEST_F(FieldPicker, TheStartOfAnEventCarriesItsEndAlongAsTheCheckboxSays) {
  const cs::Date may11{std::chrono::year(2025), std::chrono::May, std::chrono::day(11)};
  const cs::Date may14{std::chrono::year(2025), std::chrono::May, std::chrono::day(14)};
  const struct {
    cs::Date picked;
    int ticks;  // 1: ticked at Set, 2: ticked and unticked again
    LocalDateTime end;
  } cases[] = {{may11, 1, {2025, 5, 11, 10, 0}}, {may11, 2, {2025, 5, 12, 10, 0}}, {may14, 2, {2025, 5, 14, 10, 0}}};
  // The checkbox starts unticked, so one tick turns it on. Picking the 11th with it on brings the
  // end from the 12th to the 11th; with it off the end stays on the 12th. Picking the 14th with it
  // off would leave the end before the start, so the end moves to the 14th regardless. Its time
  // stays 10:00 throughout.
  for (const auto& c : cases) {
    auto content = open();
    tap_field(*content, "Starts");
    EXPECT_EQ(top_texts().at(0), "Starts");
    auto* select = top<cs::VantrelCalSelect>();
    ASSERT_TRUE(select);
    // The calendar marks the event's present start, the 10th, before anything is picked.
    EXPECT_EQ(select->range_start, (cs::Date{std::chrono::year(2025), std::chrono::May, std::chrono::day(10)}));
    select->pick_date(c.picked);
    for (int i = 0; i < c.ticks; ++i) tick();
    ASSERT_TRUE(ui.press("Set"));
    const EventDraft d = content->context().draft->copy();
    EXPECT_EQ(d.start, (LocalDateTime{2025, 5, static_cast<int>(unsigned(c.picked.day())), 9, 0}));
    EXPECT_EQ(d.end, c.end) << unsigned(c.picked.day()) << " " << c.ticks;
    ui.press("Cancel");
  }
}

// From the keyboard alone: the start's picker opens with the focus on its
// month, where Down and Right move the ring a week and a day on and Enter
// picks that day; Tab goes on to the time wheels. Set moves the start there
// at its own time, and the end, now before it, along to its day.
TEST_F(FieldPicker, TheMonthIsTheFirstStopAndItsKeysPickTheStartsDay) {
  using qim::vantrel_widgets::KeyAction;
  auto content = open();
  tap_field(*content, "Starts");
  settle();
  WidgetId select_id = 0, wheels_id = 0;
  auto* select = top<cs::VantrelCalSelect>(&select_id);
  ASSERT_TRUE(select);
  ASSERT_TRUE(top<dtp::VantrelDateTimePicker>(&wheels_id));
  // Must be asked before any key is sent, because it is the focus given on opening that counts.
  EXPECT_EQ(ui.controller->focused, select_id) << "the month is not the picker's first stop";
  // From the 10th, Down leads to the 17th and Right to the 18th. Those two only move the ring;
  // Enter makes the day the selected one.
  for (KeyAction key : {KeyAction::Down, KeyAction::Right, KeyAction::Enter}) {
    EXPECT_TRUE(vc::controller_key_action(*ui.controller, key)) << static_cast<int>(key);
  }
  EXPECT_EQ(select->selected_date, (cs::Date{std::chrono::year(2025), std::chrono::May, std::chrono::day(18)}));
  // Tab goes through the overlay's input routing, which keeps the focus within the open dialog,
  // and not through the controller's key action used for the arrows.
  ASSERT_TRUE(qim::vantrel_overlay::runtime::overlay_route_input(ui.overlays, *ui.controller,
                                                                  qim::vantrel_overlay::runtime::OverlayKey::Next));
  EXPECT_EQ(ui.controller->focused, wheels_id) << "Tab did not go on from the month to the time wheels";
  ASSERT_TRUE(ui.press("Set"));
  const EventDraft d = content->context().draft->copy();
  EXPECT_EQ(d.start, (LocalDateTime{2025, 5, 18, 9, 0}));
  EXPECT_EQ(d.end, (LocalDateTime{2025, 5, 18, 10, 0}));
}

TEST_F(FieldPicker, CancelKeepsTheFormWhateverThePickerDid) {
  auto content = open();
  // Copied before the picker opens, so that a picker writing to the draft too early would show as
  // a difference.
  const EventDraft before = content->context().draft->copy();
  tap_field(*content, "Starts");
  top<cs::VantrelCalSelect>()->pick_date({std::chrono::year(2025), std::chrono::May, std::chrono::day(20)});
  tick();
  ASSERT_TRUE(ui.press("Cancel"));
  EXPECT_EQ(content->context().draft->copy().start, before.start);
  EXPECT_EQ(content->context().draft->copy().end, before.end);
  // An accepted pick asks the form to rebuild its fields; a cancelled one must not even do that.
  EXPECT_FALSE(*content->context().rebuild_requested);
}

// The checkbox belongs to the start's picker alone. For an all-day event the time wheels stay in
// the dialog but take no input, and a line of text gives the reason, while the calendar beside
// them goes on working.
TEST_F(FieldPicker, TheEndOffersNoCheckboxAndFixedTimesAreSaidAndLocked) {
  auto content = open();
  tap_field(*content, "Ends");
  EXPECT_TRUE(top<cs::VantrelCalSelect>());
  EXPECT_FALSE(top<VantrelCheckbox>());
  ASSERT_TRUE(top<dtp::VantrelDateTimePicker>());
  EXPECT_TRUE(top<dtp::VantrelDateTimePicker>()->interactive);
  ui.press("Cancel");

  auto all_day = open(true);
  tap_field(*all_day, "Starts");
  ASSERT_TRUE(top<dtp::VantrelDateTimePicker>());
  EXPECT_FALSE(top<dtp::VantrelDateTimePicker>()->interactive);
  const auto texts = top_texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Times cannot be changed because this is an all-day event."),
            texts.end());
  // A date can still be picked.
  top<cs::VantrelCalSelect>()->pick_date({std::chrono::year(2025), std::chrono::May, std::chrono::day(11)});
  ASSERT_TRUE(ui.press("Set"));
  // Only the day changes; the locked time stays at midnight.
  EXPECT_EQ(all_day->context().draft->copy().start, (LocalDateTime{2025, 5, 11, 0, 0}));
}

TEST_F(FieldPicker, TheCalendarLineFitsTheHeightAShortWindowLeaves) {
  auto content = open();
  const struct {
    float window_height;
    // Going down and then up again shows that a shrunk or hidden calendar recovers in the same
    // open picker, without being opened anew.
    const char* expect;  // "full", "shrunk" or "hidden"
  } cases[] = {{600, "full"}, {360, "shrunk"}, {150, "hidden"}, {360, "shrunk"}, {600, "full"}};
  // One open picker follows the window as it is resized.
  tap_field(*content, "Starts");
  for (const auto& c : cases) {
    vc::controller_set_viewport(*ui.controller, {800, c.window_height, 1});
    settle();
    WidgetId select = 0, check = 0;
    // The lookup finds the calendar even while it is hidden, so whether it is visible has to be
    // asked separately below.
    ASSERT_TRUE(top<cs::VantrelCalSelect>(&select));
    ASSERT_TRUE(top<VantrelCheckbox>(&check));
    const std::string at = std::to_string(c.window_height);
    // The dialog leaves 48 of the window's height free: at most 552 of 600, 312 of 360 and 102 of
    // 150. The 0.5 allows for rounding.
    EXPECT_LE(logical(top_root()).height, c.window_height - 48.0f + 0.5f) << at;
    const std::string_view expect = c.expect;
    if (expect == "hidden") {
      EXPECT_FALSE(vc::controller_shown_chain(*ui.controller, select)) << at;
    } else {
      // Every row stays above the buttons, the checkbox under the calendar.
      const auto box = logical(check);
      const auto set = logical(top_button("Set"));
      EXPECT_GT(box.height, 0.0f) << at;
      EXPECT_LE(box.y + box.height / 2, set.y - set.height / 2 + 0.5f) << at;
      ASSERT_TRUE(vc::controller_shown_chain(*ui.controller, select)) << at;
      const auto calendar = logical(select);
      EXPECT_LE(calendar.y + calendar.height / 2, box.y - box.height / 2 + 0.5f) << at;
      if (expect == "full") {
        EXPECT_NEAR(calendar.height, 272.0f, 0.5f) << at;
      } else {
        // The exact height depends on the other rows, so only a clear distance of 20 from both
        // nothing and the full 272 is required.
        EXPECT_GT(calendar.height, 20.0f) << at;
        EXPECT_LT(calendar.height, 272.0f - 20.0f) << at;
      }
    }
  }
  ASSERT_TRUE(ui.press("Cancel"));
}

// A special day has no time to choose, so its picker is narrower, 380 against 520, and has no time
// wheels.
TEST_F(FieldPicker, ASpecialDayPicksInTheDateDialog) {
  EventDraft d = event();
  d.special_day = d.all_day = true;
  d.start = {2025, 5, 10, 0, 0};
  d.end = {2025, 5, 10, 23, 59};
  d.end_date_chosen = false;
  auto content = open(d);
  tap_field(*content, "Starts");
  settle();
  EXPECT_EQ(top_texts().at(0), "Starts");
  EXPECT_NEAR(logical(top_root()).width, 380.0f, 0.5f);
  EXPECT_FALSE(top<dtp::VantrelDateTimePicker>());
  auto* select = top<cs::VantrelCalSelect>();
  ASSERT_TRUE(select);
  select->pick_date({std::chrono::year(2025), std::chrono::May, std::chrono::day(14)});
  ASSERT_TRUE(ui.press("Set"));
  const EventDraft after = content->context().draft->copy();
  EXPECT_EQ(after.start, (LocalDateTime{2025, 5, 14, 0, 0}));
  // The end follows the start to the 14th without any checkbox and keeps its own 23:59, so the
  // event still covers a single day.
  EXPECT_EQ(after.end, (LocalDateTime{2025, 5, 14, 23, 59}));

  // A timed event's field keeps the wider date-time dialog.
  auto timed = open();
  tap_field(*timed, "Ends");
  settle();
  EXPECT_NEAR(logical(top_root()).width, 520.0f, 0.5f);
}

TEST_F(FieldPicker, ForeverHidesTheCalendarOfTheRepeatEnd) {
  EventDraft d = event();
  d.frequency = core::horlane::rrule_text::kWeekly;
  d.repeat_interval = 1;
  d.repeat_rule_editable = true;
  auto content = open(d);
  // Looked up anew on every call, so the result belongs to the picker open at that moment. Without
  // a toggle the id is 0 and the pointer null.
  const auto toggle = [&] {
    for (WidgetId id : ui.top_widgets()) {
      auto* b = vc::controller_widget_as<ib::VantrelInputButton>(*ui.controller, id);
      if (b && b->kind == ib::InputKind::Toggle) return std::pair{id, b};
    }
    return std::pair<WidgetId, ib::VantrelInputButton*>{0, nullptr};
  };
  const auto flip = [&] {
    auto [id, b] = toggle();
    ASSERT_TRUE(b);
    // The handler is called directly, which does not change the switch's own value, so that is
    // flipped by hand afterwards. The order matters: flipped first, the negation here would hand
    // the handler the old value.
    b->on_value->call(ib::input_value::Toggle{{}, !*b->toggle.value});
    *b->toggle.value = !*b->toggle.value;
    settle();
  };

  tap_field(*content, "Repeat Until");
  settle();
  WidgetId select = 0;
  ASSERT_TRUE(top<cs::VantrelCalSelect>(&select));
  ASSERT_TRUE(toggle().second);
  EXPECT_EQ(toggle().second->binding.text->get(), "Forever");
  // The draft has no repeat end yet, so the switch opens on and the calendar hidden.
  EXPECT_TRUE(*toggle().second->toggle.value);
  EXPECT_FALSE(vc::controller_shown_chain(*ui.controller, select));
  const float closed = logical(top_root()).height;
  // Tab round the dialog: the hidden calendar is no stop, the shown one is.
  const auto tab_reaches = [&](WidgetId target) {
    bool reached = false;
    // Goes on for all eight presses even once the target was reached, so each press is also
    // checked to be handled.
    for (int i = 0; i < 8; ++i) {
      EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_route_input(ui.overlays, *ui.controller,
                                                                      qim::vantrel_overlay::runtime::OverlayKey::Next));
      reached = reached || ui.controller->focused == target;
    }
    return reached;
  };
  EXPECT_FALSE(tab_reaches(select)) << "Tab stopped on the calendar \"Forever\" hides";

  // Off: the calendar comes back at its full height and the dialog grows.
  flip();
  ASSERT_TRUE(vc::controller_shown_chain(*ui.controller, select));
  EXPECT_TRUE(tab_reaches(select));
  EXPECT_NEAR(logical(select).height, 272.0f, 0.5f);
  // Showing the calendar adds its 272 and a gap of 10 to the request, 282 in all; 200 proves the
  // growth without tying the test to the dialog's exact frame.
  EXPECT_GT(logical(top_root()).height, closed + 200.0f);
  top<cs::VantrelCalSelect>()->pick_date({std::chrono::year(2025), std::chrono::July, std::chrono::day(1)});
  ASSERT_TRUE(ui.press("Set"));
  // The picked day is stored with 10:00, the time at which the event ends.
  EXPECT_EQ(content->context().draft->copy().repeat_until, (LocalDateTime{2025, 7, 1, 10, 0}));

  // With an end date the switch opens off; on again, Set makes it endless.
  step_until([&] { return !*content->context().rebuild_requested; });
  tap_field(*content, "Repeat Until");
  settle();
  // This is a new picker, so the id from the first one no longer serves and is fetched again.
  ASSERT_TRUE(top<cs::VantrelCalSelect>(&select));
  EXPECT_TRUE(vc::controller_shown_chain(*ui.controller, select));
  flip();
  EXPECT_FALSE(vc::controller_shown_chain(*ui.controller, select));
  ASSERT_TRUE(ui.press("Set"));
  // An empty repeat_until is how the draft says that the series has no end; the 1 July stored
  // before must be gone.
  EXPECT_FALSE(content->context().draft->copy().repeat_until);
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
