/*
 * Decides what a key does while overlays are open. overlay_route_input offers the key to the
 * entries' handlers, and each handler made here owns a FocusTrap that it keeps between keys. The
 * handler first matches `current` with the controller's focus, which can change without a key, and
 * then focus_trap_handle_key applies the rules. An answer of true means the key was used; false
 * lets the next entry below have it. `current` is an index into `items`, so code that replaces the
 * list must reset it.
 */
#include "vantrel_overlay/runtime/focus_trap.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_overlay::runtime {
namespace {

namespace vc = vantrel_controller;

// `index` must lie within `items`. The old stop gives up the focus first, and the answer is true
// whatever the controller makes of the new one.
bool focus_item(FocusTrap& trap, VantrelController& c, std::size_t index) {
  if (trap.current && *trap.current < trap.items.size()) vc::controller_set_focused(c, trap.items[*trap.current], false);
  trap.current = index;
  vc::controller_focus_widget(c, trap.items[index]);
  return true;
}

// Taps the widget at its centre, so its own tap handling runs. Layout comes first because the
// bounds depend on it; a widget that is gone or has no bounds gives false.
bool activate(VantrelController& c, WidgetId widget) {
  if (!vc::controller_entry(c, widget)) return false;
  vc::controller_ensure_layout(c);
  const auto bounds = vc::controller_widget_bounds(c, widget);
  if (!bounds) return false;
  return vc::controller_tap_widget(c, widget, {bounds->x, bounds->y});
}

bool focused_is_text_field(VantrelController& c) {
  const vantrel_widgets::VantrelWidget* w = c.focused ? vc::controller_widget(c, *c.focused) : nullptr;
  return w && w->text_edit_state().has_value();
}

bool activate_current(FocusTrap& trap, VantrelController& c) {
  if (!trap.current || *trap.current >= trap.items.size()) return false;
  return activate(c, trap.items[*trap.current]);
}

// Unlike step_to, this starts from the controller's focus instead of `current` and does not wrap:
// after the last focusable stop it answers false.
bool advance(FocusTrap& trap, VantrelController& c) {
  if (!c.focused) return false;
  const auto at = std::find(trap.items.begin(), trap.items.end(), *c.focused);
  if (at == trap.items.end()) return false;
  for (auto it = std::next(at); it != trap.items.end(); ++it) {
    const vantrel_widgets::VantrelWidget* w = vc::controller_widget(c, *it);
    if (w && w->is_focusable()) return focus_item(trap, c, static_cast<std::size_t>(it - trap.items.begin()));
  }
  return false;
}

// A stop a switch has hidden (the calendar behind "Forever", the time
// wheels of an all-day pick) is passed over: a key that lands on what is
// not on screen leaves the user nowhere.
bool reachable(const VantrelController& c, WidgetId id) {
  return vc::controller_entry(c, id) && vc::controller_in_view(c, id);
}

// The next stop from `from` one way round, wrapping; `from` itself last.
bool step_to(FocusTrap& trap, VantrelController& c, std::size_t from, bool forward) {
  const std::size_t n = trap.items.size();
  vc::controller_ensure_layout_if_dirty(c);
  for (std::size_t k = 1; k <= n; ++k) {
    // Going back, n is added before subtracting so that the unsigned index cannot drop below zero.
    // With n = 3 and from = 0 the stops tried are 2, 1, 0; forwards they are 1, 2, 0.
    const std::size_t i = forward ? (from + k) % n : (from + n - k % n) % n;
    if (reachable(c, trap.items[i])) return focus_item(trap, c, i);
  }
  return false;
}

// A click, or the entry itself at opening, may have put the focus on one of
// the stops since the last key: Tab goes on from there, not from the stop
// the keys last reached.
void follow_focus(FocusTrap& trap, const VantrelController& c) {
  if (!c.focused) return;
  const auto at = std::find(trap.items.begin(), trap.items.end(), *c.focused);
  if (at != trap.items.end()) trap.current = static_cast<std::size_t>(at - trap.items.begin());
}

}  // namespace

bool focus_trap_handle_key(FocusTrap& trap, VantrelController& c, OverlayKey key) {
  if (trap.items.empty()) return false;
  const std::size_t n = trap.items.size();
  if (key == OverlayKey::Advance) return advance(trap, c);
  if (key == OverlayKey::ActivateDefault) return trap.default_action && activate(c, *trap.default_action);
  if (key == OverlayKey::Activate) {
    // With nothing focused the default action wins over a remembered `current`, which is tapped
    // only when there is no default.
    if (!c.focused) {
      if (trap.default_action) return activate(c, *trap.default_action);
      return activate_current(trap, c);
    }
    if (trap.default_action && focused_is_text_field(c)) return activate(c, *trap.default_action);
    return activate_current(trap, c);
  }
  if (!trap.current || *trap.current >= n) {
    // With no stop to go on from, the start is chosen so that the first step lands on the wanted
    // end: index 0 for forward keys, n - 1 for the others.
    const bool forward = key == OverlayKey::Next || key == OverlayKey::Right || key == OverlayKey::First;
    return step_to(trap, c, forward ? n - 1 : 0, forward);
  }
  const std::size_t i = *trap.current;
  switch (key) {
    case OverlayKey::Previous:
    case OverlayKey::Left: return step_to(trap, c, i, false);
    case OverlayKey::Next:
    case OverlayKey::Right: return step_to(trap, c, i, true);
    // Stepping on from n - 1 wraps to 0, so First finds the first reachable stop even when index 0
    // is hidden; Last mirrors this.
    case OverlayKey::First: return step_to(trap, c, n - 1, true);
    case OverlayKey::Last: return step_to(trap, c, 0, false);
    case OverlayKey::Advance:
    case OverlayKey::Activate:
    case OverlayKey::ActivateDefault: return false;
  }
  return false;
}

EntryKeyHandler menu_key_handler(FocusTrap trap) {
  return [trap = std::move(trap)](VantrelController& c, OverlayKey key) mutable {
    follow_focus(trap, c);
    return focus_trap_handle_key(trap, c, key);
  };
}

EntryKeyHandler custom_entry_key_handler(FocusTrap trap) {
  return [trap = std::move(trap)](VantrelController& c, OverlayKey key) mutable {
    if (key == OverlayKey::Left || key == OverlayKey::Right) return false;
    follow_focus(trap, c);
    return focus_trap_handle_key(trap, c, key);
  };
}

EntryKeyHandler dialog_key_handler(FocusTrap trap) {
  return [trap = std::move(trap)](VantrelController& c, OverlayKey key) mutable {
    const bool provided = trap.order_provider && trap.order_provider->has_value();
    if (provided || trap.body) {
      std::vector<WidgetId> order;
      if (provided) {
        order = (**trap.order_provider)(c);
      } else {
        // Fields come and go as the body rebuilds, so the walk is redone per key.
        vc::controller_ensure_layout_if_dirty(c);
        vc::controller_collect_focusable(c, *trap.body, order);
      }
      for (WidgetId scope : trap.scopes) vc::controller_collect_focusable(c, scope, order);
      trap.items.clear();
      // A widget listed twice keeps its first place: 5, 7 from the provider and 7, 9 from a scope
      // give 5, 7, 9.
      for (WidgetId id : order)
        if (std::find(trap.items.begin(), trap.items.end(), id) == trap.items.end()) trap.items.push_back(id);
      // The old index may name a different widget in the new list; follow_focus sets it again if
      // the focused widget is still a stop.
      trap.current.reset();
    }
    follow_focus(trap, c);
    return focus_trap_handle_key(trap, c, key);
  };
}

bool overlay_route_input(const OverlayHandle& handle, VantrelController& c, OverlayKey key) {
  // Ids and not pointers, since the entries may change while a handler runs without the lock.
  std::vector<OverlayId> ids;
  {
    // Entries beneath a modal one hear nothing of the keys it leaves alone.
    RuntimeLock lock(*handle.runtime);
    for (auto it = handle.runtime->entries.rbegin(); it != handle.runtime->entries.rend(); ++it) {
      // The modal entry is itself still asked: with A, modal B and C from the bottom up, the order
      // is C, B.
      ids.push_back(it->id);
      if (it->spec.modal) break;
    }
  }
  const auto find = [&](OverlayId id) {
    auto& entries = handle.runtime->entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const OverlayEntry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
  };
  for (OverlayId id : ids) {
    EntryKeyHandler handler;
    {
      RuntimeLock lock(*handle.runtime);
      OverlayEntry* e = find(id);
      if (!e || !e->key_handler) continue;
      // Moved out for the call, so the handler stays alive even if its entry goes away meanwhile.
      // A key routed from inside the call finds no handler here and skips this entry.
      handler = std::exchange(e->key_handler, nullptr);
    }
    const bool consumed = handler(c, key);
    {
      RuntimeLock lock(*handle.runtime);
      // The same handler goes back with the trap state it has changed; if the entry is gone, it is
      // dropped.
      if (OverlayEntry* e = find(id)) e->key_handler = std::move(handler);
    }
    if (consumed) return true;
  }
  return false;
}

}  // namespace qim::vantrel_overlay::runtime
