/*
 * Drives the document dialog through a real overlay and controller, with no window behind them.
 * Each test opens a dialog, changes the shared text, the gate or the editor's view, then builds
 * frames by hand and inspects the resulting widgets. Nothing moves between frames, so a missing
 * frame call would show the old state. The last test needs no dialog: it checks plain text
 * replacement on a bare editor.
 */
#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "md_dialog/document_dialog.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::md_dialog {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
using Button = qim::vantrel_widgets::vantrel_button::VantrelButton;

class DocumentDialog : public ::testing::Test {
 protected:
  void TearDown() override { rt::overlay_runtime_release(overlay); }

  DocumentDialogHandle open(std::string text, bool gate, bool plain = false) {
    DocumentDialogSpec spec;
    // Leaves the preset's other settings alone and switches only to plain text.
    if (plain) spec.editor.set_html_mode_in_place(false);
    spec.title = "Doc";
    spec.text = std::move(text);
    spec.width = 520;
    spec.read_gate = gate;
    for (const char* label : {"Other", "Close"}) {
      DocumentButton b;
      b.button.label = label;
      b.button.closes = true;
      // "Other" stays ungated as the control: it must be enabled whatever the gate says.
      b.gated = std::string(label) == "Close";
      spec.buttons.push_back(std::move(b));
    }
    auto handle = document_dialog_open(overlay, std::move(spec));
    // The first frame builds the body, which is what fills the editor id that editor() relies on.
    frame();
    return handle;
  }
  void frame() { rt::overlay_build_frame(overlay, *c); }
  VantrelEditor& editor(const DocumentDialogHandle& h) {
    auto* e = vc::controller_widget_as<VantrelEditor>(*c, h.editor_id->value());
    EXPECT_NE(e, nullptr);
    return *e;
  }
  Button* button(const std::string& label) {
    // Searches only the topmost overlay entry, so with several dialogs open it finds the newest
    // one's button.
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
    for (auto id : ids) {
      if (auto* b = vc::controller_widget_as<Button>(*c, id); b && b->label == label) return b;
    }
    ADD_FAILURE() << "no button " << label;
    return nullptr;
  }

  // A window of 800 by 600 at scale 1; the height test converts its bounds with these numbers.
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
};

TEST_F(DocumentDialog, AHigherTextRevisionShowsNextFrameAndTheSameRevisionDoesNot) {
  auto h = open("<p>First</p>", false);
  ASSERT_TRUE(h.editor_id->has_value());
  EXPECT_EQ(editor(h).plain_text(), "First");

  // The revision stays at 0, so the frame hook sees nothing new.
  h.text->text = "<p>Ignored</p>";
  frame();
  EXPECT_EQ(editor(h).plain_text(), "First");

  // A non-zero scroll makes the check for 0 below meaningful: new text resets the view.
  editor(h).scroll_y = 40;
  h.text->text = "<p>Second</p>";
  ++h.text->revision;
  frame();
  EXPECT_EQ(editor(h).plain_text(), "Second");
  EXPECT_EQ(editor(h).scroll_y, 0.0f);
}

TEST_F(DocumentDialog, GatedButtonsWaitForTheEndOfTheDocumentAndStayEnabledAfterwards) {
  // Must come before opening, because the dialog looks its two icons up by name while it is being
  // opened.
  ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
  auto h = open("<p>Terms</p>", true);
  ASSERT_TRUE(h.gate);
  const auto& progress = *editor(h).read_progress;
  ASSERT_TRUE(progress.pending_icon && progress.done_icon);
  EXPECT_EQ(progress.pending_icon->name(), "arrowdown");
  EXPECT_EQ(progress.done_icon->name(), "smalltick");
  EXPECT_FALSE(button("Close")->enabled);
  EXPECT_TRUE(button("Other")->enabled);

  // Copies the editor's own callback, so the test can report reading progress directly instead of
  // scrolling and waiting.
  std::function<void(bool)> told = *editor(h).read_progress->callback.read();
  ASSERT_TRUE(told);
  told(true);
  // The callback changes the gate at once, but the button widget follows only when a frame is
  // built.
  frame();
  EXPECT_TRUE(button("Close")->enabled);
  // A replaced document must be read again.
  told(false);
  frame();
  EXPECT_FALSE(button("Close")->enabled);
}

TEST_F(DocumentDialog, WithoutTheGateEveryButtonIsEnabled) {
  auto h = open("<p>Privacy</p>", false);
  EXPECT_FALSE(h.gate);
  EXPECT_FALSE(editor(h).read_progress);
  EXPECT_TRUE(button("Close")->enabled);
}

TEST_F(DocumentDialog, AViewTooShortToReachTheEndDoesNotTrapTheReader) {
  auto h = open("<p>Terms</p>", true);
  // Positive yet below the shortest readable height of 20, so the next frame's hook opens the gate
  // without any progress report.
  editor(h).viewport_height = 18;
  frame();
  EXPECT_TRUE(h.gate->load());
  // The hook opened the gate during the previous frame; this one lets the button pick it up.
  frame();
  EXPECT_TRUE(button("Close")->enabled);
}

// The dialog takes its document's height (its 72-px minimum used to show the
// about text's first line only), and a document taller than the window is
// held inside it, where the editor scrolls.
TEST_F(DocumentDialog, TheDialogTakesItsDocumentsHeightUpToTheWindow) {
  const auto shown_height = [&](const std::string& text, bool plain) {
    // Each call opens another dialog above the earlier ones, and the handle's id keeps the
    // measurement on the new one.
    auto h = open(text, false, plain);
    frame();
    const auto bounds = vc::controller_widget_bounds_after_layout(*c, h.editor_id->value());
    EXPECT_TRUE(bounds);
    // Bounds span 2 units over the window's height, so a height of 0.5 is 0.5 * 0.5 * 600 = 150
    // px.
    return bounds ? bounds->height * 0.5f * 600.0f : 0.0f;  // logical px of the 800 x 600 window
  };
  std::string about = "<h1>tavik.cal</h1>";
  for (int i = 0; i < 4; ++i) about += "<p>A line of the about text.</p>";
  const float short_html = shown_height(about, false);
  // Well above the 72 px hint, so a heading and four paragraphs must have stretched the dialog.
  EXPECT_GT(short_html, 140.0f);
  EXPECT_LT(short_html, 400.0f);

  std::string terms;
  for (int i = 0; i < 80; ++i) terms += "<p>Paragraph " + std::to_string(i) + " of a long document.</p>";
  const float long_html = shown_height(terms, false);
  EXPECT_GT(long_html, short_html);
  // Eighty paragraphs would overflow the window; staying under 600 shows that the dialog is
  // capped.
  EXPECT_LT(long_html, 600.0f);

  std::string licence;
  for (int i = 0; i < 8; ++i) licence += "Licence line " + std::to_string(i) + "\n";
  // Eight plain lines need more than 160 px, which covers the plain text path as well as HTML.
  EXPECT_GT(shown_height(licence, true), 8 * 20.0f);
}

TEST(DocumentText, PlainTextReplacementClampsCaretAndSelectionOrFollowsTheEnd) {
  struct Case {
    bool follow;
    std::uint64_t caret, anchor;
    std::uint64_t want_caret, want_anchor;
  };
  // In order: follow, caret and anchor before, caret and anchor after. Positions past the 5
  // characters of "short" are pulled back to 5, those inside stay, and following puts the caret at
  // the end with the anchor at 0.
  const Case cases[] = {{false, 30, 25, 5, 5}, {false, 3, 1, 3, 1}, {true, 2, 1, 5, 0}};
  for (const auto& c : cases) {
    VantrelEditor e = document_editor_preset();
    // The caret rules apply to plain mode only; a rich editor would take the HTML path.
    e.set_html_mode_in_place(false);
    // Forty characters make the starting positions 30 and 25 valid before the text shrinks.
    set_document_text(e, std::string(40, 'x'));
    e.follow_end = c.follow;
    e.cursor = c.caret;
    e.selection_anchor = c.anchor;
    e.selection_active = 1;
    // A negative scroll must come out as 0.
    e.scroll_y = -3;
    set_document_text(e, "short");
    EXPECT_EQ(e.plain_text(), "short");
    EXPECT_EQ(e.cursor, c.want_caret);
    EXPECT_EQ(e.selection_anchor, c.want_anchor);
    EXPECT_EQ(e.scroll_y, 0.0f);
  }
}

}  // namespace
}  // namespace qim_app_shared::md_dialog
