/*
 * Exercises the input button as a plain object: builders fill its binding, taps and keys change
 * it, and layout and drawing are inspected as data, with no window. Most cases share one viewport
 * and one box, and send their taps to the middle of that box. Reported values are caught by a
 * recorder hooked to the button's value callback, so a case can compare what was stored with what
 * was announced. For number fields the order matters: a tap starts editing, the editor text
 * changes, and only then do Enter, Escape or a loss of focus end it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "vantrel_overlay/input_button/button_layout.h"
#include "vantrel_overlay/input_button/tests/german_text_source.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

using namespace std::chrono_literals;

const LayoutContext kCtx{800, 600, 1};
// Units span 2 across the viewport, so 0.8 is 0.8 / 2 * 800 = 320 px. The box is centred on its x
// and y, which puts a tap at (0, 0) in its middle.
const Rect kBox{0, 0, 0.8f, 40.0f / 300.0f};  // 320 x 40 logical px

// Keeps the reports of one value type in the order they arrive. A report of another type makes
// std::get throw, so a wrong kind cannot pass unnoticed.
template <typename T>
struct Recorder {
  std::vector<T> seen;
  ValueCallback callback() {
    // The callback holds a pointer to this recorder, so the recorder must stay in place for as
    // long as the button may report.
    return make_callback<const InputValue&>([this](const InputValue& v) { seen.push_back(std::get<T>(v)); });
  }
};

// Collects a list's own texts first and then those of its layers, recursively. The result is
// therefore not in drawing order and suits only a search for a text.
std::vector<std::string> texts_of(const DisplayList& list) {
  std::vector<std::string> out;
  for (const auto& t : list.texts) out.push_back(t.text);
  for (const auto& l : list.layers) {
    for (auto& s : texts_of(l.list)) out.push_back(s);
  }
  return out;
}

TEST(InputButtonModel, NumberBuilderFillsOnlyABlankBinding) {
  // In the second case the bounds come reversed and the default 50 lies outside them, so it is
  // clamped to 10. The text "abc" is no number, yet it is kept because only blank text is filled.
  struct Case {
    std::string bound;
    std::int32_t min, max, def;
    std::string want;
    std::uint64_t revision;
  } cases[] = {
      {"", 0, 120, 30, "30", 1},
      {"  ", 10, 0, 50, "10", 1},
      {"abc", 0, 120, 30, "abc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    VantrelInputButton b;
    // Replacing the text directly leaves the revision at 0, so a revision of 1 below can come only
    // from the builder filling the field.
    b.binding.text->replace(c.bound);
    b = std::move(b).with_number("Age", c.min, c.max, c.def, "years");
    EXPECT_EQ(b.kind, InputKind::Number);
    EXPECT_EQ(b.binding.text->get(), c.want);
    EXPECT_EQ(*b.binding.revision, c.revision);
  }
}

TEST(InputButtonModel, OptionsReplaceAndTheFirstMatchingLabelShows) {
  VantrelInputButton b = VantrelInputButton().with_options("Repeat", {{"Daily", "d"}});
  // A second call replaces the list instead of adding to it, hence two options and not three. Both
  // share the value "m" to show that list order decides the label.
  b = std::move(b).with_options("Repeat", {{"Monthly", "m"}, {"Also monthly", "m"}});
  ASSERT_EQ(b.options.size(), 2u);
  b.binding.text->replace("m");
  EXPECT_EQ(b.display_text().first, "Monthly");
  b.binding.text->replace("x");
  EXPECT_EQ(b.display_text().first, "x");
  b.binding.text->replace("");
  b.placeholder = "Choose";
  // A choice field draws its placeholder in the value colour, unlike the blank colour field in
  // DisplayTextPerKind.
  EXPECT_EQ(b.display_text(), std::make_pair(std::string("Choose"), b.value_colour));
}

TEST(InputButtonModel, TextsComeFromTheInstalledSourceInTheSettingsLanguage) {
  {
    // The source is in force for the lifetime of this object. The block ends before the last two
    // checks so that they run without one.
    testing::GermanTextSource source;
    EXPECT_EQ(VantrelInputButton().localize().texts.cancel, "Abbrechen");
    EXPECT_EQ(VantrelInputButton().texts.cancel, "Cancel") << "a button not localized stays English";
    source.german = false;
    EXPECT_EQ(VantrelInputButton().localize().texts.cancel, "Cancel") << "the setting is asked for each button";
    EXPECT_EQ(VantrelInputButton().with_texts(testing::german_texts()).texts.telephone_number, "Telefonnummer")
        << "texts the application chose win over the setting";
  }
  const InputButtonTexts localized = VantrelInputButton().localize().texts;
  EXPECT_EQ(localized.cancel, "Cancel") << "without a source, English";
  EXPECT_EQ(localized.calendar.month_names[0], "January");
}

TEST(InputButtonModel, DisplayTextPerKind) {
  // A hex value without a label gets the word "Colour" in front, while a named one such as "red"
  // stands alone. With a label, the bound value moves into brackets. Only blank text with no label
  // falls back to the placeholder and its colour.
  struct Case {
    InputKind kind;
    std::string colour_label, bound, want;
    bool placeholder_colour;
  } cases[] = {
      {InputKind::Colour, "", "#12AB9f", "Colour (#12AB9f)", false},
      {InputKind::Colour, "", "red", "red", false},
      {InputKind::Colour, "Brand", "", "Brand", false},
      {InputKind::Colour, "Brand", "red", "Brand (red)", false},
      {InputKind::Colour, "", " ", "none", true},
      {InputKind::Telephone, "", "+44123", "+44123", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    VantrelInputButton b;
    b.kind = c.kind;
    b.placeholder = "none";
    b.colour_label = c.colour_label;
    b.binding.text->replace(c.bound);
    const auto [text, colour] = b.display_text();
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(colour, c.placeholder_colour ? b.placeholder_colour : b.value_colour);
  }
}

TEST(InputButtonModel, DatesShowInTheShortFormAndAllDayShowsItsText) {
  VantrelInputButton b;
  b.kind = InputKind::Date;
  b.placeholder = "Pick a day";
  // Only text that reads as an ISO date is reformatted. "5.1.2026" is shown exactly as stored, so
  // the user's text is not lost.
  for (auto [bound, want] : {std::pair{"2026-01-05", "05 Jan 2026"}, {"5.1.2026", "5.1.2026"}, {" ", "Pick a day"}}) {
    b.binding.text->replace(bound);
    EXPECT_EQ(b.value_text(), want);
  }
  b.kind = InputKind::DateTime;
  b.binding.text->replace("Tue 10:00");
  // The link's text hides the stored time only while the toggle is on; the binding keeps "Tue
  // 10:00" and shows it again afterwards.
  b.all_day_link = AllDayLink{"All day", 1, 2, 0};
  *b.toggle.value = true;
  EXPECT_EQ(b.value_text(), "All day");
  *b.toggle.value = false;
  EXPECT_EQ(b.value_text(), "Tue 10:00");
}

TEST(InputButtonNumber, CommitParsesClampsAndReports) {
  struct Case {
    // Text that gives no number falls back to the default 10. That includes 99999999999, which
    // overflows 32 bits and so is not clamped to 100 as 500 is.
    std::string typed, want;
  } cases[] = {{" +007 ", "7"}, {"-", "10"}, {"99999999999", "10"}, {"500", "100"}, {"-3", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Recorder<input_value::Number> rec;
    // The bounds are reversed and the unit is padded on purpose: the report must carry min 0, max
    // 100 and "min".
    VantrelInputButton b = VantrelInputButton().with_number("Minutes", 100, 0, 10, " min ");
    b.on_value = rec.callback();
    ASSERT_TRUE(b.tap(0, 0, kBox, kCtx));
    EXPECT_TRUE(b.inline_editing);
    EXPECT_EQ(b.editor.text, "10");
    EXPECT_TRUE(b.editor.focused);
    b.editor.text = c.typed;
    EXPECT_TRUE(b.key_action(KeyAction::Enter));
    EXPECT_FALSE(b.inline_editing);
    EXPECT_FALSE(b.editor.focused);
    EXPECT_EQ(b.binding.text->get(), c.want);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(std::to_string(rec.seen[0].value), c.want);
    EXPECT_EQ(rec.seen[0].min, 0);
    EXPECT_EQ(rec.seen[0].max, 100);
    EXPECT_EQ(rec.seen[0].default_value, 10);
    EXPECT_EQ(rec.seen[0].unit, "min");
    EXPECT_EQ(rec.seen[0].label, "Minutes");
  }
}

TEST(InputButtonNumber, EscapeRestoresAndFocusLossCommits) {
  Recorder<input_value::Number> rec;
  VantrelInputButton b = VantrelInputButton().with_number("", 0, 1000, 30, "");
  b.on_value = rec.callback();
  // Read after the builder, which has already raised the revision by filling in "30". Escape must
  // leave it at this value.
  const std::uint64_t revision = *b.binding.revision;
  b.tap(0, 0, kBox, kCtx);
  EXPECT_TRUE(b.text_input("5"));
  EXPECT_TRUE(b.key_action(KeyAction::Escape));
  EXPECT_EQ(b.editor.text, "30");
  EXPECT_EQ(*b.binding.revision, revision);
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_FALSE(b.text_input("5"));  // no longer editing

  // Focus has to be gained first, so that taking it away below is a real change that ends the
  // edit.
  b.set_focused(true);
  b.tap(0, 0, kBox, kCtx);
  b.text_input("7");
  EXPECT_TRUE(b.set_focused(false));
  // The caret starts behind the existing text, so typing 7 after "30" gives 307, which lies within
  // 0 to 1000.
  EXPECT_EQ(b.binding.text->get(), "307");
  ASSERT_EQ(rec.seen.size(), 1u);
  // A field built with an empty label reports itself as "Value".
  EXPECT_EQ(rec.seen[0].label, "Value");
}

TEST(InputButtonNumber, CaretBlinksOnlyWhileEditing) {
  VantrelInputButton b = VantrelInputButton().with_number("", 0, 9, 1, "");
  Instant now{};
  // The clock reads the local variable by reference, so the case can move time without sleeping.
  b.editor.clock = [&] { return now; };
  b.tap(0, 0, kBox, kCtx);
  // The caret changes every 530 ms. At exactly 1060 ms, two periods in, the next change is the
  // third, at 1590 ms, and not the moment already reached.
  now = b.editor.blink_epoch + 1060ms;
  ASSERT_TRUE(b.next_deadline());
  EXPECT_EQ(*b.next_deadline(), b.editor.blink_epoch + 1590ms);
  b.key_action(KeyAction::Escape);
  // Focus is forced back on after Escape to show that it is not enough: without an edit in
  // progress the button asks for no wake-up.
  b.editor.focused = true;
  EXPECT_FALSE(b.next_deadline());
}

TEST(InputButtonTap, ToggleFlipsReportsAndSaturatesItsRevision) {
  Recorder<input_value::Toggle> rec;
  VantrelInputButton b;
  b.kind = InputKind::Toggle;
  b.on_value = rec.callback();
  int taps = 0;
  b.on_tap = make_callback<>([&] { ++taps; });
  *b.toggle.revision = std::numeric_limits<std::uint64_t>::max() - 1;
  // The first tap brings the revision to the maximum. The second must leave it there, since
  // wrapping to 0 would look like an untouched binding, but the value still flips and is still
  // reported.
  b.tap(0, 0, kBox, kCtx);
  b.tap(0, 0, kBox, kCtx);
  ASSERT_EQ(rec.seen.size(), 2u);
  EXPECT_TRUE(rec.seen[0].value);
  EXPECT_FALSE(rec.seen[1].value);
  EXPECT_EQ(*b.toggle.revision, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(taps, 2);
}

TEST(InputButtonTap, DateTimeReportsItsValueAndAllDayChoice) {
  Recorder<input_value::DateTime> rec;
  VantrelInputButton b;
  b.kind = InputKind::DateTime;
  b.date_label = "Starts";
  b.binding.text->replace("2026-03-01 09:00");
  // With the toggle on, the report's chosen number is the link's first number, here 7.
  b.all_day_link = AllDayLink{"All day", 7, 8, 0};
  *b.toggle.value = true;
  b.on_value = rec.callback();
  b.tap(0, 0, kBox, kCtx);
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_TRUE(rec.seen[0].all_day);
  EXPECT_EQ(rec.seen[0].chosen, 7);
  EXPECT_EQ(rec.seen[0].label, "Starts");
  EXPECT_EQ(rec.seen[0].text, "2026-03-01 09:00");
  // The report hands over the button's own text binding, so a receiver can write back to the
  // field.
  EXPECT_EQ(rec.seen[0].binding.text, b.binding.text);
}

TEST(InputButtonTap, DisabledButtonTakesNoInput) {
  VantrelInputButton b;
  b.enabled = false;
  EXPECT_FALSE(b.tap(0, 0, kBox, kCtx));
  EXPECT_FALSE(b.pointer_down(0, 0, kBox, kCtx));
  EXPECT_FALSE(b.pointer_moved(0, 0, kBox, kCtx));
  EXPECT_FALSE(b.pointer_up(0, 0, kBox, kCtx));
  EXPECT_EQ(b.pointer_hover(0, 0, kBox, kCtx), CursorKind::Arrow);
  b.enabled = true;
  // Shows that the refusals above came from the enabled flag and not from the position.
  EXPECT_TRUE(b.pointer_down(0, 0, kBox, kCtx));
  EXPECT_TRUE(b.pressed);
  // Releasing clears the press but returns false, because the value changes in the tap and would
  // otherwise change twice.
  EXPECT_FALSE(b.pointer_up(0, 0, kBox, kCtx));  // the controller's tap follows
  EXPECT_TRUE(b.hovered);
  EXPECT_FALSE(b.pressed);
}

// A death test forks: its suite runs first, before other cases leave threads.
TEST(InputButtonTapDeathTest, ACallbackCallingItselfIsFatal) {
  VantrelInputButton b;
  // The callback calls itself through the button while it is still running. The callback's borrow
  // check must end the process here instead of letting it recurse.
  b.on_value = make_callback<const InputValue&>([&](const InputValue& v) { b.on_value->call(v); });
  EXPECT_DEATH(b.tap(0, 0, kBox, kCtx), "already borrowed");
}

TEST(InputButtonDrawing, CaptionFloatsWhenTheLineIsTooNarrow) {
  VantrelInputButton b = VantrelInputButton().with_options("Reminder", {{"Fifteen minutes", "15"}});
  b.binding.text->replace("15");
  const ButtonLayout wide = button_layout(b, kBox, kCtx);
  EXPECT_FALSE(wide.floating);
  EXPECT_NEAR(wide.text_start, 14.0f, 1e-4);
  // 320 - 14 - 18 - 10 = 278, so the text has 264 px between its start and its end.
  EXPECT_NEAR(wide.text_end, 320.0f - 14.0f - 18.0f - 10.0f, 1e-4);
  // 150 px is 0.375 units in this viewport, too little for caption and value side by side.
  const Rect narrow{0, 0, kCtx.px_to_units_x(150), kBox.height};
  const ButtonLayout tight = button_layout(b, narrow, kCtx);
  EXPECT_TRUE(tight.floating);
  EXPECT_GT(tight.floating_width, 1.0f);

  DisplayList out;
  b.render(out, narrow, kCtx);
  // Floating must not drop either text, so both are looked for, in layers as well.
  const auto shown = texts_of(out);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Reminder"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Fifteen minutes"), shown.end());
}

TEST(InputButtonDrawing, DisabledFieldHasNoChevronButAVeil) {
  VantrelInputButton b;
  b.kind = InputKind::Date;
  b.binding.text->replace("2026-01-05");
  EXPECT_TRUE(button_layout(b, kBox, kCtx).chevron);
  // Drawn while enabled to give the box count that the disabled drawing is compared with.
  DisplayList enabled_out;
  b.render(enabled_out, kBox, kCtx);
  b.enabled = false;
  EXPECT_FALSE(button_layout(b, kBox, kCtx).chevron);
  DisplayList out;
  b.render(out, kBox, kCtx);
  EXPECT_EQ(out.boxes.size(), enabled_out.boxes.size() + 1);  // the veil
  // The veil has to be the last box, so that it lies over the others.
  EXPECT_NEAR(out.boxes.back().fill[3], 0.24f, 1e-6);
  const auto shown = texts_of(out);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "05 Jan 2026"), shown.end());
  // The top byte of the colour is its alpha: 255 * 0.55 is 140.25, cut to 140.
  for (const auto& t : out.texts) EXPECT_EQ(t.colour >> 24, static_cast<std::uint32_t>(255 * 0.55f));
  b.kind = InputKind::Toggle;
  const ButtonLayout toggle = button_layout(b, kBox, kCtx);
  ASSERT_TRUE(toggle.track);
  EXPECT_NEAR(toggle.text_end, toggle.track->at(0), 1e-4);  // no gap while disabled
}

TEST(InputButtonDrawing, CompositingIsSourceOver) {
  // The second colour lies on top: a quarter of black over white leaves 1 * (1 - 0.25) = 0.75, and
  // the result stays opaque.
  const Rgba out = composite_over({1, 1, 1, 1}, {0, 0, 0, 0.25f});
  EXPECT_NEAR(out[0], 0.75f, 1e-6);
  EXPECT_NEAR(out[3], 1.0f, 1e-6);
  // With both alphas 0, dividing by the resulting alpha would give 0 / 0. The upper colour is
  // expected back unchanged instead.
  const Rgba clear = composite_over({0, 0, 0, 0}, {0.2f, 0.4f, 0.6f, 0});
  EXPECT_EQ(clear, (Rgba{0.2f, 0.4f, 0.6f, 0}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
