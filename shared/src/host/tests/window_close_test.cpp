// The window's close with dialogs open: it closes at once unless an open
// dialog holds what the user typed; then it asks once, and only "Discard"
// closes the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/window_close.h"
#include "languages/ui_text.h"
#include "platform/events/runtime_event_proxy.h"
#include "testing/overlay_probe/overlay_probe.h"
#include "texts/text_ids.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/typed_text.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim_app_shared::host {
namespace {

namespace ort = qim::vantrel_overlay::runtime;
namespace dlg = qim::vantrel_overlay::dialog;
namespace va = qim::vantrel_app;

class WindowCloseTest : public ::testing::Test {
 protected:
  void SetUp() override { va::runtime_event_proxy_install(va::RuntimeEventProxy(channel)); }
  void TearDown() override {
    va::runtime_event_proxy_clear();
    ort::overlay_runtime_release(overlays);
  }

  /// Opens a dialog whose typed text is `typed`; closing the window would
  /// lose it as `loss` says (empty: in general words).
  void open_form(std::shared_ptr<bool> typed, std::string loss = {}) {
    dlg::DialogContent content;
    content.title = "Form";
    content.has_title = true;
    auto spec = dlg::application_dialog_spec();
    spec.unsaved_input = [typed] { return *typed; };
    spec.unsaved_input_loss = std::move(loss);
    dlg::overlay_open_dialog(overlays, std::move(spec), std::move(content));
    step();
  }
  void step() { ort::overlay_build_frame(overlays, *controller); }
  std::size_t open_entries() const { return overlays.runtime->entries.size(); }
  int close_commands() {
    int n = 0;
    for (const va::RuntimeEvent& e : channel->drain()) {
      const auto* command = std::get_if<va::WindowCommandEvent>(&e.payload);
      if (command && command->command.kind == va::WindowCommandKind::Close) ++n;
    }
    return n;
  }
  std::vector<std::string> texts() { return tavik::testing::overlay_texts(*controller, overlays); }
  bool asks() {
    const auto shown = texts();
    return std::find(shown.begin(), shown.end(), languages::ui_text(texts::event::discard_changes)) != shown.end();
  }

  std::shared_ptr<va::RuntimeEventChannel> channel = std::make_shared<va::RuntimeEventChannel>(nullptr);
  std::unique_ptr<qim::vantrel_controller::VantrelController> controller =
      qim::vantrel_controller::controller_new({1000, 800, 1});
  ort::OverlayHandle overlays = ort::overlay_runtime_new();
  WindowCloseGuard guard;
};

TEST_F(WindowCloseTest, ClosesAtOnceOverDialogsThatHoldNothingTyped) {
  EXPECT_TRUE(guard.close_requested(nullptr));
  EXPECT_TRUE(guard.close_requested(&overlays));
  open_form(std::make_shared<bool>(false));
  EXPECT_TRUE(guard.close_requested(&overlays));
  step();
  EXPECT_EQ(open_entries(), 1u);
  EXPECT_FALSE(asks());
}

TEST_F(WindowCloseTest, AsksOnceOverTypedTextAndKeepEditingKeepsTheWindow) {
  open_form(std::make_shared<bool>(true));
  EXPECT_FALSE(guard.close_requested(&overlays));
  EXPECT_FALSE(guard.close_requested(&overlays));  // a second press while it asks
  step();
  EXPECT_EQ(open_entries(), 2u);
  EXPECT_TRUE(asks());
  ASSERT_TRUE(tavik::testing::overlay_press(*controller, overlays, languages::ui_text(texts::event::keep_editing)));
  step();
  step();
  EXPECT_EQ(open_entries(), 1u);
  EXPECT_EQ(close_commands(), 0);
  // Asked again next time: keeping the text was no answer for later.
  EXPECT_FALSE(guard.close_requested(&overlays));
  step();
  EXPECT_TRUE(asks());
}

TEST_F(WindowCloseTest, DiscardClosesTheWindow) {
  open_form(std::make_shared<bool>(true));
  EXPECT_FALSE(guard.close_requested(&overlays));
  step();
  ASSERT_TRUE(tavik::testing::overlay_press(*controller, overlays, languages::ui_text(texts::calendar_import::discard)));
  step();
  EXPECT_EQ(close_commands(), 1);
  // The close it posts comes back here, and goes through.
  EXPECT_TRUE(guard.close_requested(&overlays));
}

// The question says what would be lost in the words of whoever holds the
// typed text: the event editor's "in this event" only over an event editor
// alone, the general sentence over any other dialog, or over several that
// hold typed text.
TEST_F(WindowCloseTest, TheQuestionSaysWhatWouldBeLostInTheWordsOfWhoHoldsTheTypedText) {
  const std::string event_words = languages::ui_text(texts::event::what_you_entered_in);
  const std::string general = languages::ui_text(texts::program::what_you_entered_will);
  struct Form {
    bool typed;
    std::string loss;
  };
  struct Case {
    const char* name;
    std::vector<Form> forms;  // bottom first
    std::string body;
  };
  const std::vector<Case> cases = {
      {"an event editor", {{true, event_words}}, event_words},
      {"a check-in note", {{true, ""}}, general},
      {"a note over an untouched event editor", {{false, event_words}, {true, ""}}, general},
      {"an event editor under an untouched form", {{true, event_words}, {false, ""}}, event_words},
      {"an event editor and a note", {{true, event_words}, {true, ""}}, general},
      {"two holders in other words", {{true, "What you typed here will be lost."}, {true, event_words}}, general},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ort::overlay_runtime_release(overlays);
    overlays = ort::overlay_runtime_new();
    WindowCloseGuard fresh;
    for (const Form& form : c.forms) open_form(std::make_shared<bool>(form.typed), form.loss);
    EXPECT_FALSE(fresh.close_requested(&overlays));
    step();
    const auto shown = texts();
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), c.body) != shown.end());
    const std::string other = c.body == general ? event_words : general;
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), other) == shown.end()) << "says " << other;
  }
}

// A dialog with fields declares its typed text through what its fields hold
// against what they opened with: only a field that differs keeps the window.
TEST_F(WindowCloseTest, AsksOnlyWhileAFieldDiffersFromWhatItOpenedWith) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::string>> edits;  // field, its whole text after the edit
    bool asks;
  };
  // Field 0 opens with "Ada", field 1 empty.
  const std::vector<Case> cases = {
      {"nothing typed", {}, false},
      {"a name changed", {{0, "Ada L"}}, true},
      {"a note typed into an empty field", {{1, "call back"}}, true},
      {"typed, then typed back", {{1, "x"}, {0, "Ad"}, {1, ""}, {0, "Ada"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ort::overlay_runtime_release(overlays);
    overlays = ort::overlay_runtime_new();
    WindowCloseGuard fresh;
    auto typed = std::make_shared<dlg::TypedText>();
    typed->add_field("Ada");
    typed->add_field("");
    for (const auto& [field, text] : c.edits) typed->changed(field, text);
    dlg::DialogContent content;
    content.title = "Contact";
    content.has_title = true;
    auto spec = dlg::application_dialog_spec();
    spec.unsaved_input = dlg::unsaved_input_of(typed);
    dlg::overlay_open_dialog(overlays, std::move(spec), std::move(content));
    step();
    EXPECT_EQ(fresh.close_requested(&overlays), !c.asks);
    step();
    EXPECT_EQ(asks(), c.asks);
  }
}

}  // namespace
}  // namespace qim_app_shared::host
