#pragma once
// The contacts page in a headless window controller with the overlay
// runtime, over the loopback relationships service and ann's world. A
// frame plays the host: it applies a finished task's outcome, syncs the
// page and steps the overlays.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/kdSockets/runtime_services.h"
#include "pages/contacts/tests/contacts_world.h"
#include "pages/contacts_view/contacts_page_views.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::contacts::testing {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

class ContactsPageTest : public SeededContactsTest {
 protected:
  void SetUp() override {
    SeededContactsTest::SetUp();
    root = vc::controller_insert_widget(c(), std::nullopt, vw::Rect{0, 0, 2, 2}, {},
                                        std::make_unique<vw::vantrel_flex::VantrelColumn>(vw::vantrel_flex::FlexLayout{0, 0, 0, 0, 0, vw::vantrel_flex::MainAlignment::Start, vw::vantrel_flex::CrossAlignment::Stretch, true}));
    page.handles = handles;
    page.overlay = dialogs.overlays;
    page.host->shell = shell;
    views = contacts_page_views_build(c(), root, page);
  }
  void TearDown() override {
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    SeededContactsTest::TearDown();
  }

  VantrelController& c() { return *dialogs.controller; }

  ContactsFrame frame() {
    contacts_take_outcome(handles);
    auto shown = contacts_page_sync(c(), views, page);
    dialogs.step();
    vc::controller_ensure_layout(c());
    return shown;
  }
  /// A full load, applied and shown.
  void show_loaded() {
    load();
    frame();
  }
  /// Waits for the running action and shows its outcome.
  void settle_and_show() {
    settle();
    frame();
  }

  /// Texts and button labels under `id`, in mount order.
  std::vector<std::string> texts_in(WidgetId id) {
    std::vector<WidgetId> ids{id};
    vc::controller_collect_subtree(c(), id, ids);
    std::vector<std::string> out;
    for (WidgetId w : ids) {
      if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c(), w)) out.push_back(t->text);
      if (auto* l = vc::controller_widget_as<vw::vantrel_label::VantrelLabel>(c(), w)) out.push_back(l->text);
      if (auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c(), w)) out.push_back(b->label);
    }
    return out;
  }
  std::vector<WidgetId> rows(WidgetId list) { return vc::controller_children_of(c(), list); }
  /// The row of `list` whose texts include `text`.
  WidgetId row_with(WidgetId list, const std::string& text) {
    for (WidgetId row : rows(list)) {
      const auto t = texts_in(row);
      if (std::find(t.begin(), t.end(), text) != t.end()) return row;
    }
    ADD_FAILURE() << "no row shows " << text;
    return 0;
  }
  /// The buttons under `id` (the first of each label).
  template <class W>
  std::vector<WidgetId> all_of(WidgetId id) {
    std::vector<WidgetId> ids, out;
    vc::controller_collect_subtree(c(), id, ids);
    for (WidgetId w : ids) {
      if (vc::controller_widget_as<W>(c(), w)) out.push_back(w);
    }
    return out;
  }
  /// Runs the tap action of the page button labelled `label` under `id`.
  void tap(WidgetId id, const std::string& label) {
    for (WidgetId w : all_of<vw::vantrel_button::VantrelButton>(id)) {
      auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c(), w);
      if (b->label != label) continue;
      b->on_tap({});
      dialogs.step();
      vc::controller_ensure_layout(c());
      return;
    }
    ADD_FAILURE() << "no button " << label;
  }
  /// The "more" button of a row: its only label-less button.
  void tap_more(WidgetId row) { tap(row, ""); }
  /// Presses a button of the topmost dialog or menu.
  bool press(const std::string& label) {
    vc::controller_ensure_layout(c());
    const bool pressed = dialogs.press(label);
    vc::controller_ensure_layout(c());
    return pressed;
  }
  std::vector<std::string> top_texts() {
    if (dialogs.overlays.runtime->entries.empty()) return {};
    return texts_in(dialogs.overlays.runtime->entries.back().root);
  }
  bool top_shows(const std::string& text) {
    const auto shown = top_texts();
    return std::find(shown.begin(), shown.end(), text) != shown.end();
  }
  std::size_t open_entries() const { return dialogs.overlays.runtime->entries.size(); }
  /// The text inputs of the topmost dialog.
  std::vector<vw::vantrel_text_input::VantrelTextInput*> inputs() {
    std::vector<vw::vantrel_text_input::VantrelTextInput*> out;
    for (WidgetId w : all_of<vw::vantrel_text_input::VantrelTextInput>(dialogs.overlays.runtime->entries.back().root)) {
      out.push_back(vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(c(), w));
    }
    return out;
  }
  void type(std::size_t index, const std::string& text) {
    auto* input = inputs().at(index);
    input->set_text(text);
    input->on_change(text);
  }
  /// The text arguments of the last `op` the service received.
  std::vector<std::string> sent(const std::string& op) {
    const auto requests = service.requests(op);
    if (requests.empty()) return {};
    return requests.back().p3;
  }

  qim::vantrel_overlay::dialog::testing::DialogFixture dialogs;
  ui_common::ShellState shell = std::make_shared<ui_common::ShellStateCell>();
  ContactsPageContext page;
  ContactsViews views;
  WidgetId root = 0;
};

}  // namespace qim_app_shared::pages::contacts::testing
