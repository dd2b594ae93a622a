/*
 * Tests reach the dialogs through the overlay runtime's list of entries, whose last element is the
 * topmost dialog. buttons() walks that entry's subtree, and labels(), button() and press() all
 * build on it. A press runs new frames and may replace the dialog, so look a button up again
 * afterwards instead of keeping its pointer.
 */
#pragma once
// Drives the about module's dialogs headless: real runtime services with
// in-memory storage, a controller and an overlay runtime, and a way to read
// and press what the open dialogs show.

#include <gtest/gtest.h>

#include "analytics/ledger_store.h"
#include "core/horlane/tests/client_fixture.h"
#include "languages/language.h"
#include "local_settings/settings_store.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::about::testing {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
using Button = qim::vantrel_widgets::vantrel_button::VantrelButton;

class AboutFixture : public core::horlane::testing::ClientFixture {
 protected:
  // Spawned tasks are waited for first, as they may still use the overlay or the services. The
  // cached settings are dropped so that a language set by one test doesn't reach the next, and the
  // base class goes last.
  void TearDown() override {
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20));
    rt::overlay_runtime_release(overlay);
    local_settings::forget_cached_local_settings();
    ClientFixture::TearDown();
  }
  void set_language(languages::Language language) {
    ASSERT_TRUE(local_settings::update_local_settings(
        [language](local_settings::LocalSettings& s) { s.language = language; }));
  }
  void sign_out() {
    // The guard must live until the sign-out is done, since the session is reached through it.
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  void frame() {
    // Steps the overlays twice, so that a change needing a second step is also in place when a
    // test reads the dialog.
    rt::overlay_build_frame(overlay, *c);
    rt::overlay_build_frame(overlay, *c);
  }
  /// The buttons of the topmost entry, in order.
  std::vector<Button*> buttons() {
    std::vector<Button*> out;
    if (overlay.runtime->entries.empty()) return out;
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
    for (auto id : ids) {
      if (auto* b = vc::controller_widget_as<Button>(*c, id)) out.push_back(b);
    }
    return out;
  }
  /// What a button shows: its toggled label while toggled.
  static std::string shown(const Button* b) {
    // A toggled button without a toggled label still shows its normal one.
    return b->toggled && !b->toggled_label.empty() ? b->toggled_label : b->label;
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (auto* b : buttons()) out.push_back(shown(b));
    return out;
  }
  Button* button(const std::string& label) {
    for (auto* b : buttons()) {
      if (shown(b) == label) return b;
    }
    // Fails the test without ending it and returns null, so press() checks the pointer before
    // tapping.
    ADD_FAILURE() << "no button " << label;
    return nullptr;
  }
  void press(const std::string& label) {
    if (auto* b = button(label)) {
      // Calls the handler directly, whether or not the button is enabled; tests that care about
      // this check `enabled` themselves.
      b->on_tap({});
      frame();
    }
  }
  /// Whether the topmost entry shows `text` in a text widget (its title among them).
  bool shows(const std::string& text) {
    std::vector<vc::WidgetId> ids;
    // Needs an open entry, as the last one is read without a check for an empty list.
    vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
    for (auto id : ids) {
      auto* t = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*c, id);
      auto* l = vc::controller_widget_as<qim::vantrel_widgets::vantrel_label::VantrelLabel>(*c, id);
      if ((t && t->text == text) || (l && l->text == text)) return true;
    }
    return false;
  }
  std::vector<std::string> screens() {
    std::vector<std::string> out;
    // Lists the pending events' screens in ledger order, leaving out events without one. No ledger
    // gives an empty list.
    if (auto ledger = analytics::load_analytics_ledger()) {
      for (const auto& e : ledger->pending) {
        if (!e.screen.empty()) out.push_back(e.screen);
      }
    }
    return out;
  }

  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1200, 900, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
};

}  // namespace qim_app_shared::shell::dialogs::about::testing
