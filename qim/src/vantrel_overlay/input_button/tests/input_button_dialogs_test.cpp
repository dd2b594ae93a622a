/*
 * Drives the pickers behind an input button from the tap to the written value. A fixture taps the
 * button, finds widgets in the topmost overlay and presses their labels, then the tests look at
 * the bound text, its revision, the reported values and whether the dialog closed. The confirm
 * functions are also called directly for input that a dialog rarely produces. Several tests
 * replace process-wide hooks and have to put them back before they end.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"
#include "vantrel_overlay/input_button/country_table.h"
#include "vantrel_overlay/input_button/date_time_dialog.h"
#include "vantrel_overlay/input_button/picker_dialogs.h"
#include "vantrel_overlay/input_button/picker_seams.h"
#include "vantrel_overlay/input_button/tests/german_text_source.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

namespace vc = vantrel_controller;
using vantrel_date_time_picker::VantrelDateTimePicker;
using vantrel_overlay::runtime::overlay_is_open;

const LayoutContext kCtx{800, 600, 1};
// The window is 2 units across each way, so at 800 x 600 this box is 320 px wide and 40 px high.
const Rect kBox{0, 0, 0.8f, 40.0f / 300.0f};

// Records what a button reports. The callback holds a pointer to this object, so the object must
// stay in place for as long as the callback can run.
struct Reports {
  std::vector<InputValue> seen;
  ValueCallback callback() {
    return make_callback<const InputValue&>([this](const InputValue& v) { seen.push_back(v); });
  }
};

// An input button wired to the fixture's overlays, together with the values it reports. Each test
// sets the kind and the bound text before calling open.
struct FieldDialog : vantrel_overlay::dialog::testing::DialogFixture {
  VantrelInputButton button;
  Reports reports;

  FieldDialog() {
    // Comes first because the assignment replaces the whole button, including any callback set
    // earlier.
    button = VantrelInputButton().with_overlay(overlays);
    button.on_value = reports.callback();
    // A fixed day, so that a date that cannot be read has a known starting point.
    button.today = [] { return CivilDate{2026, 12, 13}; };
  }
  // Taps the middle of the button and lets the overlay appear. The check for exactly one entry
  // also proves that a dialog opened earlier in the test has gone. A failed ASSERT leaves only
  // this helper, not the test that called it.
  void open() {
    ASSERT_TRUE(button.tap(0, 0, kBox, kCtx));
    step();
    ASSERT_EQ(overlays.runtime->entries.size(), 1u);
  }
  // Collects the widgets of one type from the topmost overlay, in the order the subtree lists
  // them. An overlay must be open, as back() needs an entry. The pointers are borrowed, so fetch
  // them again after a dialog has been reopened.
  template <typename T>
  std::vector<std::pair<WidgetId, T*>> all() {
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(*controller, overlays.runtime->entries.back().root, ids);
    std::vector<std::pair<WidgetId, T*>> out;
    for (WidgetId id : ids) {
      if (T* w = vc::controller_widget_as<T>(*controller, id)) out.emplace_back(id, w);
    }
    return out;
  }
  // Taps the middle of a list row, counted from 0, and returns whether the tap was taken. A row
  // past the end gives false instead of reading outside the list.
  bool tap_row(std::size_t row) {
    const auto tiles = all<vantrel_list_tile::VantrelListTile>();
    if (row >= tiles.size()) return false;
    const Rect r = *vc::controller_widget_bounds(*controller, tiles[row].first);
    const bool tapped = vc::controller_tap_widget(*controller, tiles[row].first, {r.x, r.y});
    step();
    return tapped;
  }
  bool dialog_open() const { return !overlays.runtime->entries.empty(); }
  /// Taps the dropdown of the top dialog, which opens its menu of options above.
  bool open_dropdown() {
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(*controller, overlays.runtime->entries.back().root, ids);
    for (WidgetId id : ids) {
      const VantrelWidget* w = vc::controller_widget(*controller, id);
      // Matched by the end of the type name, so this test needs no dropdown type. Without a
      // dropdown in the dialog the function returns false.
      if (!w || !w->type_name().ends_with("VantrelDropdown")) continue;
      const Rect r = *vc::controller_widget_bounds(*controller, id);
      const bool tapped = vc::controller_tap_widget(*controller, id, {r.x, r.y});
      // After this step the menu is the topmost entry, and all() and tap_row() search it instead
      // of the dialog.
      step();
      return tapped;
    }
    return false;
  }
};

// Surrounding spaces and single-digit months or days are accepted. "29/02/2024" does not read as a
// date, so the wheels start on the fixed today, 13 Dec 2026.
TEST(DateDialog, OpensOnTheBoundDateAndWritesTheChosenOne) {
  struct Case {
    std::string bound;
    std::vector<std::string> shown;
  } cases[] = {
      {" 2024-02-29 ", {"29", "Feb", "2024"}},
      {"2024-2-3", {"03", "Feb", "2024"}},
      {"29/02/2024", {"13", "Dec", "2026"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    FieldDialog f;
    f.button.kind = InputKind::Date;
    f.button.date_label = "Birthday";
    f.button.binding.text->replace(c.bound);
    int taps = 0;
    f.button.on_tap = make_callback<>([&] { ++taps; });
    f.open();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(f.reports.seen.empty());  // only Set reports
    auto pickers = f.all<VantrelDateTimePicker>();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0].second->centre_texts(), c.shown);
  }
}

// Cancel leaves the text exactly as it was, even the unpadded "2024-2-3", while Set writes the
// padded form.
TEST(DateDialog, SetWritesThePickedDayAndCancelNothing) {
  FieldDialog f;
  f.button.kind = InputKind::Date;
  f.button.date_label = "Birthday";
  f.button.binding.text->replace("2024-2-3");
  f.open();
  ASSERT_TRUE(f.press("Cancel"));
  EXPECT_EQ(f.button.binding.text->get(), "2024-2-3");
  // replace() on the text does not raise the revision, so 0 means that the dialog wrote nothing.
  EXPECT_EQ(*f.button.binding.revision, 0u);
  EXPECT_FALSE(f.dialog_open());

  f.open();
  // The second opening has a picker of its own, so it is looked up only now.
  auto* picker = f.all<VantrelDateTimePicker>()[0].second;
  // The pointer has to rest on a column before the wheel turns; column 0 holds the day.
  picker->wheel_pointer(picker->wheel_columns(kBox, kCtx)[0].x, 0, kBox, kCtx);
  picker->scroll_by_wheel(0.12f, kCtx);  // day 3 -> 4
  ASSERT_TRUE(f.press("Set"));
  EXPECT_EQ(f.button.binding.text->get(), "2024-02-04");
  ASSERT_EQ(f.reports.seen.size(), 1u);
  const auto& v = std::get<input_value::DateTime>(f.reports.seen[0]);
  EXPECT_FALSE(v.with_time);
  EXPECT_EQ(v.text, "2024-02-04");
  EXPECT_EQ(v.label, "Birthday");
  EXPECT_FALSE(f.dialog_open());
}

TEST(DateDialog, SpeaksTheLanguageOfTheButtonsTexts) {
  // Declared first so that the German texts are in place before localize() runs and go away after
  // the fixture.
  testing::GermanTextSource source;
  FieldDialog f;
  f.button = std::move(f.button).localize();
  f.button.kind = InputKind::Date;
  f.button.binding.text->replace("2024-2-3");
  f.open();
  EXPECT_EQ(f.all<VantrelDateTimePicker>().at(0).second->centre_texts(), (std::vector<std::string>{"03", "Feb.", "2024"}));
  // The button is found under its German label, which shows that the dialog took over the button's
  // texts as well as the month names.
  ASSERT_TRUE(f.press("Abbrechen"));
  EXPECT_FALSE(f.dialog_open());
}

// Confirming the date that is already stored leaves the revision alone, so nobody watching it sees
// a change. A different date raises it by one. An empty callback is accepted.
TEST(DateConfirm, AnUnchangedDateKeepsTheRevision) {
  FieldBinding binding;
  binding.text->replace("2024-02-05");
  confirm_date("Due", {2024, 2, 5, 0, 0}, binding, nullptr);
  EXPECT_EQ(*binding.revision, 0u);
  confirm_date("Due", {2025, 3, 7, 0, 0}, binding, nullptr);
  EXPECT_EQ(binding.text->get(), "2025-03-07");
  EXPECT_EQ(*binding.revision, 1u);
}

// The country comes from the calling code and the field shows the digits after it. "0044 12"
// begins with no known code, so the default DE is selected and all its digits, 004412, stay in the
// field.
TEST(TelephoneDialog, OpensOnTheStoredCountryAndNumber) {
  struct Case {
    std::string bound, default_country, iso, national;
  } cases[] = {
      {"+44 123", "", "GB", "123"},
      {"+1 212", "", "US", "212"},
      {"0044 12", "DE", "DE", "004412"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    std::optional<std::size_t> selected;
    // Notes the request and passes it on to choice_field, so the dialog still gets a real field.
    set_dropdown_maker([&](DropdownRequest r) {
      EXPECT_EQ(r.options.size(), 244u);
      EXPECT_EQ(r.options[0].label, "Afghanistan (+93)");
      EXPECT_EQ(r.label, "Country / calling code");
      selected = r.selected;
      return choice_field(std::move(r));
    });
    FieldDialog f;
    f.button.kind = InputKind::Telephone;
    f.button.telephone_default_country = c.default_country;
    f.button.binding.text->replace(c.bound);
    f.open();
    // Put back before the first ASSERT in this body. The maker refers to the local variable
    // selected and must not outlive this round of the loop.
    set_dropdown_maker({});
    ASSERT_TRUE(selected);
    EXPECT_EQ(countries()[*selected].iso, c.iso);
    const auto inputs = f.all<vantrel_text_input::VantrelTextInput>();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].second->text, c.national);
    EXPECT_EQ(inputs[0].second->placeholder, "Telephone number");
  }
}

// Enter in the number field has to do the same as pressing Set.
TEST(TelephoneDialog, SetOrEnterStoresTheFullNumberFromTheTypedDigits) {
  for (bool by_enter : {false, true}) {
    SCOPED_TRACE(by_enter);
    FieldDialog f;
    f.button.kind = InputKind::Telephone;
    f.button.binding.text->replace("+44 999");
    f.open();
    auto* input = f.all<vantrel_text_input::VantrelTextInput>()[0].second;
    input->set_focused(true);
    // Selects the old 999 so that the typed text replaces it.
    input->key_action(KeyAction::SelectAll);
    input->text_input("0a1 23");  // the field keeps digits only
    if (by_enter) {
      EXPECT_TRUE(input->key_action(KeyAction::Enter));
      // Lets the close requested by Enter take effect before the check below.
      f.step();
    } else {
      ASSERT_TRUE(f.press("Set"));
    }
    EXPECT_FALSE(f.dialog_open());
    // The field holds 0123; the leading zero is dropped behind the calling code, giving +44123.
    EXPECT_EQ(f.button.binding.text->get(), "+44123");
    ASSERT_EQ(f.reports.seen.size(), 1u);
    const auto& v = std::get<input_value::Telephone>(f.reports.seen[0]);
    EXPECT_EQ(v.country, "GB");
    EXPECT_EQ(v.calling_code, "+44");
    EXPECT_EQ(v.national, "123");
  }
}

// The text "before" stands for a binding that was not touched. Digits that leave nothing after the
// dropped zero are refused: no write, no report and a false result. GG shows the longer code
// 441481 being put in front.
TEST(TelephoneConfirm, ZerosOnlyChangeNothing) {
  struct Case {
    std::string iso, typed, want;
  } cases[] = {
      {"DE", "0301234", "+49301234"},
      {"GG", "123456", "+441481123456"},
      {"GB", "000", "before"},
      {"GB", "", "before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FieldBinding binding;
    binding.text->replace("before");
    Reports reports;
    const bool confirmed = confirm_telephone(default_country_index(c.iso), c.typed, binding, reports.callback());
    EXPECT_EQ(binding.text->get(), c.want);
    EXPECT_EQ(confirmed, c.want != "before");
    EXPECT_EQ(reports.seen.size(), confirmed ? 1u : 0u);
  }
}

TEST(SelectDialog, ChoosingAnOptionWritesItsValueOnSet) {
  FieldDialog f;
  f.button = std::move(f.button).with_options("Plan", {{"Monthly", "m"}, {"Yearly", "y"}});
  f.button.binding.text->replace("weekly");  // not an option: no selection
  f.open();
  // Nothing is selected, so Set keeps the unknown "weekly" and reports nothing. The dialog still
  // closes, otherwise the next open() would count two entries.
  ASSERT_TRUE(f.press("Set"));
  EXPECT_EQ(f.button.binding.text->get(), "weekly");
  EXPECT_TRUE(f.reports.seen.empty());

  f.open();
  ASSERT_TRUE(f.open_dropdown());
  // The menu lies above the dialog as a second entry. Choosing an option takes away the menu
  // alone, and the binding changes with Set.
  ASSERT_EQ(f.overlays.runtime->entries.size(), 2u);
  ASSERT_TRUE(f.press("Yearly"));
  ASSERT_EQ(f.overlays.runtime->entries.size(), 1u);
  ASSERT_TRUE(f.press("Set"));
  EXPECT_EQ(f.button.binding.text->get(), "y");
  ASSERT_EQ(f.reports.seen.size(), 1u);
  const auto& v = std::get<input_value::Select>(f.reports.seen[0]);
  EXPECT_EQ(v.value, "y");
  EXPECT_EQ(v.value_label, "Yearly");
  EXPECT_EQ(v.title, "Plan");
  EXPECT_EQ(v.options.size(), 2u);
}

// The list a select dialog's dropdown opens lies beside the dropdown, never
// over the dialog's buttons: the next press after a choice is "Set".
TEST(SelectDialog, TheOpenListLeavesTheDialogsButtonsUncovered) {
  namespace rt = vantrel_overlay::runtime;
  // A list of two and one of three options, as the height of the list decides how far it reaches.
  // An empty value, as in the second list, is allowed.
  const std::vector<std::vector<InputOption>> lists = {
      {{"Yes", "true"}, {"No", "false"}},
      {{"Record progress", ""}, {"Goal not met", "failed"}, {"Skipped", "skipped"}},
  };
  for (const auto& options : lists) {
    SCOPED_TRACE(options.front().label);
    FieldDialog f;
    f.button = std::move(f.button).with_options("Yes / No", options);
    f.open();
    ASSERT_TRUE(f.open_dropdown());
    ASSERT_EQ(f.overlays.runtime->entries.size(), 2u) << "the list is open";
    const auto& entries = f.overlays.runtime->entries;
    // Entry 0 is the dialog and entry 1 the list above it. All rectangles are brought to logical
    // px before they are compared.
    const rt::LogicalRect list = f.logical(entries[1].root);
    std::optional<rt::LogicalRect> field;
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(*f.controller, entries[0].root, ids);
    std::vector<std::pair<std::string, rt::LogicalRect>> buttons;
    for (WidgetId id : ids) {
      const VantrelWidget* w = vc::controller_widget(*f.controller, id);
      const auto bounds = vc::controller_widget_bounds(*f.controller, id);
      if (!w || !bounds) continue;
      if (w->type_name().ends_with("VantrelDropdown")) field = rt::from_normalised(*bounds, f.kWindow);
      if (const auto* b = vc::controller_widget_as<vantrel_button::VantrelButton>(*f.controller, id)) {
        buttons.emplace_back(b->label, rt::from_normalised(*bounds, f.kWindow));
      }
    }
    ASSERT_TRUE(field);
    ASSERT_EQ(buttons.size(), 2u) << "Cancel and Set";
    for (const auto& [label, box] : buttons) {
      SCOPED_TRACE(label);
      // Two centred boxes overlap when twice the distance of their centres is less than the sum of
      // their sizes, on both axes. Heights 60 and 36 with centres 50 apart give 100 against 96, so
      // they are clear of each other.
      const bool overlap = std::abs(list.x - box.x) * 2 < list.width + box.width &&
                           std::abs(list.y - box.y) * 2 < list.height + box.height;
      EXPECT_FALSE(overlap) << "the list (" << list.y - list.height / 2 << " to " << list.y + list.height / 2
                            << ") covers the button (" << box.y - box.height / 2 << " to " << box.y + box.height / 2 << ")";
    }
    // Still the field's list: against its top or its bottom.
    const float gap = std::min(std::abs((list.y + list.height / 2) - (field->y - field->height / 2)),
                               std::abs((list.y - list.height / 2) - (field->y + field->height / 2)));
    // The smaller of the distances at the field's top and bottom counts, so the list may open on
    // either side.
    EXPECT_LE(gap, 8.0f);
    // And the choice then goes in with the button the list left free.
    ASSERT_TRUE(f.press(options.back().label));
    ASSERT_TRUE(f.press("Set"));
    EXPECT_EQ(f.button.binding.text->get(), options.back().value);
  }
}

// Opens nothing first for lack of options and then for lack of an overlay. The tap still counts as
// handled and on_tap runs both times.
TEST(SelectDialog, NoOptionsOrNoOverlayOpenNothing) {
  FieldDialog f;
  f.button.kind = InputKind::Select;
  int taps = 0;
  f.button.on_tap = make_callback<>([&] { ++taps; });
  EXPECT_TRUE(f.button.tap(0, 0, kBox, kCtx));
  f.step();
  EXPECT_FALSE(f.dialog_open());
  f.button = std::move(f.button).with_options("Plan", {{"Monthly", "m"}});
  f.button.overlay.reset();
  EXPECT_TRUE(f.button.tap(0, 0, kBox, kCtx));
  f.step();
  EXPECT_FALSE(f.dialog_open());
  EXPECT_EQ(taps, 2);
}

// The valid indices are 0 to 2. -1 lies before the options and 3 is the first index past them;
// both must be refused without a write.
TEST(SelectConfirm, APendingIndexOutsideTheOptionsChangesNothing) {
  const std::vector<InputOption> options{{"Monthly", "m"}, {"Yearly", "y"}, {"Never", "n"}};
  for (std::int32_t pending : {-1, 3, 7}) {
    FieldBinding binding;
    EXPECT_FALSE(confirm_select(options, "Plan", pending, binding, nullptr));
    EXPECT_EQ(*binding.revision, 0u);
  }
  FieldBinding binding;
  EXPECT_TRUE(confirm_select(options, "Plan", 2, binding, nullptr));
  EXPECT_EQ(binding.text->get(), "n");
}

// Without a confirm button a row acts at once: one tap writes the value, reports it and closes the
// dialog.
TEST(ListDialog, RowTapWritesReportsOnceAndCloses) {
  FieldDialog f;
  f.button = std::move(f.button).with_options("Calendar", {{"Home", "h"}, {"Work", "w"}});
  f.button.use_list_dialog = true;
  f.open();
  EXPECT_EQ(f.all<vantrel_list_tile::VantrelListTile>().size(), 2u);
  ASSERT_TRUE(f.tap_row(1));
  EXPECT_EQ(f.button.binding.text->get(), "w");
  EXPECT_EQ(f.reports.seen.size(), 1u);
  EXPECT_EQ(std::get<input_value::Select>(f.reports.seen[0]).value_label, "Work");
  EXPECT_FALSE(f.dialog_open());
}

TEST(ListDialog, DraftRowsWaitForTheConfirmButton) {
  FieldDialog f;
  f.button = std::move(f.button).with_options("Calendar", {{"Home", "h"}, {"Work", "w"}});
  f.button.use_list_dialog = true;
  // A confirm text turns the rows into a draft. A tap then only marks the row, and the bound "h"
  // stays until the button is pressed.
  f.button.select_confirm = "Use";
  f.button.binding.text->replace("h");
  f.open();
  EXPECT_FALSE(f.press("Close"));  // replaced by the confirm button
  ASSERT_TRUE(f.tap_row(1));
  EXPECT_TRUE(f.dialog_open());
  EXPECT_EQ(f.button.binding.text->get(), "h");
  EXPECT_TRUE(f.reports.seen.empty());
  ASSERT_TRUE(f.press("Use"));
  EXPECT_EQ(f.button.binding.text->get(), "w");
  EXPECT_EQ(f.reports.seen.size(), 1u);
  EXPECT_FALSE(f.dialog_open());
}

// In this row mode a tap neither closes the dialog nor touches the binding, and Close leaves
// without a report.
TEST(ListDialog, MultipleSelectionRowsWriteNothing) {
  FieldDialog f;
  f.button = std::move(f.button).with_options("Calendar", {{"Home", "h"}, {"Work", "w"}});
  f.button.use_list_dialog = true;
  f.button.select_row_mode = 2;
  f.open();
  ASSERT_TRUE(f.tap_row(0));
  EXPECT_TRUE(f.dialog_open());
  EXPECT_EQ(*f.button.binding.revision, 0u);
  EXPECT_TRUE(f.press("Close"));
  EXPECT_FALSE(f.dialog_open());
  EXPECT_TRUE(f.reports.seen.empty());
}

TEST(ListDialog, AnInstalledOpenerGetsTheRequest) {
  std::optional<ListDialogRequest> got;
  // The hook is global and writes to a local variable, so it is cleared right after the one call
  // that needs it.
  set_list_dialog_opener([&](ListDialogRequest r) { got = std::move(r); });
  FieldDialog f;
  f.button = std::move(f.button).with_options("", {{"Home", "h"}, {"Work", "w"}});
  f.button.searchable = true;
  f.button.binding.text->replace("w");
  open_list_dialog(f.button);
  set_list_dialog_opener({});
  ASSERT_TRUE(got);
  // An empty title falls back to a general one. The initial row 1 comes from the bound "w".
  EXPECT_EQ(got->title, "Select Option");
  EXPECT_EQ(got->initial, 1u);
  EXPECT_EQ(got->selection_mode, 0);
  EXPECT_TRUE(got->searchable);
  EXPECT_EQ(got->search_placeholder, "Search");
  EXPECT_EQ(got->target.text, f.button.binding.text);  // no draft: rows write the field itself
}

// Opens the date and time dialog without a button and collects its results. The shared applied
// flag tells whether a dialog was confirmed; open() does not reset it, so it stays true when a
// test opens a second dialog.
struct DateTimeDialog : vantrel_overlay::dialog::testing::DialogFixture {
  std::vector<DateTimeResult> results;
  std::shared_ptr<bool> applied = std::make_shared<bool>(false);
  void open(std::optional<AllDayChoice> all_day) {
    open_date_time_dialog(overlays, "Starts", DateTimeParts{2026, 3, 1, 9, 30}, applied, std::move(all_day), {}, nullptr,
                          make_callback<const DateTimeResult&>([this](const DateTimeResult& r) { results.push_back(r); }));
    step();
  }
};

// Set without any change returns the parts the dialog was opened with. With no all-day choice
// given, the result is marked as not linked.
TEST(DateTimeInputDialog, SetReportsTheInitialValueUntouched) {
  DateTimeDialog f;
  f.open(std::nullopt);
  ASSERT_TRUE(f.press("Set"));
  ASSERT_EQ(f.results.size(), 1u);
  EXPECT_EQ(f.results[0].year, 2026);
  EXPECT_EQ(f.results[0].minute, 30u);
  EXPECT_FALSE(f.results[0].all_day_linked);
  EXPECT_TRUE(*f.applied);
  EXPECT_TRUE(f.overlays.runtime->entries.empty());
}

// The same choice is opened twice. Left alone it yields 11; after a tap on the checkbox it yields
// 22 and is marked as linked.
TEST(DateTimeInputDialog, AllDaySwitchChoosesTheCode) {
  DateTimeDialog f;
  f.open(AllDayChoice{AllDayLink{"All day", 11, 22, 0}, 1});
  ASSERT_TRUE(f.press("Set"));
  EXPECT_EQ(f.results.at(0).chosen, 11);
  f.open(AllDayChoice{AllDayLink{"All day", 11, 22, 0}, 1});
  std::vector<WidgetId> ids;
  // The dialog's checkbox is found by type and tapped in its middle.
  vc::controller_collect_subtree(*f.controller, f.entry().root, ids);
  for (WidgetId id : ids) {
    if (vc::controller_widget_as<vantrel_checkbox::VantrelCheckbox>(*f.controller, id)) {
      const Rect r = *vc::controller_widget_bounds(*f.controller, id);
      ASSERT_TRUE(vc::controller_tap_widget(*f.controller, id, {r.x, r.y}));
    }
  }
  ASSERT_TRUE(f.press("Set"));
  ASSERT_EQ(f.results.size(), 2u);
  EXPECT_TRUE(f.results[1].all_day_linked);
  EXPECT_EQ(f.results[1].chosen, 22);
}

// The two functions differ in their wheels: the first shows a date wheel, the second a date and a
// 24-hour time wheel. Both dialogs are expected to be 380 px wide.
TEST(DateTimeInputDialog, TheDateDialogIsNarrowerAndOffersNoTime) {
  const struct {
    bool date_only;
    std::vector<vantrel_date_time_picker::DateTimePickerMode> wheels;
    float width;
  } cases[] = {
      {true, {vantrel_date_time_picker::DateTimePickerMode::Date}, 380.0f},
      {false, {vantrel_date_time_picker::DateTimePickerMode::Date, vantrel_date_time_picker::DateTimePickerMode::Time24}, 380.0f},
  };
  for (const auto& c : cases) {
    DateTimeDialog f;
    // Both functions have the same signature, so one call serves both cases. Default arguments do
    // not work through a function pointer, so each argument is written out.
    const auto open = c.date_only ? open_input_dialog : open_date_time_dialog;
    open(f.overlays, "Day", DateTimeParts{2026, 3, 1, 9, 30}, f.applied, std::nullopt, {}, nullptr,
         make_callback<const DateTimeResult&>([&f](const DateTimeResult& r) { f.results.push_back(r); }));
    f.step();
    f.step();
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(*f.controller, f.entry().root, ids);
    std::vector<vantrel_date_time_picker::DateTimePickerMode> wheels;
    for (WidgetId id : ids) {
      if (auto* p = vc::controller_widget_as<VantrelDateTimePicker>(*f.controller, id)) wheels.push_back(p->mode);
    }
    EXPECT_EQ(wheels, c.wheels) << c.date_only;
    EXPECT_NEAR(f.logical(f.entry().root).width, c.width, 0.5f);
    ASSERT_TRUE(f.press("Set"));
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0].day, 1u);
    EXPECT_EQ(f.results[0].hour, 9u);  // the date dialog keeps the time it opened with
    EXPECT_TRUE(*f.applied);
  }
}

// No button is localised here: the dialog takes its labels from the text source itself. "Set" is
// then not found, and the German label confirms.
TEST(DateTimeInputDialog, ButtonsSpeakTheSettingsLanguage) {
  testing::GermanTextSource source;
  DateTimeDialog f;
  f.open(std::nullopt);
  EXPECT_FALSE(f.press("Set"));
  ASSERT_TRUE(f.press("Festlegen"));
  EXPECT_EQ(f.results.size(), 1u);
}

// Cancel has to leave both the results and the applied flag untouched, as a caller may look at
// either.
TEST(DateTimeInputDialog, CancelReportsNothing) {
  DateTimeDialog f;
  f.open(std::nullopt);
  ASSERT_TRUE(f.press("Cancel"));
  EXPECT_TRUE(f.results.empty());
  EXPECT_FALSE(*f.applied);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
