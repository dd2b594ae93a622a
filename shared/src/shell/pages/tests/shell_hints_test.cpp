/*
 * Checks when the hint bubble opens, stays, closes and opens again, and which drawer states hold
 * hints back. The fixture drives hint_bubble_sync against an overlay runtime whose command queue
 * nothing runs, so commands pile up and a count covers all syncs since the queue was new or last
 * cleared.
 */
#include "shell/pages/shell_hints.h"

#include <gtest/gtest.h>

namespace qim_app_shared::shell::pages {

using ui_common::ShellSharedState;

namespace {

namespace ov = qim::vantrel_overlay::runtime;

class HintBubble : public ::testing::Test {
 protected:
  /// The queued commands of `kind`, by entry id.
  std::vector<OverlayId> queued(ov::CommandKind kind) {
    std::vector<OverlayId> ids;
    for (const auto& c : overlay.runtime->commands) {
      if (c.kind == kind) ids.push_back(c.id);
    }
    return ids;
  }
  void sync(std::optional<WidgetId> anchor, bool show, const std::string& text = "No calendars",
            std::array<float, 4> insets = {}) {
    hint_bubble_sync(state, overlay, anchor, show, insets, text);
  }

  ov::OverlayHandle overlay = ov::overlay_runtime_new();
  HintState state;
};

TEST_F(HintBubble, OpensOnceAndKeepsItsBubbleWhileNothingChanges) {
  sync(7, true, "No calendars", {0, 0, 10, 0});
  ASSERT_EQ(queued(ov::CommandKind::OpenCustom).size(), 1u);
  EXPECT_EQ(state.shown_text, "No calendars");
  // Each margin is 12 plus its inset, so the one inset of 10 gives 12 + 10 = 22.
  EXPECT_EQ(state.margins, (std::array<float, 4>{12, 12, 22, 12}));
  for (int i = 0; i < 3; ++i) sync(7, true, "No calendars", {0, 0, 10, 0});
  EXPECT_EQ(queued(ov::CommandKind::OpenCustom).size(), 1u);
  EXPECT_TRUE(queued(ov::CommandKind::Close).empty());
}

TEST_F(HintBubble, AChangeClosesTheBubbleAndOnlyAShownOneOpensAgain) {
  struct Case {
    const char* name;
    std::optional<WidgetId> anchor;
    bool show;
    std::string text;
    // Whether the second sync should queue another OpenCustom besides the Close.
    bool reopened;
  };
  for (const Case& k : {Case{"new text", 7, true, "Keine Kalender", true}, Case{"new anchor", 8, true, "No calendars", true},
                        Case{"hidden", 7, false, "No calendars", false},
                        Case{"anchor gone", std::nullopt, true, "No calendars", false}}) {
    SCOPED_TRACE(k.name);
    // A new runtime and state for each case, so that counts start from zero and no bubble carries
    // over.
    overlay = ov::overlay_runtime_new();
    state = {};
    sync(7, true);
    // Copied before the second sync, which may put another bubble's id in the state.
    const OverlayId first = state.overlay_id;
    sync(k.anchor, k.show, k.text);
    EXPECT_EQ(queued(ov::CommandKind::Close), std::vector<OverlayId>{first});
    // The first open is still in the queue, so a reopened bubble makes two.
    EXPECT_EQ(queued(ov::CommandKind::OpenCustom).size(), k.reopened ? 2u : 1u);
    EXPECT_EQ(state.shown_text.has_value(), k.reopened);
  }
}

TEST_F(HintBubble, ABubbleTheRuntimeClosedOpensAgain) {
  sync(7, true);
  overlay.runtime->commands.clear();  // the runtime took the entry and closed it
  sync(7, true);
  // The clear removed the first open, so this one is new.
  EXPECT_EQ(queued(ov::CommandKind::OpenCustom).size(), 1u);
  EXPECT_TRUE(state.shown_text);
}

TEST(DrawerFree, AnyDrawerOrSearchPanelStateThatShowsHoldsTheHintsBack) {
  // Starts from a default state each time, so the one changed field alone decides the result.
  const auto with = [](auto change) {
    ShellSharedState s;
    change(s);
    return drawer_free(s);
  };
  EXPECT_TRUE(with([](ShellSharedState&) {}));
  EXPECT_FALSE(with([](ShellSharedState& s) { s.drawer.present = true; }));
  EXPECT_FALSE(with([](ShellSharedState& s) { s.drawer.open_target = true; }));
  // Progress above zero is enough by itself: present and open_target keep their defaults here.
  EXPECT_FALSE(with([](ShellSharedState& s) { s.drawer.progress = 0.01f; }));
  EXPECT_FALSE(with([](ShellSharedState& s) { s.search_panel.present = true; }));
  EXPECT_FALSE(with([](ShellSharedState& s) { s.search_panel.progress = 1.0f; }));
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
