/*
 * Checks what a button reports to assistive technology through accessible(): role, name,
 * description and state. The node is computed from the button's public fields, so the tests set
 * those fields and ask again, without a controller or any rendering.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim::vantrel_widgets::vantrel_button {
namespace {

struct NamingCase {
  const char* what;
  VantrelButton button;
  const char* name;
  const char* description;
};

VantrelButton button_with(std::string label, bool icon_only, std::string hint, std::string accessible_name) {
  VantrelButton b(std::move(label));
  b.icon_only = icon_only;
  b.hint = std::move(hint);
  b.accessible_name = std::move(accessible_name);
  return b;
}

// A screen reader speaks the name; the hint is spoken after it only where it
// adds something.
TEST(ButtonAccessible, IsNamedByItsLabelElseItsHintElseItsGivenName) {
  // The icon-only rows fix the order of the sources: the hint beats the given name, the given name
  // beats the label ("Minimise" over "Old"), and the label comes last. A hint that became the name
  // leaves the description empty, so it is not spoken twice.
  NamingCase cases[] = {
      {"a label", button_with("Sign In", false, "", ""), "Sign In", ""},
      {"a label with a hint", button_with("Save", false, "Saves the event", ""), "Save", "Saves the event"},
      {"icon only, with a hint", button_with("", true, "New calendar", "ignored"), "New calendar", ""},
      {"icon only, no hint", button_with("", true, "", "Close"), "Close", ""},
      {"an icon-only button keeps no stale label", button_with("Old", true, "", "Minimise"), "Minimise", ""},
      {"icon only, named by nothing else than its label", button_with("My Profile", true, "", ""), "My Profile", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AccessibleNode node = c.button.accessible();
    EXPECT_EQ(node.role, AccessibleRole::PushButton);
    EXPECT_EQ(node.name, c.name);
    EXPECT_EQ(node.description, c.description);
  }
}

TEST(ButtonAccessible, AToggleSaysItsStateAndABusyButtonIsNotEnabled) {
  VantrelButton toggle("Today expanded");
  toggle.is_toggle = true;
  toggle.toggled_label = "Today collapsed";
  EXPECT_EQ(toggle.accessible().role, AccessibleRole::ToggleButton);
  EXPECT_FALSE(toggle.accessible().checked);
  toggle.toggled = true;
  // Asked for again after the flip, because a node taken earlier would still hold the old state.
  const AccessibleNode on = toggle.accessible();
  EXPECT_TRUE(on.checked);
  EXPECT_TRUE(on.pressed);
  EXPECT_EQ(on.name, "Today collapsed") << "the label it shows while on";

  VantrelButton busy("Send");
  EXPECT_TRUE(busy.accessible().enabled);
  busy.activation_mode = ActivationMode::Busy;
  EXPECT_FALSE(busy.accessible().enabled);
  // Back to the normal mode first, so that the enabled flag alone decides the last check.
  busy.activation_mode = ActivationMode::Normal;
  busy.enabled = false;
  EXPECT_FALSE(busy.accessible().enabled);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_button
