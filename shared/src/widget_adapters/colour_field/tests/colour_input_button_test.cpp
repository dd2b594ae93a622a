/*
 * Drives the colour input button through a real dialog. The fixture binds a field, installs an
 * account that records selections, taps the button and looks up the picker among the opened
 * dialog's widgets; the tests then move the picker, press the dialog's buttons and check the
 * field, the form and the recorded calls. The account lives outside the fixture, which sets it on
 * construction and clears it on destruction, so two fixtures must not overlap.
 */
#include <gtest/gtest.h>

#include "widget_adapters/colour_field/colour_dialog.h"
#include "widget_adapters/colour_field/colour_input_button.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim_app_shared::pages::colour_field {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = vw::vantrel_input_button;
using vw::vantrel_colour_picker::VantrelColourPicker;

const vw::LayoutContext kCtx{800, 600, 1};
const vw::Rect kBox{0, 0, 0.8f, 40.0f / 300.0f};

// One call of the account's select callback; `user` is empty when nobody is signed in.
struct Selected {
  std::optional<std::string> user;
  PickedColour picked;
};

struct ColourFieldDialog : qim::vantrel_overlay::dialog::testing::DialogFixture {
  vw::FieldBinding field;
  std::shared_ptr<FormColourState> form = std::make_shared<FormColourState>();
  std::vector<Selected> selected;
  ib::VantrelInputButton button;

  explicit ColourFieldDialog(std::string colour, std::optional<std::string> user = std::nullopt,
                             std::vector<RgbBytes> history = {}) {
    // The text has to be in place before the button is built, because the swatch is read at that
    // moment. The revision stays at 0, and the tests count from there.
    field.text->replace(std::move(colour));
    // The first two callbacks own their copies, but the third holds `this`: the fixture must stay
    // where it was built, and the destructor must replace the account before `selected` goes away.
    set_colour_dialog_account(ColourDialogAccount{
        [user] { return user; },
        [history](const std::string&) { return history; },
        [this](const std::optional<std::string>& u, const PickedColour& p, const ColourChange&) {
          selected.push_back({u, p});
        },
        {}});
    button = colour_input_button_new(field.text, field.revision, overlays, form);
  }
  ~ColourFieldDialog() { set_colour_dialog_account({}); }

  // Taps the button, steps the fixture once and returns the first picker among the top widgets, or
  // null after recording a failure. The controller keeps ownership, so the pointer must not be
  // used once the dialog has closed.
  VantrelColourPicker* open() {
    EXPECT_TRUE(button.tap(0, 0, kBox, kCtx));
    step();
    for (vw::WidgetId id : top_widgets()) {
      if (auto* p = vc::controller_widget_as<VantrelColourPicker>(*controller, id)) return p;
    }
    return nullptr;
  }
  // Labels come in the order of the top widgets, so comparing the whole list also checks that
  // Cancel stands before Select.
  std::vector<std::string> button_labels() {
    std::vector<std::string> out;
    for (vw::WidgetId id : top_widgets()) {
      if (auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*controller, id)) out.push_back(b->label);
    }
    return out;
  }
};

TEST(ColourInputButton, ShowsTheBoundColourAsASwatchAndOpensThePickerThere) {
  struct Case {
    const char* bound;
    std::array<float, 4> swatch;
    const char* opens_at;
  };
  // Lower-case texts open the picker at the same colour in upper case. A text that is no colour,
  // such as "teal", gives a white swatch, yet the picker opens at #1F7A8C and not at white.
  for (const Case& c : {Case{"#1f7a8c", colour_field_swatch("#1F7A8C"), "#1F7A8C"},
                        Case{"#0abcff", colour_field_swatch("#0ABCFF"), "#0ABCFF"},
                        Case{"", {1, 1, 1, 1}, "#1F7A8C"}, Case{"teal", {1, 1, 1, 1}, "#1F7A8C"}}) {
    SCOPED_TRACE(c.bound);
    ColourFieldDialog f(c.bound);
    EXPECT_EQ(f.button.kind, ib::InputKind::Colour);
    ASSERT_TRUE(f.button.leading_icon);
    EXPECT_EQ(std::get<vw::Rgba>(f.button.leading_icon->face), c.swatch);
    EXPECT_EQ(f.button.leading_icon->size, 16.0f);
    EXPECT_EQ(f.button.colour_label, ui_text(texts::calendar_form::select_colour));

    const VantrelColourPicker* picker = f.open();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(vw::vantrel_colour_picker::hex_text(picker->colour()), c.opens_at);
    EXPECT_EQ(*f.field.revision, 0u) << "opening writes nothing";
    EXPECT_EQ(f.button_labels(),
              (std::vector<std::string>{ui_text(texts::common::cancel), ui_text(texts::common::select)}));
  }
}

TEST(ColourInputButton, PickerWritesTheFieldLiveAndCancelKeepsIt) {
  ColourFieldDialog f("#1F7A8C");
  VantrelColourPicker* picker = f.open();
  ASSERT_NE(picker, nullptr);

  // Hue 0 at full saturation and value is pure red. The field is checked without another step,
  // because the write happens inside set_hsv.
  ASSERT_TRUE(picker->set_hsv(0.0f, 1.0f, 1.0f));
  EXPECT_EQ(f.field.text->get(), "#FF0000");
  EXPECT_EQ(*f.field.revision, 1u);
  ASSERT_TRUE(picker->set_hsv(120.0f, 1.0f, 1.0f));
  EXPECT_EQ(f.field.text->get(), "#00FF00");
  EXPECT_EQ(*f.field.revision, 2u);
  // A change too small to move a byte bumps nothing.
  picker->set_hsv(120.0f, 1.0f - 1e-4f, 1.0f);
  EXPECT_EQ(*f.field.revision, 2u);
  {
    // The scope ends the lock before Cancel is pressed, so no dialog code runs while this thread
    // holds the form's mutex.
    const std::lock_guard lock(f.form->mutex);
    EXPECT_EQ(f.form->colour, "#00FF00");
  }

  // Cancel closes the dialog without calling the account, but it does not roll back: the field
  // keeps the green of the last move, not the #1F7A8C it started with.
  ASSERT_TRUE(f.press(ui_text(texts::common::cancel)));
  EXPECT_TRUE(f.overlays.runtime->entries.empty());
  EXPECT_TRUE(f.selected.empty());
  EXPECT_EQ(f.field.text->get(), "#00FF00");
}

TEST(ColourInputButton, SelectHandsTheUserAndTheFinalColourToTheAccount) {
  const std::vector<RgbBytes> history{{1, 2, 3}, {200, 100, 50}};
  ColourFieldDialog f("#1F7A8C", "user-7", history);
  VantrelColourPicker* picker = f.open();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->recent(), history);
  ASSERT_TRUE(picker->set_hsv(240.0f, 1.0f, 1.0f));

  ASSERT_TRUE(f.press(ui_text(texts::common::select)));
  EXPECT_TRUE(f.overlays.runtime->entries.empty());
  // Stops the test here if nothing was recorded, since the next lines index the first entry.
  ASSERT_EQ(f.selected.size(), 1u);
  EXPECT_EQ(f.selected[0].user, "user-7");
  EXPECT_EQ(f.selected[0].picked.hex, "#0000FF");
  EXPECT_EQ(f.selected[0].picked.rgb, (RgbBytes{0, 0, 255}));
  EXPECT_EQ(f.field.text->get(), "#0000FF");
}

TEST(ColourInputButton, WithNobodySignedInTheDialogOpensWithNoHistory) {
  // The account would offer {9, 9, 9} to whoever asks, so an empty recent list shows that its
  // history is not used without a user. Select still reports the colour, with no user.
  ColourFieldDialog f("#1F7A8C", std::nullopt, {{9, 9, 9}});
  const VantrelColourPicker* picker = f.open();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->recent().empty());
  ASSERT_TRUE(f.press(ui_text(texts::common::select)));
  ASSERT_EQ(f.selected.size(), 1u);
  EXPECT_FALSE(f.selected[0].user);
}

}  // namespace
}  // namespace qim_app_shared::pages::colour_field
