#pragma once
// What a widget tells assistive technology about itself: the kind of control
// it is, the name a screen reader speaks, and the states only the widget
// knows. Focus, showing and position come from the controller. A widget with
// no role is left out of the accessible tree and its children are lifted to
// its nearest ancestor that has one, so layout-only boxes add no levels.

#include <cstdint>
#include <optional>
#include <string>

#include "vantrel_controller/display_list/rect.h"

namespace qim::vantrel_widgets {

enum class AccessibleRole : std::uint8_t {
  None = 0,
  PushButton,
  ToggleButton,
  CheckBox,
  RadioButton,
  ComboBox,
  Text,
  PasswordText,
  List,
  ListItem,
  Table,
  TableCell,
  PageTabList,
  PageTab,
  Dialog,
  Alert,
  Menu,
  MenuItem,
  ScrollPane,
  Image,
  Label,
  Slider,
  SpinButton,
};

struct AccessibleValue {
  double current = 0, minimum = 0, maximum = 0, step = 1;
};

struct AccessibleNode {
  AccessibleRole role = AccessibleRole::None;
  /// In the user's language: the control's label, or the hint of an icon-only control.
  std::string name;
  /// Set where a hint adds to the name.
  std::string description;
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  bool pressed = false;
  bool selected = false;
  bool editable = false;
  bool multi_line = false;
  bool modal = false;
  /// Text controls only: the text as shown (a password masked), and the caret
  /// and the selection's other end as byte offsets into it.
  std::optional<std::string> text;
  std::uint64_t caret = 0;
  std::uint64_t anchor = 0;
  /// Sliders and steppers only: where the control stands in its range.
  std::optional<AccessibleValue> value;
  /// Widgets that draw their own cells (a month grid): what identifies the
  /// selected cell, so a change of selection is seen without naming a cell.
  std::optional<std::int64_t> selected_cell_key;
};

/// One cell a widget draws itself, read by assistive technology as a child of it.
struct AccessibleCell {
  /// A day of a table, or a tab of a tab strip.
  AccessibleRole role = AccessibleRole::TableCell;
  /// In the user's language.
  std::string name;
  /// In the widget's local coordinates (centred on the widget).
  Rect bounds;
  std::uint32_t row = 0, column = 0;
  bool selected = false;
  bool enabled = true;
  /// The key the widget's `selected_cell_key` takes while this cell is selected.
  std::int64_t key = 0;
};

}  // namespace qim::vantrel_widgets
