/*
 * Checks that day_nav_button overwrites a used button completely and finds its icon by name, and
 * that set_text_if_changed leaves an equal text untouched.
 */
#include <gtest/gtest.h>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelCalendar/nav_buttons/nav_buttons.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using vantrel_button::VantrelButton;

TEST(DayNavButton, IconOnlyButtonWithTheCatalogArrow) {
  // The lookup goes to the registered catalog, so this has to come before the first button is
  // built.
  ASSERT_TRUE(vantrel_icon::icon_catalog_register(vantrel_icon::builtin_icon_catalog()).has_value());
  struct Case {
    const char* label;
    const char* icon_name;
    const char* want_icon;  // null: no icon
  };
  // The second name differs from the catalog's in letter case and is still found; the third is not
  // in the catalog and leaves the button without an icon.
  const Case cases[] = {
      {"Previous day", "deltadown", "deltadown"},
      {"Next week", "DeltaRight", "deltaright"},
      {"Next day", "deltaup", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon_name);
    VantrelButton button("stale");
    // Set to show that it is lost: a handler has to be attached after day_nav_button, not before.
    button.on_tap = [](const Rect&) {};
    day_nav_button(button, c.label, c.icon_name);
    EXPECT_EQ(button.label, c.label);
    EXPECT_TRUE(button.icon_only);
    EXPECT_EQ(button.icon_size, (std::array<float, 2>{24.0f, 24.0f}));
    EXPECT_FALSE(button.on_tap) << "the button is filled afresh";
    if (c.want_icon) {
      ASSERT_NE(button.icon, nullptr);
      EXPECT_EQ(button.icon->name(), c.want_icon);
    } else {
      EXPECT_EQ(button.icon, nullptr);
    }
  }
}

TEST(SetTextIfChanged, KeepsAnUnchangedTextAndItsAllocation) {
  // Long enough to exceed the inline buffer of the common standard libraries, so there is an
  // allocation whose address can be compared.
  std::string stored(64, 'a');
  const char* before = stored.data();
  set_text_if_changed(stored, std::string(64, 'a'));
  EXPECT_EQ(stored.data(), before);
  set_text_if_changed(stored, "Next week");
  EXPECT_EQ(stored, "Next week");
  set_text_if_changed(stored, "");
  EXPECT_EQ(stored, "");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
