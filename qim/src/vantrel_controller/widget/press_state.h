#pragma once
// The hovered and pressed flags of an interactive leaf widget, driven the same
// way everywhere: a press inside sets both; a move while pressed makes both
// follow the pointer; a hover move updates hovered; a release keeps hovered
// when inside and clears pressed; leaving clears both. Each step reports
// whether the widget must repaint.

namespace qim::vantrel_widgets {

struct PressState {
  bool hovered = false, pressed = false;

  /// True (handled) for a press inside.
  bool down(bool inside);
  bool moved(bool inside);
  bool hover(bool inside);
  /// Clears hovered; reports whether it was set.
  bool cancel();
  void up(bool inside);
  bool leave();
};

}  // namespace qim::vantrel_widgets
