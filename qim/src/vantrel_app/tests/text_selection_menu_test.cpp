/*
 * Checks how the text selection menu divides its commands between the visible row and the overflow
 * list for a given width. Each case passes the available commands, the clipboard state and a
 * fixed-width measuring function to the planner, then compares both lists in order. A separate
 * test maps menu items back to text commands.
 */
#include "vantrel_app/runtime/text_selection_menu.h"

#include <gtest/gtest.h>

namespace qim::vantrel_app::runtime {
namespace {

// Every label is 10 units per character; "More" is 40.
std::vector<float> measure(const std::vector<std::string>& labels) {
  // Returns one width per label in the same order, so the planner can match them by index.
  std::vector<float> widths;
  for (const auto& label : labels) widths.push_back(10.0f * static_cast<float>(label.size()));
  return widths;
}

using K = SelectionMenuKind;

std::vector<K> kinds_of(const SelectionMenuPlan& plan) {
  std::vector<K> out;
  for (const auto& item : plan.items) out.push_back(item.kind);
  return out;
}

TEST(TextSelectionMenu, Plans) {
  using C = vantrel_widgets::TextCommand;
  const std::vector<C> all = {C::Copy, C::Cut, C::Paste, C::SelectAll};
  struct Case {
    const char* name;
    std::vector<C> kinds;
    bool clipboard;
    float width;
    std::vector<K> shown;
    std::vector<K> overflow;
  };
  // Widths are inclusive: a row of exactly 130 still fits in 130. There Copy, Cut and More would
  // need just 110, so keeping Paste shows that it ranks above Cut. At 85, Copy and More take 80,
  // and adding Cut would need 110. Both lists keep the usual command order.
  const std::vector<Case> cases = {
      {"everything fits", all, true, 1000, {K::Copy, K::Cut, K::Paste, K::SelectAll}, {}},
      {"empty clipboard offers no Paste", all, false, 1000, {K::Copy, K::Cut, K::SelectAll}, {}},
      {"clearing the selection has no item", {C::Copy, C::ClearSelection, C::SelectAll}, true, 1000,
       {K::Copy, K::SelectAll}, {}},
      // Copy 40 + Paste 50 + More 40 = 130 fits; Cut and Select All overflow.
      {"narrow keeps Copy and Paste", all, true, 130, {K::Copy, K::Paste, K::More}, {K::Cut, K::SelectAll}},
      // Without Paste the second choice is Cut (30): 40 + 30 + 40 = 110.
      {"narrow without Paste keeps Copy and Cut", all, false, 110, {K::Copy, K::Cut, K::More}, {K::SelectAll}},
      // Only Copy fits beside More.
      {"very narrow keeps Copy", all, true, 85, {K::Copy, K::More}, {K::Cut, K::Paste, K::SelectAll}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SelectionMenuPlan plan = plan_text_selection_menu(c.kinds, c.clipboard, measure, c.width);
    EXPECT_EQ(kinds_of(plan), c.shown);
    EXPECT_EQ(plan.overflow, c.overflow);
  }
}

TEST(TextSelectionMenu, ItemsGiveTheirCommandAndMoreGivesNone) {
  using C = vantrel_widgets::TextCommand;
  EXPECT_EQ(text_command_of(K::Copy), C::Copy);
  EXPECT_EQ(text_command_of(K::Cut), C::Cut);
  EXPECT_EQ(text_command_of(K::Paste), C::Paste);
  EXPECT_EQ(text_command_of(K::SelectAll), C::SelectAll);
  // More stands for no text command, so callers have to handle an empty result.
  EXPECT_EQ(text_command_of(K::More), std::nullopt);
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
