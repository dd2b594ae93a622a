/*
 * Lets a test compare a dialog page with a list of short strings and wait for background work
 * while frames keep running. The readers walk the widgets present at the moment of the call, so a
 * test steps `ui` after a change and then reads. SetUp points the process-wide backend
 * configuration at the test's client; TearDown lets spawned tasks finish before it clears that
 * configuration, so one test's tasks do not run into the next.
 */
#pragma once
// An event editor on a real controller and overlay runtime, signed in to the
// loopback calendar service, with helpers that read the open dialog's pages
// as lines of text.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/event_editor/event_dialog/editor_context.h"
#include "pages/event_editor/event_dialog/event_dialog_content.h"
#include "testing/fake_calendar/fake_calendar_series.h"
#include "vantrel_overlay/dialog/tests/dialog_fixture.h"
#include "vantrel_widgets/vantrelChipsPanel/vantrel_chips_panel.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::event_editor::testing {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = vw::vantrel_input_button;

class EditorFixture : public core::horlane::testing::ClientFixture {
 protected:
  qim::vantrel_overlay::dialog::testing::DialogFixture ui;
  // Works on `service`, which the base class owns and has constructed before this member.
  tavik::testing::FakeCalendarSeries series{service};
  EditorContext editor;

  /// One control as a line: its kind, label, value and "(off)" when disabled.
  std::string describe(WidgetId id) {
    // Tries the widget types one after another and returns on the first match. A new kind of
    // control shows up as "?" until it gets a branch here.
    auto& c = *ui.controller;
    if (auto* b = vc::controller_widget_as<ib::VantrelInputButton>(c, id)) {
      const std::string off = b->enabled ? "" : " (off)";
      switch (b->kind) {
        case ib::InputKind::Toggle:
          // A toggle keeps its label in the bound text and its state in a separate value, unlike
          // the other kinds, whose bound text is the value.
          return "switch " + b->binding.text->get() + (*b->toggle.value ? " on" : " off") + off;
        case ib::InputKind::Select: {
          std::string line = "select " + b->select_title + " = " + b->binding.text->get() + " [";
          // Long lists are cut after eight options and end in ",…]"; a list of exactly eight still
          // closes with a plain bracket.
          for (std::size_t i = 0; i < b->options.size() && i < 8; ++i) line += (i ? "," : "") + b->options[i].value;
          return line + (b->options.size() > 8 ? ",…]" : "]") + off;
        }
        case ib::InputKind::Number:
          return "number " + b->number_label + " = " + b->binding.text->get() + " " + b->number_unit + off;
        default:
          // An empty value shows the placeholder, so a field with neither ends in "= ", as the
          // retry field does.
          return "field " + b->date_label + " = " + (b->binding.text->get().empty() ? b->placeholder : b->binding.text->get()) + off;
      }
    }
    if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, id)) return "text " + t->text;
    if (auto* d = vc::controller_widget_as<vw::vantrel_dropdown::VantrelDropdown>(c, id))
      return "dropdown " + (d->chosen() ? d->chosen()->label : d->label);
    // Reads "special day" only when the second chip is the sole selection; other selections,
    // including none, read "event".
    if (auto* p = vc::controller_widget_as<vw::vantrel_chips_panel::VantrelChipsPanel>(c, id))
      return std::string("chips ") + (p->selected().size() == 1 && p->selected()[0] == p->chips()[1].id ? "special day" : "event") +
             (p->interactive ? "" : " (off)");
    if (auto* i = vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(c, id)) return "input " + i->placeholder + " = " + i->text;
    if (auto* l = vc::controller_widget_as<vw::vantrel_list_tile::VantrelListTile>(c, id)) return "reminder " + l->title;
    if (vc::controller_widget_as<vw::vantrel_flex::VantrelRow>(c, id)) {
      // The event type: its chips, with a help button beside them.
      const auto children = vc::controller_children_of(c, id);
      // A row that starts with a chips panel is described by its chips, leaving out the help
      // button. Other rows are taken as button rows.
      if (!children.empty() && vc::controller_widget_as<vw::vantrel_chips_panel::VantrelChipsPanel>(c, children[0]))
        return describe(children[0]);
      std::string line = "buttons";
      for (WidgetId child : vc::controller_children_of(c, id)) {
        auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, child);
        // Buttons get "(off)" without a space before it, while the controls above use " (off)";
        // expected strings have to follow this difference.
        if (b) line += " " + b->label + (b->enabled ? "" : "(off)");
      }
      return line;
    }
    return "?";
  }

  std::vector<std::string> page(const EventDialogContent& content, std::size_t index) {
    std::vector<std::string> lines;
    // Reads the page's direct children in their order. `index` is not checked against the number
    // of pages.
    for (WidgetId id : vc::controller_children_of(*ui.controller, content.parts().pages[index])) lines.push_back(describe(id));
    return lines;
  }

  /// The texts of the topmost dialog (its title first).
  std::vector<std::string> top_texts() {
    // Collects labels and plain texts in widget order. Button captions are not included, so the
    // last entry is the dialog's message when it has no form.
    std::vector<std::string> texts;
    for (WidgetId id : ui.top_widgets()) {
      if (auto* l = vc::controller_widget_as<vw::vantrel_label::VantrelLabel>(*ui.controller, id)) texts.push_back(l->text);
      if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(*ui.controller, id)) texts.push_back(t->text);
    }
    return texts;
  }

  /// Steps frames until `done`, for at most 30 s: loads go through the
  /// loopback service, which a loaded machine can hold back for seconds.
  template <class F>
  bool step_until(F done) {
    // Steps before testing the condition, because finished background work reaches the dialog
    // during a frame. A timeout returns false instead of failing the test, so callers wrap the
    // call in an expectation.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      ui.step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Finds the first control on the page whose select title, bound text or number label equals
  // `label`. Date labels are not compared. The result is null when nothing matches, and it belongs
  // to the controller, so use it before the next rebuild.
  ib::VantrelInputButton* field(const EventDialogContent& content, std::size_t index, std::string_view label) {
    for (WidgetId id : vc::controller_children_of(*ui.controller, content.parts().pages[index])) {
      auto* b = vc::controller_widget_as<ib::VantrelInputButton>(*ui.controller, id);
      if (b && (b->select_title == label || b->binding.text->get() == label || b->number_label == label)) return b;
    }
    return nullptr;
  }

  void SetUp() override {
    // Must come first: the configuration set next is taken from the client the base class
    // prepares.
    ClientFixture::SetUp();
    // Tasks reach the calendar service through the process's configuration.
    core::kd_sockets::transport_set_backend_config(client().config);
  }

  void TearDown() override {
    // Tasks still running use the configuration and the loopback service, so they are given up to
    // 30 seconds to end before either is taken down.
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(30));
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }
};

}  // namespace qim_app_shared::pages::event_editor::testing
