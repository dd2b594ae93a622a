#pragma once
// Keyboard navigation inside one overlay entry: Tab and the arrows move among
// the entry's focusable widgets and wrap, Home and End jump, Enter taps the
// current item or the entry's default action.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_overlay::runtime {

/// Answers the widgets to put first in a dialog's navigation order.
using FocusOrderProvider = std::function<std::vector<WidgetId>(VantrelController&)>;
/// Handed to a dialog's body, which may install a provider later (UI thread only).
using FocusOrderCell = std::shared_ptr<std::optional<FocusOrderProvider>>;

struct FocusTrap {
  std::optional<std::size_t> current;
  std::optional<WidgetId> default_action;  // Enter's target with nothing current or in a text field
  std::vector<WidgetId> items;             // navigation order
  std::vector<WidgetId> scopes;            // their focusable descendants follow the provider's list
  /// Dialogs whose body names no stops of its own: the body, whose focusable
  /// descendants lead the order in tree order, so Tab walks the fields first.
  std::optional<WidgetId> body;
  FocusOrderCell order_provider = std::make_shared<std::optional<FocusOrderProvider>>();
};

/// The navigation rules; true when the key was used.
bool focus_trap_handle_key(FocusTrap& trap, VantrelController& controller, OverlayKey key);

/// Every key goes to the trap.
EntryKeyHandler menu_key_handler(FocusTrap trap);
/// Left and right pass to the entries below; the rest go to the trap.
EntryKeyHandler custom_entry_key_handler(FocusTrap trap);
/// With a provider installed (or a body to walk), rebuilds the order from it
/// and the scopes and re-syncs `current` with the controller's focus before
/// every key.
EntryKeyHandler dialog_key_handler(FocusTrap trap);

/// Offers a key to the open entries' handlers, topmost first, with no lock held
/// during a call; true when one consumed it.
bool overlay_route_input(const OverlayHandle& handle, VantrelController& controller, OverlayKey key);

}  // namespace qim::vantrel_overlay::runtime
