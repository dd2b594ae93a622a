/*
 * Keeps one selection per handle, guarded by its own mutex, and turns the selection's end into the
 * closing of its menu. A start hands out a serial, which later calls must present with the widget;
 * a stale pair matches nothing. Ended selections leave their menu in pending_close for the overlay
 * step to collect, while text_selection_end() also queues the close directly. The selection mutex
 * is released before the runtime is called or locked.
 */
#include "vantrel_overlay/runtime/text_selection.h"

#include <algorithm>
#include <limits>

#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_overlay::runtime {
namespace {

// Call with the selection mutex held. The phase is tested because an ended selection leaves its
// widget and serial in the state, and would otherwise still match.
bool matches(const TextSelectionState& s, WidgetId widget, std::uint64_t serial) {
  return s.phase != SelectionPhase::None && s.widget == widget && s.serial == serial;
}

}  // namespace

std::uint64_t text_selection_start(const OverlayHandle& handle, WidgetId widget) {
  SelectionPhase previous;
  OverlayId previous_menu;
  std::uint64_t serial;
  {
    std::lock_guard lock(handle.selection->mutex);
    TextSelectionState& s = handle.selection->state;
    previous = s.phase;
    previous_menu = s.menu_id;
    s.phase = SelectionPhase::Active;
    s.widget = widget;
    s.serial = serial = s.next_serial;
    // Serials start at 1, so the first call answers 1 and leaves 2.
    if (s.next_serial < std::numeric_limits<std::uint64_t>::max()) ++s.next_serial;
  }
  // Done after the lock is released: text_selection_forget() takes the same non-recursive mutex,
  // so a close that reached it from here would deadlock.
  if (previous == SelectionPhase::MenuShown) overlay_close(handle, previous_menu);
  return serial;
}

bool text_selection_attach_menu(const OverlayHandle& handle, WidgetId widget, std::uint64_t serial, OverlayId menu) {
  std::lock_guard lock(handle.selection->mutex);
  TextSelectionState& s = handle.selection->state;
  if (!matches(s, widget, serial)) return false;
  s.phase = SelectionPhase::MenuShown;
  s.menu_id = menu;
  return true;
}

std::pair<SelectionPhase, OverlayId> text_selection_take(const OverlayHandle& handle, WidgetId widget,
                                                         std::uint64_t serial) {
  std::lock_guard lock(handle.selection->mutex);
  TextSelectionState& s = handle.selection->state;
  if (!matches(s, widget, serial)) return {SelectionPhase::None, 0};
  const SelectionPhase previous = s.phase;
  s.phase = SelectionPhase::None;
  // The id goes in once, even if it is already waiting from an earlier selection.
  if (previous == SelectionPhase::MenuShown &&
      std::find(s.pending_close.begin(), s.pending_close.end(), s.menu_id) == s.pending_close.end()) {
    s.pending_close.push_back(s.menu_id);
  }
  // The id counts only with phase MenuShown; for an Active selection it may belong to an earlier
  // menu.
  return {previous, s.menu_id};
}

void text_selection_end(const OverlayHandle& handle, WidgetId widget, std::uint64_t serial) {
  const auto [previous, menu] = text_selection_take(handle, widget, serial);
  if (previous == SelectionPhase::MenuShown) {
    RuntimeLock lock(*handle.runtime);
    handle.runtime->commands.push_back(OverlayCommand{.kind = CommandKind::Close, .id = menu});
  }
  overlay_request_frame(handle);
}

bool text_selection_is_active(const OverlayHandle& handle, WidgetId widget, std::uint64_t serial) {
  std::lock_guard lock(handle.selection->mutex);
  return matches(handle.selection->state, widget, serial);
}

void text_selection_forget(const OverlayHandle& handle, OverlayId id) {
  std::lock_guard lock(handle.selection->mutex);
  TextSelectionState& s = handle.selection->state;
  std::erase(s.pending_close, id);
  // Only the current menu ends the selection. If menu 5 closes after a new selection has shown
  // menu 7, the new one goes on.
  if (s.phase == SelectionPhase::MenuShown && s.menu_id == id) s.phase = SelectionPhase::None;
}

void text_selection_check(const OverlayHandle& handle, VantrelController& c) {
  TextSelectionState s;
  {
    std::lock_guard lock(handle.selection->mutex);
    s = handle.selection->state;
  }
  if (s.phase == SelectionPhase::None) return;
  const bool kept = c.focused && *c.focused == s.widget &&
                    vantrel_controller::controller_text_selection_info(c, s.widget).has_value();
  // The controller was asked without the lock, so the selection may have changed meanwhile.
  // Passing the copied widget and serial makes the call do nothing to a newer one.
  if (!kept) text_selection_take(handle, s.widget, s.serial);
}

std::vector<OverlayId> text_selection_take_pending(const OverlayHandle& handle) {
  std::lock_guard lock(handle.selection->mutex);
  // Copying and emptying happen under one lock, so an id added later waits for the next call.
  return std::exchange(handle.selection->state.pending_close, {});
}

}  // namespace qim::vantrel_overlay::runtime
