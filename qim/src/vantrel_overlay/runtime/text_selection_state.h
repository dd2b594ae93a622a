#pragma once
// The one active text selection of a window and the id of its menu entry, so
// that the selection ends and its menu closes when focus moves away, the
// selection disappears, another one starts or the menu itself is closed.

#include <cstdint>
#include <mutex>
#include <vector>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_overlay::runtime {

enum class SelectionPhase : std::uint8_t { None = 0, Active = 1, MenuShown = 2 };

struct TextSelectionState {
  SelectionPhase phase = SelectionPhase::None;
  vantrel_widgets::WidgetId widget = 0;
  std::uint64_t serial = 0;
  std::uint64_t menu_id = 0;
  std::vector<std::uint64_t> pending_close;  // menus to close at the next step, no duplicates
  std::uint64_t next_serial = 1;             // saturates instead of wrapping
};

struct TextSelectionCell {
  std::mutex mutex;
  TextSelectionState state;
};

}  // namespace qim::vantrel_overlay::runtime
