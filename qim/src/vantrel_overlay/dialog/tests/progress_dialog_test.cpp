/*
 * Covers the progress dialog from its caller's side and the default frame that it is opened with.
 * The caller keeps the message cell, hands a reference to the dialog, and may change the cell
 * under its lock from another thread; the next frame shows the change. Buttons after the first
 * absent entry are discarded when the dialog is opened. The last test replaces the process-wide
 * theme for a while and puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_entry_default.h"
#include "vantrel_overlay/dialog/progress_dialog.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::dialog {
namespace {

namespace vc = vantrel_controller;
using vantrel_widgets::vantrel_progress::ProgressMessageCell;

using testing::DialogFixture;

TEST(ProgressDialog, WithoutTitleOrButtonsShowsOnlyTheSpinnerAndTheMessage) {
  DialogFixture f;
  auto cell = std::make_shared<ProgressMessageCell>();
  cell->message = {"Uploading", true};
  int ticks = 0;
  const OverlayId id =
      open_progress_dialog(f.overlays, dialog_entry_default(), ProgressDialog{"", {}, cell, [&] { ++ticks; }});
  f.step();
  ASSERT_TRUE(runtime::overlay_is_open(f.overlays, id));
  const std::vector<WidgetId> parts = f.parts();
  ASSERT_EQ(parts.size(), 2u);  // title slot and body
  // The body holds a single column, and the spinner and message are the children of that column.
  const std::vector<WidgetId> column = vc::controller_children_of(*f.controller, parts[1]);
  ASSERT_EQ(column.size(), 1u);
  const std::vector<WidgetId> shown = vc::controller_children_of(*f.controller, column[0]);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(vc::controller_widget_as<vantrel_widgets::vantrel_spinner::VantrelSpinner>(*f.controller, shown[0]));
  const auto* text = vc::controller_widget_as<vantrel_widgets::vantrel_text::VantrelText>(*f.controller, shown[1]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Uploading");
  EXPECT_TRUE(vc::controller_entry(*f.controller, shown[0])->visible);
  // The column fills the body, so the message gets a line as wide as the
  // body (it used to keep the empty rectangle it was mounted with).
  vc::controller_ensure_layout(*f.controller);
  const auto body = vc::controller_widget_bounds(*f.controller, parts[1]);
  const auto line = vc::controller_widget_bounds(*f.controller, shown[1]);
  ASSERT_TRUE(body && line);
  EXPECT_GT(line->width, 0.9f * body->width);
  EXPECT_GT(line->height, 0.0f);

  // The caller changes the cell from another thread; the next frame follows it.
  std::thread([cell] {
    std::lock_guard g(cell->lock);
    // The thread is joined at once, so the change is complete before the next step. Its copy of
    // `cell` is gone by then too, which the count of 1 at the end relies on.
    cell->message = {"Finished", false};
  }).join();
  const int before = ticks;
  f.step();
  // Checks that the tick went on running, without fixing how many calls a frame makes.
  EXPECT_GT(ticks, before);
  EXPECT_EQ(text->text, "Finished");
  EXPECT_FALSE(vc::controller_entry(*f.controller, shown[0])->visible);

  // Closing leaves the cell as it was and releases the dialog's reference.
  runtime::overlay_close(f.overlays, id);
  f.step();
  f.step();
  EXPECT_TRUE(f.overlays.runtime->entries.empty());
  EXPECT_EQ(cell->message.text, "Finished");
  // The one reference left is the test's own, so neither the description nor the closed dialog
  // still holds the cell.
  EXPECT_EQ(cell.use_count(), 1);
}

TEST(ProgressDialog, ButtonsStopAtTheFirstAbsentEntry) {
  DialogFixture f;
  auto witness = std::make_shared<int>(0);
  // Watches the object held by the third button's action. The strong reference is moved into that
  // button, so the object dies exactly when the button is destroyed.
  const std::weak_ptr<int> behind = witness;
  auto button = [](const char* label, std::shared_ptr<int> keep) {
    DialogButton b;
    b.label = label;
    b.closes = true;
    b.action = [keep](OverlayHandle&, OverlayId, WidgetId) { ++*keep; };
    return b;
  };
  ProgressDialog d;
  d.title = "Exporting";
  d.message = std::make_shared<ProgressMessageCell>();
  d.buttons.push_back(button("Cancel", std::make_shared<int>(0)));
  d.buttons.push_back(std::nullopt);
  d.buttons.push_back(button("Hidden", std::move(witness)));
  // The description has to be moved. A copy would leave the third button alive in `d`, and the
  // check below would fail.
  open_progress_dialog(f.overlays, dialog_entry_default(), std::move(d));
  // Checked before any frame is built: the buttons behind the gap are already released when the
  // call returns.
  EXPECT_TRUE(behind.expired());
  f.step();
  const std::vector<WidgetId> parts = f.parts();
  ASSERT_EQ(parts.size(), 3u);
  const auto* only = vc::controller_widget_as<vantrel_widgets::vantrel_button::VantrelButton>(*f.controller, parts[2]);
  ASSERT_TRUE(only);
  EXPECT_EQ(only->label, "Cancel");
}

TEST(DialogEntryDefault, TakesTheFrameFromTheThemeAndNeverRoundsInward) {
  // A copy taken before the loop, because set_theme() changes what later tests would see.
  const vantrel_theme::Theme saved = vantrel_theme::theme();
  const bool saved_dark = vantrel_theme::theme_is_dark();
  // A radius of 8 stays 8, 0 stays 0 and -3 becomes 0.
  for (const float radius : {8.0f, 0.0f, -3.0f}) {
    vantrel_theme::Theme t = saved;
    t.dialog_frame_radius = radius;
    t.dialog_frame_fill = {0.1f, 0.2f, 0.3f, 1.0f};
    t.dialog_frame_border = {0.4f, 0.5f, 0.6f, 1.0f};
    // The default entry reads the current theme when it is called, so the theme has to be set
    // first.
    vantrel_theme::set_theme(t, saved_dark);
    const runtime::OverlaySpec spec = dialog_entry_default();
    const float expected = std::max(radius, 0.0f);
    // The radii are held twice, for the entry and for its decoration, and both must agree on every
    // corner.
    for (const float r : spec.corner_radii) EXPECT_EQ(r, expected) << radius;
    for (const float r : spec.decoration.decoration.corner_radii) EXPECT_EQ(r, expected) << radius;
    EXPECT_EQ(spec.decoration.fill, t.dialog_frame_fill);
    EXPECT_EQ(spec.decoration.decoration.left.colour, t.dialog_frame_border);
    EXPECT_EQ(spec.decoration.decoration.left.width, 1.0f);
    EXPECT_TRUE(spec.modal);
    EXPECT_TRUE(spec.dismiss_on_barrier_tap);
    EXPECT_EQ(spec.z_base, 1000);
  }
  // The checks above are EXPECTs, which do not leave the test when they fail, so this restore is
  // still reached.
  vantrel_theme::set_theme(saved, saved_dark);
}

}  // namespace
}  // namespace qim::vantrel_overlay::dialog
