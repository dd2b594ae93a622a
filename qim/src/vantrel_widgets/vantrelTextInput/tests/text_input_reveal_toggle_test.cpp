#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/timing.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelTextInput/reveal_toggle.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

namespace vc = vantrel_controller;

const LayoutContext kFormWindow{400.0f, 300.0f, 1.0f};

// A control below the field, for Tab to go on to.
class NextStop final : public VantrelWidget {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("tests::reveal_toggle::NextStop"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::reveal_toggle::NextStop"; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  bool is_focusable() const override { return true; }
};

// Every text the list draws, nested layers included, in drawing order.
void collect_drawn_texts(const DisplayList& list, std::vector<std::string>& out) {
  for (const auto& t : list.texts) out.push_back(t.text);
  for (const auto& layer : list.layers) collect_drawn_texts(layer.list, out);
}

// A sign-in form: a password field with the eye over its trailing icon, and
// a button below it.
struct EyeForm {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new(kFormWindow);
  WidgetId field = 0, below = 0;

  explicit EyeForm(bool obscured = true, bool interactive = true) {
    auto input = std::make_unique<VantrelTextInput>();
    input->obscured = obscured;
    input->icon = vantrel_icon::builtin_icon_catalog().front();
    input->icon_action = IconAction::ToggleReveal;
    input->icon_interactive = interactive;
    input->reveal_name = "Show password";
    input->placeholder = "Password";
    input->set_text("s3cret");
    field = vc::controller_insert_widget(*c, std::nullopt, Rect{0.0f, 0.5f, 1.6f, 0.3f}, {}, std::move(input));
    below = vc::controller_insert_widget(*c, std::nullopt, Rect{0.0f, -0.5f, 0.6f, 0.3f}, {}, std::make_unique<NextStop>());
    vc::controller_ensure_layout(*c);
  }

  VantrelTextInput& input() { return *vc::controller_widget_as<VantrelTextInput>(*c, field); }
  /// The field's reveal toggle, when the field is made with one.
  std::optional<WidgetId> eye() {
    for (WidgetId child : vc::controller_children_of(*c, field)) {
      if (vc::controller_widget_as<RevealToggle>(*c, child)) return child;
    }
    return std::nullopt;
  }
  RevealToggle& toggle() { return *vc::controller_widget_as<RevealToggle>(*c, *eye()); }

  /// Where each key of `keys` (true: Shift+Tab) puts the focus.
  std::vector<std::optional<WidgetId>> tabs(std::vector<bool> keys) {
    std::vector<std::optional<WidgetId>> out;
    for (bool back : keys) {
      vc::controller_focus_next(*c, back);
      out.push_back(c->focused);
    }
    return out;
  }

  /// The texts the field draws now, after the frame's refresh.
  std::vector<std::string> shown() {
    vc::controller_refresh_dirty(*c);
    vc::controller_ensure_layout_if_dirty(*c);
    DisplayList list;
    input().render(list, vc::controller_widget_bounds(*c, field)->local(), kFormWindow);
    std::vector<std::string> out;
    collect_drawn_texts(list, out);
    return out;
  }
  /// Whether the eye draws anything: its focus ring.
  bool eye_draws() {
    const auto bounds = vc::controller_widget_bounds(*c, *eye());
    DisplayList list;
    toggle().render(list, bounds->local(), kFormWindow);
    return !list.draws_nothing();
  }
};

std::optional<WidgetId> stop(WidgetId w) { return w; }

// Tab goes from the password field to its eye and on to the next control,
// Shift+Tab back the same way; the eye, focused, draws its ring.
TEST(RevealToggle, TabAndShiftTabReachTheEyeBetweenTheFieldAndTheNextControl) {
  EyeForm f;
  ASSERT_TRUE(f.eye());
  const WidgetId eye = *f.eye();
  EXPECT_EQ(f.tabs({false, false, false}), (std::vector{stop(f.field), stop(eye), stop(f.below)}));
  EXPECT_FALSE(f.eye_draws()) << "a ring on an eye without the focus";
  EXPECT_EQ(f.tabs({true}), (std::vector{stop(eye)}));
  EXPECT_TRUE(f.toggle().focused());
  EXPECT_TRUE(f.eye_draws()) << "no focus ring on the focused eye";
  EXPECT_FALSE(f.input().focused) << "the field still shows the caret";
  EXPECT_EQ(f.tabs({true}), (std::vector{stop(f.field)}));
  EXPECT_FALSE(f.toggle().focused());
}

// Space or Enter on the eye shows the password in the clear and hides it
// again, as a click on the icon does, and the eye reads as a pressed toggle
// while the text shows.
TEST(RevealToggle, SpaceAndEnterOnTheEyeShowAndHideThePassword) {
  EyeForm f;
  ASSERT_TRUE(f.eye());
  int icon_taps = 0;
  f.input().on_icon_tap = [&] { ++icon_taps; };
  ASSERT_TRUE(vc::controller_focus_widget(*f.c, *f.eye()));
  EXPECT_EQ(f.shown(), std::vector<std::string>{"******"});
  for (const KeyAction key : {KeyAction::Space, KeyAction::Enter}) {
    SCOPED_TRACE(key == KeyAction::Space ? "Space" : "Enter");
    ASSERT_TRUE(vc::controller_key_action(*f.c, key));
    EXPECT_EQ(f.shown(), std::vector<std::string>{"s3cret"});
    EXPECT_EQ(f.input().accessible().text, "s3cret");
    EXPECT_TRUE(f.toggle().accessible().pressed);
    EXPECT_TRUE(f.toggle().accessible().checked);
    ASSERT_TRUE(vc::controller_key_action(*f.c, key));
    EXPECT_EQ(f.shown(), std::vector<std::string>{"******"});
    EXPECT_FALSE(f.toggle().accessible().pressed);
  }
  EXPECT_EQ(icon_taps, 4);
  EXPECT_EQ(f.c->focused, f.eye()) << "the keys left the eye";
  EXPECT_EQ(f.input().text, "s3cret") << "Space typed into the field";
}

// A tap on the eye (a screen reader's click) does what a click does.
TEST(RevealToggle, ATapOnTheEyeTogglesTheText) {
  EyeForm f;
  ASSERT_TRUE(f.eye());
  const auto at = vc::controller_widget_bounds(*f.c, *f.eye());
  ASSERT_TRUE(vc::controller_tap_widget(*f.c, *f.eye(), {at->x, at->y}));
  EXPECT_EQ(f.shown(), std::vector<std::string>{"s3cret"});
}

// The eye is a child of the field, read as a toggle button by its name.
TEST(RevealToggle, TheEyeIsANamedToggleButtonInsideTheField) {
  EyeForm f;
  ASSERT_TRUE(f.eye());
  const AccessibleNode node = f.toggle().accessible();
  EXPECT_EQ(node.role, AccessibleRole::ToggleButton);
  EXPECT_EQ(node.name, "Show password");
  EXPECT_TRUE(node.checkable);
  EXPECT_FALSE(node.pressed);
  EXPECT_EQ(vc::controller_entry(*f.c, *f.eye())->parent, f.field);
  const auto eye = vc::controller_widget_bounds(*f.c, *f.eye());
  const auto field = vc::controller_widget_bounds(*f.c, f.field);
  EXPECT_GT(eye->min_x(), field->min_x() + field->width / 2) << "the eye lies at the trailing end";
  EXPECT_LE(eye->max_x(), field->max_x());
}

// Without an interactive icon, or with the field hidden, there is no stop
// and nothing to read: Tab goes from the field (or past it) to the next.
TEST(RevealToggle, NoEyeStopWithoutAnInteractiveIconOrWhileTheFieldIsHidden) {
  struct Case {
    const char* what;
    bool obscured, interactive, hidden;
  };
  for (const Case& k : {Case{"a plain field", false, true, false}, Case{"an inert icon", true, false, false},
                        Case{"the field hidden", true, true, true}}) {
    SCOPED_TRACE(k.what);
    EyeForm f(k.obscured, k.interactive);
    if (k.hidden) {
      vc::controller_set_visible(*f.c, f.field, false);
      vc::controller_ensure_layout(*f.c);
    }
    if (f.eye()) {
      EXPECT_FALSE(f.toggle().is_focusable() && vc::controller_in_view(*f.c, *f.eye()));
      if (!k.hidden) EXPECT_EQ(f.toggle().accessible().role, AccessibleRole::None);
    }
    // Hidden, the field is no stop either: the button is the only one left.
    const auto first = k.hidden ? stop(f.below) : stop(f.field);
    EXPECT_EQ(f.tabs({false, false}), (std::vector{first, stop(f.below)}));
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
