/*
 * Drives the picker dialogs through a dialog fixture with a signed-in user, and checks three
 * results: what the opener receives, what the history holds and what the picker shows. Input goes
 * through widget callbacks and button presses, with `ui.step()` between them so that frame hooks
 * can run. The last test enters through a colour field instead of the page's own opening function.
 */
#include <gtest/gtest.h>

#include "core/user_metadata/colour_history.h"
#include "widget_adapters/colour_field/colour_dialog.h"
#include "widget_adapters/colour_field/colour_input_button.h"
#include "pages/colour_picker/colour_picker_dialog.h"
#include "testing/client_fixtures/client_fixture.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::colour_picker {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using languages::ui_text;

// `selected` collects what the opener's callback receives, so an empty vector means that it was
// not called.
class ColourPickerDialog : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    // The base class sets up the client services before `sign_in` is called. The tests read the
    // history under "user-1".
    ClientServicesTest::SetUp();
    sign_in();
  }
  void open(const std::string& field) {
    open_colour_picker_dialog(ui.overlays, field, [this](const std::string& c) { selected.push_back(c); });
    ui.step();
  }
  template <class W>
  W* find() {
    // Searches the widgets of the top dialog, so the answer depends on which dialog is open: the
    // hex input is found while its dialog lies over the picker, and the picker again once that has
    // closed.
    for (auto id : ui.top_widgets()) {
      if (auto* w = vc::controller_widget_as<W>(*ui.controller, id)) return w;
    }
    return nullptr;
  }
  qim::vantrel_overlay::dialog::testing::DialogFixture ui;
  std::vector<std::string> selected;
};

TEST_F(ColourPickerDialog, SelectHandsBackUpperCaseAndRecordsItCancelDoesNeither) {
  struct Case {
    const char* field;
    const char* want;
  };
  // The three fields cover lower case, an empty field that falls back to the default, and
  // surrounding spaces without a leading "#".
  for (const Case& c : {Case{"#1f7a8c", "#1F7A8C"}, Case{"", "#1F7A8C"}, Case{" 6195d2 ", "#6195D2"}}) {
    SCOPED_TRACE(c.field);
    // The fixture lives through the whole loop, so the previous case's colour has to be cleared.
    selected.clear();
    open(c.field);
    ASSERT_TRUE(ui.press(ui_text(texts::common::select)));
    EXPECT_EQ(selected, (std::vector<std::string>{c.want}));
    EXPECT_EQ(core::user_metadata::load_colour_history("user-1").front(), c.want);
  }
  const auto history = core::user_metadata::load_colour_history("user-1");
  selected.clear();
  // Black is a valid colour that no earlier case recorded, so a "Cancel" that recorded it would
  // show up in the comparison with the history.
  open("#000000");
  ASSERT_TRUE(ui.press(ui_text(texts::common::cancel)));
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(core::user_metadata::load_colour_history("user-1"), history);
}

TEST_F(ColourPickerDialog, AHexCodeIsConfirmedOnlyWhenItParsesAndReachesThePicker) {
  open("#1F7A8C");
  auto* picker = find<vw::vantrel_colour_picker::VantrelColourPicker>();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->on_hex_tap);
  picker->on_hex_tap("#1F7A8C");
  ui.step();
  auto* input = find<vw::vantrel_text_input::VantrelTextInput>();
  ASSERT_NE(input, nullptr);
  input->on_change("abc");
  ui.step();
  // The result of the press is ignored on purpose; the number of open dialogs is what counts. Two
  // entries are the picker and the hex-code dialog above it.
  ui.press(ui_text(texts::common::ok));
  EXPECT_EQ(ui.overlays.runtime->entries.size(), 2u);  // "OK" is disabled: the dialog stays
  input->on_change(" 00ff00 ");
  ui.step();
  ASSERT_TRUE(ui.press(ui_text(texts::common::ok)));
  EXPECT_EQ(ui.overlays.runtime->entries.size(), 1u);
  // "OK" only fills the pending slot. This step gives the picker's frame hook the chance to take
  // it.
  ui.step();
  EXPECT_EQ(vw::vantrel_colour_picker::hex_text(find<vw::vantrel_colour_picker::VantrelColourPicker>()->colour()),
            "#00FF00");
  // "Select" reads the dialog's colour cell and not the picker, so this also shows that a move by
  // hex code reached the cell.
  ASSERT_TRUE(ui.press(ui_text(texts::common::select)));
  EXPECT_EQ(selected, (std::vector<std::string>{"#00FF00"}));
}

// A colour field (the habit dialogs' own) opens the same picker once the
// account side is installed: presets, the user's history, and "Select"
// recording the colour.
TEST_F(ColourPickerDialog, AColourFieldWithTheAccountInstalledOffersAndRecordsTheHistory) {
  // Recorded before the field's dialog opens, so that the picker's recent colours have a known
  // first entry.
  core::user_metadata::record_colour("user-1", "#102030");
  const auto before = core::user_metadata::load_colour_history("user-1");
  colour_field::set_colour_dialog_account(colour_field_account());
  vw::FieldBinding field;
  field.text->replace("#1F7A8C");
  auto form = std::make_shared<colour_field::FormColourState>();
  auto button = colour_field::colour_input_button_new(field.text, field.revision, ui.overlays, form);
  ASSERT_TRUE(button.tap(0, 0, {0, 0, 0.8f, 0.13f}, {800, 600, 1}));
  ui.step();
  auto* picker = find<vw::vantrel_colour_picker::VantrelColourPicker>();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->palette.size(), kPresetColours.size()) << "the presets, not added to another palette";
  EXPECT_EQ(picker->palette.front(), (qim::vantrel_colour::RgbBytes{0xBE, 0xDC, 0xF5}));
  ASSERT_EQ(picker->recent().size(), before.size());
  EXPECT_EQ(picker->recent().front(), (qim::vantrel_colour::RgbBytes{0x10, 0x20, 0x30}));
  // Hue 240 at full saturation and value is pure blue, hence "#0000FF" below.
  ASSERT_TRUE(picker->set_hsv(240.0f, 1.0f, 1.0f));
  EXPECT_EQ(field.text->get(), "#0000FF") << "the field follows the picker";
  ASSERT_TRUE(ui.press(ui_text(texts::common::select)));
  // The account is installed through a free function and isn't owned by the fixture, so an empty
  // one is put back for later tests. It has to stay in place until "Select" has run.
  colour_field::set_colour_dialog_account({});
  const auto after = core::user_metadata::load_colour_history("user-1");
  // Stops the test before the two indexed reads if the history is too short. The newest colour
  // comes first, with the one recorded at the start behind it.
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[0], "#0000FF");
  EXPECT_EQ(after[1], "#102030");
  std::lock_guard lock(form->mutex);
  EXPECT_EQ(form->colour, "#0000FF");
}

}  // namespace
}  // namespace qim_app_shared::pages::colour_picker
