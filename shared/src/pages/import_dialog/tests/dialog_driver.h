/*
 * Base fixture that opens the dialog, lets its background tasks finish, steps frames by hand and
 * reads back the widgets on screen. A test usually calls open(), acts through press() and checks
 * with shows(), button() or open_entries(). Task results reach the dialog when a frame is built,
 * so settle() first waits for the tasks and then steps. Calendar lists and store reloads asked for
 * by the dialog are recorded in members instead of being carried out.
 */
#pragma once
// Drives the import dialog headlessly: a real controller and overlay
// runtime stepped by the test, over the loopback services.

#include <future>
#include <string>
#include <vector>

#include "app_icons/app_icons.h"
#include "pages/import_dialog/import_dialog_open.h"
#include "pages/import_dialog/tests/import_fixture.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::import_dialog::test {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using namespace std::chrono_literals;

class DialogDriver : public ImportServices {
 protected:
  void SetUp() override {
    ImportServices::SetUp();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    // The inputs keep their own handle: a test that replaces overlay and then opens another dialog
    // must assign this again.
    inputs.overlay = overlay;
    inputs.open_store = [this] { return qim::Result<external_calendars::ExternalCalendarStore>(store()); };
    inputs.effects.apply_lists = [this](const core::horlane::CalendarLists& lists) { applied_lists.push_back(lists); };
    inputs.effects.reload_store = [this](const std::string& calendar_id) {
      ++store_reloads;
      reloaded_calendars.push_back(calendar_id);
    };
  }
  void TearDown() override {
    // Tasks can call lambdas that capture this fixture, so they are waited for before the overlay
    // and the services go. EXPECT lets the rest of the teardown run even after a timeout.
    EXPECT_TRUE(ks::wait_for_spawned_tasks(30s));
    rt::overlay_runtime_release(overlay);
    ImportServices::TearDown();
  }

  // One step builds twice, so a change made during the first build can show in the second.
  void frame() {
    rt::overlay_build_frame(overlay, *c);
    rt::overlay_build_frame(overlay, *c);
  }
  /// Lets every task end, then steps until the dialog has taken its result.
  void settle() {
    // A failed ASSERT leaves just this function; open() would still return its handle. Tasks that
    // start during the frames below are not waited for.
    ASSERT_TRUE(ks::wait_for_spawned_tasks(30s));
    for (int i = 0; i < 4; ++i) frame();
  }
  ImportDialogHandle open() {
    auto state = open_import_dialog(inputs);
    settle();
    return state;
  }

  template <class W>
  std::vector<W*> widgets() {
    // Widgets come in entry order, and those hidden by themselves or by a parent are left out. The
    // pointers refer to the controller's own widgets, so use them before a later frame rebuilds
    // the tree.
    std::vector<W*> out;
    for (const auto& entry : overlay.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*c, entry.root, ids);
      for (auto id : ids) {
        if (!vc::controller_shown_chain(*c, id)) continue;
        if (auto* w = vc::controller_widget_as<W>(*c, id)) out.push_back(w);
      }
    }
    return out;
  }
  vw::vantrel_button::VantrelButton* button(const std::string& label) {
    vw::vantrel_button::VantrelButton* found = nullptr;
    for (auto* b : widgets<vw::vantrel_button::VantrelButton>()) {
      if (b->label == label) found = b;  // the topmost dialog's
    }
    return found;
  }
  void press(const std::string& label) {
    auto* b = button(label);
    ASSERT_NE(b, nullptr) << "no button " << label;
    ASSERT_TRUE(b->enabled) << label << " is disabled";
    // The handler is called directly, with no pointer position or hit test, which is why the
    // enabled flag is asserted first. The tap may close the dialog, so b is not touched
    // afterwards.
    b->on_tap({});
    frame();
  }
  // Matches the whole string, not a part of it, and looks at text and label widgets; a button's
  // caption is found through button() instead.
  bool shows(const std::string& text) {
    for (auto* t : widgets<vw::vantrel_text::VantrelText>()) {
      if (t->text == text) return true;
    }
    for (auto* l : widgets<vw::vantrel_label::VantrelLabel>()) {
      if (l->text == text) return true;
    }
    return false;
  }
  std::size_t open_entries() const { return overlay.runtime->entries.size(); }

  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1200, 900, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
  ImportDialogInputs inputs;
  std::vector<core::horlane::CalendarLists> applied_lists;
  int store_reloads = 0;
  std::vector<std::string> reloaded_calendars;
};

}  // namespace qim_app_shared::pages::import_dialog::test
