// A modal entry takes all input to the window beneath it: the page behind
// neither scrolls nor hears keys, Tab stays inside the open entries, and the
// entries beneath it hear nothing of the keys it leaves alone. Only the
// window's own frame, at the top, stays reachable.

#include <gtest/gtest.h>

#include "vantrel_controller/focus.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_overlay/runtime/tests/overlay_fixture.h"

namespace qim::vantrel_overlay::runtime {
namespace {

using namespace testing;
namespace vc = vantrel_controller;
namespace vw = vantrel_widgets;

/// The page behind the overlays: a focusable, wheel-scrolled text area that
/// counts what reaches it.
class PageStandIn final : public vw::VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_overlay::runtime::PageStandIn";
  static constexpr vw::WidgetTypeId kTypeId = vw::widget_type_id(kTypeName);
  int wheel_turns = 0;
  std::string typed;
  vw::WidgetTypeId type_id() const override { return kTypeId; }
  vw::WidgetClass widget_class() const override { return vw::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(vw::DisplayList&, const Rect&, const vw::LayoutContext&) override {}
  bool is_focusable() const override { return true; }
  bool scroll_by_wheel(float, const vw::LayoutContext&) override {
    ++wheel_turns;
    return true;
  }
  bool text_input(std::string_view text) override {
    typed += text;
    return true;
  }
};

struct PageFixture : OverlayFixture {
  WidgetId page = vc::controller_insert_widget(*controller, std::nullopt, Rect{0, 0, 2, 2}, {},
                                                std::make_unique<PageStandIn>());
  PageFixture() { vc::controller_focus_widget(*controller, page); }
  PageStandIn& stand_in() { return *vc::controller_widget_as<PageStandIn>(*controller, page); }
};

constexpr vc::Point kBesideTheDialog{0.9f, -0.9f};  // on the barrier, off the 400 by 300 dialog

TEST(ModalInput, ThePageBehindAModalEntryNeitherScrollsNorHearsKeys) {
  struct Case {
    const char* name;
    std::vector<OverlaySpec> specs;  // bottom first
    bool close_them = false;         // and close them all again before the input
    bool page_takes_input;
  };
  OverlaySpec barrier_menu = hint_spec();  // a menu: dismissed by a tap beside it, not modal
  barrier_menu.dismiss_on_barrier_tap = true;
  const Case cases[] = {
      {"nothing open", {}, false, true},
      {"a modal dialog", {dialog_spec()}, false, false},
      {"a hint over a modal dialog", {dialog_spec(), hint_spec()}, false, false},
      {"a non-modal menu", {barrier_menu}, false, true},
      {"a modal dialog closed again", {dialog_spec()}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageFixture f;
    std::vector<OverlayId> ids;
    for (const OverlaySpec& s : c.specs) ids.push_back(f.open(s));
    f.step();
    if (c.close_them) {
      for (OverlayId id : ids) overlay_close(f.overlays, id);
      f.step();
    }
    f.controller->wheel_scroll = true;
    const vc::ScrollOutcome wheel = vc::controller_scroll_at(*f.controller, kBesideTheDialog, 0.12f);
    const bool typed = vc::controller_text_commit(*f.controller, "x");
    EXPECT_EQ(wheel.moved, c.page_takes_input);
    EXPECT_EQ(f.stand_in().wheel_turns, c.page_takes_input ? 1 : 0);
    EXPECT_EQ(typed, c.page_takes_input);
    EXPECT_EQ(f.stand_in().typed, c.page_takes_input ? "x" : "");
    // The page keeps its focus for when the dialog has gone.
    EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(f.page));
  }
}

TEST(ModalInput, TabNeverLeavesTheOpenModalForThePageBehind) {
  PageFixture f;
  auto keys = std::make_shared<KeysBuilder::Out>();
  f.open(dialog_spec(), 2, HandlerKind::None, keys);
  f.step();
  // The focus went from the page into the dialog as it opened.
  EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(keys->keys[0]));
  std::vector<WidgetId> visited;
  for (int i = 0; i < 4; ++i) {
    vc::controller_focus_next(*f.controller, false);
    ASSERT_TRUE(f.controller->focused);
    visited.push_back(*f.controller->focused);
  }
  EXPECT_EQ(visited, (std::vector<WidgetId>{keys->keys[1], keys->keys[0], keys->keys[1], keys->keys[0]}));
}

// A modal dialog opened from the page takes the focus, onto its first text
// field or, without one, its first stop, keeps it while open, and hands it
// back to the page's control when it closes, by Escape or by its own
// button; a dialog over a dialog hands it back to the first dialog's stop.
TEST(ModalInput, AModalDialogTakesTheFocusAndHandsItBackOnClosing) {
  struct Case {
    const char* name;
    int fields;       // of its three keys, the last ones are text fields
    bool by_confirm;  // closed by Enter on a button that closes it, else by Escape
    std::size_t first;
  };
  const Case cases[] = {
      {"buttons, Escape", 0, false, 0},
      {"buttons, confirmed", 0, true, 0},
      {"a form, Escape", 1, false, 2},
      {"a form, confirmed", 1, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageFixture f;
    auto keys = std::make_shared<KeysBuilder::Out>();
    const OverlayId dialog = f.open(dialog_spec(), 3, HandlerKind::Dialog, keys, c.fields);
    f.step();
    ASSERT_EQ(f.controller->focused, std::optional<WidgetId>(keys->keys[c.first])) << "the dialog did not take the focus";
    EXPECT_FALSE(vc::controller_text_commit(*f.controller, "x") && !f.stand_in().typed.empty());
    EXPECT_EQ(f.stand_in().typed, "") << "the page beneath heard a key";
    if (c.by_confirm) {
      vc::controller_focus_widget(*f.controller, keys->keys[0]);
      ASSERT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Activate));
      ASSERT_EQ(*keys->taps[0], 1);
      overlay_close(f.overlays, dialog);  // what the button does
    } else {
      overlay_dismiss_top(f.overlays);
    }
    f.step();
    ASSERT_TRUE(f.open_ids().empty());
    EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(f.page)) << "the focus did not come back";
    EXPECT_TRUE(vc::controller_text_commit(*f.controller, "y"));
    EXPECT_EQ(f.stand_in().typed, "y");
  }
}

TEST(ModalInput, ADialogOverADialogHandsTheFocusBackToTheFirstDialog) {
  PageFixture f;
  auto lower = std::make_shared<KeysBuilder::Out>();
  auto upper = std::make_shared<KeysBuilder::Out>();
  f.open(dialog_spec(), 2, HandlerKind::Dialog, lower);
  f.step();
  ASSERT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
  ASSERT_EQ(f.controller->focused, std::optional<WidgetId>(lower->keys[1]));
  f.open(dialog_spec(), 2, HandlerKind::Dialog, upper);
  f.step();
  EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(upper->keys[0]));
  overlay_dismiss_top(f.overlays);
  f.step();
  EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(lower->keys[1]));
  overlay_dismiss_top(f.overlays);
  f.step();
  EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(f.page));
}

// A menu that lets keys through (a dropdown's list) hands the focus back to
// the page's control in the step it closes, with no key pressed after it.
TEST(ModalInput, AClosedMenuHandsTheFocusBackInTheStepItCloses) {
  PageFixture f;
  OverlaySpec menu = hint_spec();
  menu.dismiss_on_barrier_tap = true;
  auto keys = std::make_shared<KeysBuilder::Out>();
  const OverlayId id = f.open(menu, 2, HandlerKind::Menu, keys);
  f.step();
  vc::controller_focus_widget(*f.controller, keys->keys[1]);  // Down went into the menu
  overlay_close(f.overlays, id);                              // a choice closed it
  f.step();
  ASSERT_TRUE(f.open_ids().empty());
  EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(f.page));
}

// A dialog replaced in place (a card turned into the choice of what to
// change) takes the focus for its new content as it did on opening, onto
// its first text field or else its first stop, and still hands the focus
// back to the page's control when it finally closes.
TEST(ModalInput, ADialogReplacedInPlaceTakesTheFocusAndStillHandsItBack) {
  struct Case {
    const char* name;
    int fields;  // of the new content's three keys, the last ones are text fields
    std::size_t first;
  };
  const Case cases[] = {{"buttons", 0, 0}, {"a form", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageFixture f;
    auto card = std::make_shared<KeysBuilder::Out>();
    const OverlayId dialog = f.open(dialog_spec(), 2, HandlerKind::Dialog, card);
    f.step();
    ASSERT_TRUE(overlay_route_input(f.overlays, *f.controller, OverlayKey::Next));
    ASSERT_EQ(f.controller->focused, std::optional<WidgetId>(card->keys[1]));
    auto chooser = std::make_shared<KeysBuilder::Out>();
    overlay_queue_replace(f.overlays, dialog, dialog_spec(),
                          std::make_unique<KeysBuilder>(3, HandlerKind::Dialog, chooser, c.fields));
    f.step();
    ASSERT_EQ(f.open_ids(), std::vector<OverlayId>{dialog});
    EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(chooser->keys[c.first]))
        << "the new content did not take the focus";
    overlay_dismiss_top(f.overlays);
    f.step();
    ASSERT_TRUE(f.open_ids().empty());
    EXPECT_EQ(f.controller->focused, std::optional<WidgetId>(f.page)) << "the focus did not come back to the page";
  }
}

TEST(ModalInput, KeysTheTopModalLeavesAloneNeverReachTheEntriesBeneath) {
  struct Case {
    const char* name;
    bool upper_modal;
    bool lower_hears;
  };
  const Case cases[] = {{"modal over a menu", true, false}, {"non-modal over a menu", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OverlayFixture f;
    auto lower = std::make_shared<KeysBuilder::Out>();
    f.open(dialog_spec(), 2, HandlerKind::Menu, lower);
    OverlaySpec upper = dialog_spec();
    upper.modal = c.upper_modal;
    f.open(upper, 0, HandlerKind::Dialog);  // a trap with nothing to move between
    f.step();
    EXPECT_EQ(overlay_route_input(f.overlays, *f.controller, OverlayKey::Next), c.lower_hears);
    EXPECT_EQ(f.controller->focused.has_value(), c.lower_hears);
  }
}

TEST(ModalInput, BarriersLeaveTheWindowsOwnFrameReachable) {
  OverlayFixture f;
  // A title-bar button in the window's top strip, ordered beneath the dialogs.
  auto taps = std::make_shared<int>(0);
  vc::LayoutProps frame;
  frame.z = 45;
  const float strip = 2.0f * 34.0f / 600.0f;
  vc::controller_insert_widget(*f.controller, std::nullopt, Rect{0.9f, 1.0f - strip / 2, 0.1f, strip}, frame,
                               std::make_unique<TestKey>(taps, false));
  overlay_set_window_frame_top(f.overlays, 34.0f);
  OverlaySpec spec = dialog_spec();
  spec.dismiss_on_barrier_tap = true;
  const OverlayId dialog = f.open(spec);
  f.step();

  EXPECT_TRUE(vc::controller_dispatch_tap(*f.controller, {0.9f, 1.0f - strip / 2}));
  EXPECT_EQ(*taps, 1);
  f.step();
  EXPECT_TRUE(overlay_is_open(f.overlays, dialog));

  // Just beneath the strip the barrier takes the tap, and closes its dialog.
  EXPECT_TRUE(vc::controller_dispatch_tap(*f.controller, {0.9f, 1.0f - strip - 0.01f}));
  EXPECT_EQ(*taps, 1);
  f.step();
  EXPECT_FALSE(overlay_is_open(f.overlays, dialog));
}

TEST(ModalInput, OnlyEntriesThatSayTheyHoldTypedTextKeepTheWindowFromClosing) {
  OverlayFixture f;
  EXPECT_FALSE(overlay_holds_unsaved_input(f.overlays));
  auto typed = std::make_shared<bool>(false);
  OverlaySpec editor = dialog_spec();
  editor.unsaved_input = [typed] { return *typed; };
  const OverlayId id = f.open(editor);
  f.open(dialog_spec());
  f.step();
  EXPECT_FALSE(overlay_holds_unsaved_input(f.overlays));
  *typed = true;
  EXPECT_TRUE(overlay_holds_unsaved_input(f.overlays));
  overlay_close(f.overlays, id);
  f.step();
  EXPECT_FALSE(overlay_holds_unsaved_input(f.overlays));
}

}  // namespace
}  // namespace qim::vantrel_overlay::runtime
