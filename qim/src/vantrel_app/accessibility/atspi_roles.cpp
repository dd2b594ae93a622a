/*
 * Turns a widget's role into the number AT-SPI uses for it, and such a number into its readable
 * name. The two lookups chain: PushButton gives 43 in the first, and 43 gives "push button" in the
 * second. They share no table, so a role added to the first switch also needs its number in the
 * second, or its name comes back as "unknown".
 */
#include "vantrel_app/accessibility/atspi_roles.h"

namespace qim::vantrel_app::accessibility {

using vantrel_widgets::AccessibleRole;

std::uint32_t atspi_role(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::None: return 20;  // filler
    case AccessibleRole::PushButton: return 43;
    case AccessibleRole::ToggleButton: return 62;
    case AccessibleRole::CheckBox: return 7;
    case AccessibleRole::RadioButton: return 44;
    case AccessibleRole::ComboBox: return 11;
    case AccessibleRole::Text: return 61;
    case AccessibleRole::PasswordText: return 40;
    case AccessibleRole::List: return 31;
    case AccessibleRole::ListItem: return 32;
    case AccessibleRole::Table: return 55;
    case AccessibleRole::TableCell: return 56;
    case AccessibleRole::PageTabList: return 38;
    case AccessibleRole::PageTab: return 37;
    case AccessibleRole::Dialog: return 16;
    case AccessibleRole::Alert: return 2;
    case AccessibleRole::Menu: return 33;
    case AccessibleRole::MenuItem: return 35;
    case AccessibleRole::ScrollPane: return 49;
    case AccessibleRole::Image: return 27;
    case AccessibleRole::Label: return 29;
    case AccessibleRole::Slider: return 51;
    case AccessibleRole::SpinButton: return 52;
  }
  // Reached when the value matches no enumerator above. Leaving out a default label lets compilers
  // that check enum switches point at a role missing here.
  return 20;
}

// The view refers to a string literal, so it stays valid for the life of the program and the
// caller owns nothing.
std::string_view atspi_role_name(std::uint32_t role) {
  switch (role) {
    case 2: return "alert";
    case 7: return "check box";
    case 11: return "combo box";
    case 16: return "dialog";
    case 20: return "filler";
    // No role above maps to 23 or 75; they are kRoleFrame and kRoleApplication, named here for
    // callers that pass those constants.
    case 23: return "frame";
    case 27: return "image";
    case 29: return "label";
    case 31: return "list";
    case 32: return "list item";
    case 33: return "menu";
    case 35: return "menu item";
    case 37: return "page tab";
    case 38: return "page tab list";
    case 40: return "password text";
    case 43: return "push button";
    case 44: return "radio button";
    case 49: return "scroll pane";
    case 51: return "slider";
    case 52: return "spin button";
    case 55: return "table";
    case 56: return "table cell";
    case 61: return "text";
    case 62: return "toggle button";
    case 75: return "application";
  }
  return "unknown";
}

}  // namespace qim::vantrel_app::accessibility
