#include "vantrel_controller/focus.h"

#include <algorithm>
#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/input_floor.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scrolling.h"

namespace qim::vantrel_controller {
namespace {

// Input proves that the window has the focus.
void claim_window_focus(VantrelController& c) {
  if (!c.window_focused) controller_set_window_focused(c, true);
}

WidgetId root_of(const VantrelController& c, WidgetId id) {
  for (const MountedWidget* e = controller_entry(c, id); e && e->parent; e = controller_entry(c, *e->parent)) id = *e->parent;
  return id;
}

// A focus gone with the dialog or drawer it was in returns to the control
// that opened it, when that is still shown and takes input.
void return_focus(VantrelController& c) {
  if (c.focused && controller_widget(c, *c.focused) && controller_in_view(c, *c.focused)) return;
  while (!c.focus_openers.empty()) {
    const WidgetId opener = c.focus_openers.back();
    const MountedWidget* e = controller_entry(c, opener);
    if (!e || !e->widget->is_focusable() || !controller_in_view(c, opener)) {
      c.focus_openers.pop_back();
      continue;
    }
    // Still beneath a closing dialog's scrim: it takes the focus once that is gone.
    if (!controller_above_input_floor(c, opener)) return;
    c.focus_openers.pop_back();
    c.focused.reset();
    controller_focus_widget(c, opener);
    return;
  }
}

// The focused widget that may take keys: one beneath a modal overlay keeps
// its focus for when the overlay closes, but hears nothing meanwhile. One
// no longer shown (a closed drawer's entry, a page left for another, a tab's
// page once another tab is chosen) loses the focus: a key must never act on
// a control the user cannot see.
VantrelWidget* focused_widget(VantrelController& c) {
  return_focus(c);
  if (!c.focused) return nullptr;
  VantrelWidget* w = controller_widget(c, *c.focused);
  if (!w) c.focused.reset();  // a removed widget cannot keep the focus
  if (w && !controller_in_view(c, *c.focused)) {
    controller_set_focused(c, *c.focused, false);
    return nullptr;
  }
  if (w && !controller_above_input_floor(c, *c.focused)) return nullptr;
  return w;
}

// Reading order: line by line from the top of the window, each line from
// the left. A line is the run of widgets whose tops lie above the bottom of
// the line's first widget; the collection order breaks ties, so widgets
// stacked in one place keep their tree order.
void sort_reading_order(VantrelController& c, std::vector<WidgetId>& order) {
  struct Place {
    WidgetId id;
    Rect bounds;
    std::size_t tree;
  };
  std::vector<Place> places;
  places.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    places.push_back({order[i], controller_widget_bounds(c, order[i]).value_or(Rect{}), i});
  }
  // Window coordinates grow upwards: a widget's top is its largest y.
  const auto top = [](const Place& p) { return p.bounds.max_y(); };
  const auto bottom = [](const Place& p) { return p.bounds.min_y(); };
  std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) { return top(a) > top(b); });
  std::size_t line = 0;
  while (line < places.size()) {
    std::size_t end = line + 1;
    while (end < places.size() && top(places[end]) > bottom(places[line]) + kEpsilon) ++end;
    std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(line), places.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Place& a, const Place& b) {
                       if (std::fabs(a.bounds.min_x() - b.bounds.min_x()) > kEpsilon) return a.bounds.min_x() < b.bounds.min_x();
                       return a.tree < b.tree;
                     });
    line = end;
  }
  for (std::size_t i = 0; i < places.size(); ++i) order[i] = places[i].id;
}

template <typename F>
bool deliver(VantrelController& c, F&& call) {
  claim_window_focus(c);
  VantrelWidget* w = focused_widget(c);
  if (!w) return false;
  if (!call(*w)) return false;
  controller_invalidate(c, *c.focused);
  return true;
}

bool centre_tap(VantrelController& c) {
  MountedWidget* e = controller_entry(c, *c.focused);
  if (!e || !e->widget->tap(0.0f, 0.0f, e->local_rect(), c.viewport)) return false;
  controller_invalidate(c, e->id);
  return true;
}

}  // namespace

void relayout_if_asked(VantrelController& c, WidgetId id) {
  VantrelWidget* w = controller_widget(c, id);
  if (w && w->take_relayout_request()) controller_mark_dirty(c, id);
}

void controller_keep_focus_opener(VantrelController& c, WidgetId toward) {
  const std::optional<WidgetId> previous = c.focused;
  if (!previous || previous == toward || !controller_entry(c, *previous) || !controller_in_view(c, *previous) ||
      root_of(c, *previous) == root_of(c, toward)) {
    return;
  }
  // What opens over a control stands above it; a step down to a root
  // beneath (from the top bar to the page) opened nothing to come back from.
  const MountedWidget* from = controller_entry(c, root_of(c, *previous));
  const MountedWidget* to = controller_entry(c, root_of(c, toward));
  if (!from || !to || to->layout_props.z < from->layout_props.z) return;
  constexpr std::size_t kMostOpeners = 8;
  if (c.focus_openers.size() >= kMostOpeners) c.focus_openers.erase(c.focus_openers.begin());
  c.focus_openers.push_back(*previous);
}

bool controller_focus_widget(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  if (!e || !e->widget->is_focusable()) return false;
  const std::optional<WidgetId> previous = c.focused;
  controller_keep_focus_opener(c, id);
  c.focused = id;
  if (previous == id) {
    if (e->widget->set_focused(true)) {
      controller_invalidate(c, id);
      return true;
    }
    return false;
  }
  bool a = false;
  if (previous) {
    if (VantrelWidget* old = controller_widget(c, *previous)) a = old->set_focused(false);
    relayout_if_asked(c, *previous);
  }
  const bool b = controller_widget(c, id)->set_focused(true);
  relayout_if_asked(c, id);
  if (!a && !b) return false;
  if (previous) controller_invalidate(c, *previous);
  controller_invalidate(c, id);
  if (c.inset > 0.0f) controller_keep_focus_visible(c);
  return true;
}

void controller_set_focused(VantrelController& c, WidgetId id, bool focus) {
  if (focus) {
    controller_focus_widget(c, id);
    return;
  }
  if (c.focused == id) c.focused.reset();
  if (VantrelWidget* w = controller_widget(c, id)) {
    if (w->set_focused(false)) controller_invalidate(c, id);
    relayout_if_asked(c, id);
  }
}

bool controller_set_window_focused(VantrelController& c, bool focused) {
  if (c.window_focused == focused) return false;
  c.window_focused = focused;
  bool result = false;
  if (!focused) {
    result = controller_end_scroll_gesture(c, true) || result;
    result = controller_release_capture(c, true) || result;
    result = controller_clear_press(c) || result;
    result = controller_clear_hover(c) || result;
  }
  std::vector<WidgetId> ids;
  for (const auto& e : c.entries) ids.push_back(e.id);
  for (WidgetId id : ids) {
    VantrelWidget* w = controller_widget(c, id);
    if (w && w->window_focus_changed(focused)) {
      controller_invalidate(c, id);
      result = true;
    }
  }
  return result;
}

namespace {

bool of_frame(const VantrelController& c, WidgetId root) {
  return std::find(c.frame_roots.begin(), c.frame_roots.end(), root) != c.frame_roots.end();
}

// The Tab order: the stops of the roots that take input in reading order,
// the window's frame after them, each with the root it lies in.
std::vector<std::pair<WidgetId, WidgetId>> tab_order(VantrelController& c) {
  std::vector<WidgetId> order, frame;
  std::vector<std::pair<WidgetId, WidgetId>> rooted;
  for (WidgetId r : std::vector<WidgetId>(c.roots)) {
    if (!controller_above_input_floor(c, r)) continue;
    std::vector<WidgetId> own;
    controller_collect_focusable(c, r, own);
    for (WidgetId id : own) rooted.emplace_back(id, r);
    std::vector<WidgetId>& to = of_frame(c, r) ? frame : order;
    to.insert(to.end(), own.begin(), own.end());
  }
  sort_reading_order(c, order);
  sort_reading_order(c, frame);
  order.insert(order.end(), frame.begin(), frame.end());
  std::vector<std::pair<WidgetId, WidgetId>> out;
  for (WidgetId id : order) {
    // A widget that is never a pointer target (an icon shown as a button, a
    // grip that only marks where the window resizes) is no stop either.
    const MountedWidget* e = controller_entry(c, id);
    if (!e || e->layout_props.hit_mode < 2) continue;
    const auto at = std::find_if(rooted.begin(), rooted.end(), [&](const auto& p) { return p.first == id; });
    out.emplace_back(id, at->second);
  }
  return out;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.min_x() < b.max_x() - kEpsilon && b.min_x() < a.max_x() - kEpsilon && a.min_y() < b.max_y() - kEpsilon &&
         b.min_y() < a.max_y() - kEpsilon;
}

// The root laid over the focused widget (a drawer slid over the button that
// opened it): the highest one that holds stops, stands above the widget's
// own root and covers part of it.
std::optional<WidgetId> root_over(VantrelController& c, const std::vector<std::pair<WidgetId, WidgetId>>& order,
                                  WidgetId focused, WidgetId own) {
  const MountedWidget* under = controller_entry(c, own);
  const std::optional<Rect> at = controller_widget_bounds(c, focused);
  if (!under || !at) return std::nullopt;
  std::optional<WidgetId> best;
  std::int32_t best_z = under->layout_props.z;
  for (const auto& [id, root] : order) {
    const MountedWidget* r = controller_entry(c, root);
    if (root == own || of_frame(c, root) || !r || r->layout_props.z <= best_z) continue;
    const std::optional<Rect> cover = controller_widget_bounds(c, root);
    if (!cover || !overlap(*cover, *at)) continue;
    best = root;
    best_z = r->layout_props.z;
  }
  return best;
}

}  // namespace

bool controller_focus_next(VantrelController& c, bool reverse) {
  claim_window_focus(c);
  controller_ensure_layout_if_dirty(c);
  return_focus(c);
  // A widget's own stops come first, then the focus leaves it.
  if (c.focused && controller_in_view(c, *c.focused) && controller_above_input_floor(c, *c.focused)) {
    VantrelWidget* w = controller_widget(c, *c.focused);
    if (w && w->focus_step_within(reverse)) {
      controller_invalidate(c, *c.focused);
      return true;
    }
  }
  const auto order = tab_order(c);
  if (order.empty()) return false;
  const std::size_t n = order.size();
  std::size_t next;
  auto it = c.focused ? std::find_if(order.begin(), order.end(), [&](const auto& p) { return p.first == *c.focused; })
                      : order.end();
  if (it == order.end()) {
    next = reverse ? n - 1 : 0;
  } else {
    const std::size_t j = static_cast<std::size_t>(it - order.begin());
    next = reverse ? (n + j - 1) % n : (j + 1) % n;
  }
  return controller_focus_widget(c, order[next].first);
}

bool controller_focus_step(VantrelController& c, bool reverse) {
  claim_window_focus(c);
  controller_ensure_layout_if_dirty(c);
  return_focus(c);
  const auto order = tab_order(c);
  if (order.empty()) return false;
  auto it = c.focused ? std::find_if(order.begin(), order.end(), [&](const auto& p) { return p.first == *c.focused; })
                      : order.end();
  if (it == order.end()) {
    // From outside (a button beneath a drawer it opened), into the topmost
    // root that takes input: the one drawn last.
    WidgetId top = order.front().second;
    for (WidgetId r : c.roots) {
      if (!of_frame(c, r) && std::any_of(order.begin(), order.end(), [&](const auto& p) { return p.second == r; })) top = r;
    }
    for (const auto& [id, root] : order) {
      if (root == top) return controller_focus_widget(c, id);
    }
    return false;
  }
  // What was slid over the focused widget hides it: the arrow goes in
  // there, to its first stop, or its last going back.
  if (const std::optional<WidgetId> over = root_over(c, order, it->first, it->second)) {
    const auto in_over = [&](const auto& p) { return p.second == *over; };
    const auto to = reverse ? std::find_if(order.rbegin(), order.rend(), in_over)->first
                            : std::find_if(order.begin(), order.end(), in_over)->first;
    return controller_focus_widget(c, to);
  }
  const WidgetId root = it->second;
  if (reverse) {
    while (it != order.begin()) {
      --it;
      if (it->second == root) return controller_focus_widget(c, it->first);
    }
    return false;
  }
  for (++it; it != order.end(); ++it) {
    if (it->second == root) return controller_focus_widget(c, it->first);
  }
  return false;
}

namespace {

// The child of `list` that holds `id`, when `id` lies inside it.
std::optional<WidgetId> row_in(const VantrelController& c, WidgetId list, WidgetId id) {
  for (const MountedWidget* e = controller_entry(c, id); e && e->parent; e = controller_entry(c, *e->parent)) {
    if (*e->parent == list) return e->id;
  }
  return std::nullopt;
}

}  // namespace

bool controller_focus_row_step(VantrelController& c, bool reverse) {
  claim_window_focus(c);
  controller_ensure_layout_if_dirty(c);
  return_focus(c);
  if (!c.focused) return false;
  const auto order = tab_order(c);
  const auto at = std::find_if(order.begin(), order.end(), [&](const auto& p) { return p.first == *c.focused; });
  if (at == order.end()) return false;
  const std::size_t here = static_cast<std::size_t>(at - order.begin());
  for (const MountedWidget* e = controller_entry(c, *c.focused); e && e->parent; e = controller_entry(c, *e->parent)) {
    const WidgetId list = *e->parent;
    const MountedWidget* l = controller_entry(c, list);
    // A list scrolls; its rows are its children, each holding one or more stops.
    if (!l || !l->widget->scroll_metrics()) continue;
    std::vector<std::optional<WidgetId>> rows;
    for (const auto& [id, root] : order) rows.push_back(row_in(c, list, id));
    const std::optional<WidgetId> own = rows[here];
    const auto other_row = [&](std::size_t i) { return rows[i] && rows[i] != own; };
    if (!reverse) {
      for (std::size_t i = here + 1; i < order.size(); ++i) {
        if (other_row(i)) return controller_focus_widget(c, order[i].first);
      }
    } else {
      for (std::size_t i = here; i-- > 0;) {
        if (!other_row(i)) continue;
        // The row's first stop, where the pointer would pick the row.
        std::size_t first = i;
        while (first > 0 && rows[first - 1] == rows[i]) --first;
        return controller_focus_widget(c, order[first].first);
      }
    }
    // A list of one row leaves the arrow to the list around it.
    if (std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r && r != own; })) return false;
  }
  return false;
}

namespace {

bool step_page_of(VantrelController& c, WidgetId id, bool back) {
  VantrelWidget* w = controller_widget(c, id);
  if (!w || !w->step_page(back)) return false;
  controller_invalidate(c, id);
  // The strip reads out the tab now chosen; a field of the page left would
  // soon be out of view.
  if (w->is_focusable()) controller_focus_widget(c, id);
  return true;
}

FocusMark mark_of(const VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e) return {};
  const vantrel_widgets::AccessibleNode node = e->widget->accessible();
  return {node.role, node.name};
}

// The rebuilt views' controls that the old focus's marks name: the focus
// goes along them as it went in the old views, oldest first, so that each
// keeps the one before as the control to come back to (a drawer's entry,
// then its button beneath), and ends on the latest found.
void find_marked(VantrelController& c) {
  if (c.focused) c.focus_marks.clear();
  if (c.focus_marks.empty()) return;
  controller_ensure_layout_if_dirty(c);
  std::vector<WidgetId> found;
  for (auto mark = c.focus_marks.rbegin(); mark != c.focus_marks.rend(); ++mark) {
    for (const MountedWidget& e : c.entries) {
      if (e.focusable && e.widget->is_focusable() && controller_shown_chain(c, e.id) && mark_of(c, e.id) == *mark) {
        found.push_back(e.id);
        break;
      }
    }
  }
  if (found.empty()) {
    if (--c.focus_mark_tries <= 0) c.focus_marks.clear();
    return;
  }
  c.focus_marks.clear();
  for (WidgetId id : found) controller_focus_widget(c, id);
}

}  // namespace

bool controller_step_page(VantrelController& c, bool back) {
  claim_window_focus(c);
  controller_ensure_layout_if_dirty(c);
  if (focused_widget(c)) {
    for (std::optional<WidgetId> at = c.focused; at;) {
      if (step_page_of(c, *at, back)) return true;
      const MountedWidget* e = controller_entry(c, *at);
      at = e ? e->parent : std::nullopt;
    }
  }
  const std::vector<WidgetId> roots = c.roots;
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
    if (of_frame(c, *r) || !controller_above_input_floor(c, *r) || !controller_in_view(c, *r)) continue;
    std::vector<WidgetId> inside{*r};
    controller_collect_subtree(c, *r, inside);
    for (WidgetId id : inside) {
      if (controller_in_view(c, id) && step_page_of(c, id, back)) return true;
    }
  }
  return false;
}

std::vector<FocusMark> controller_focus_marks(VantrelController& c) {
  std::vector<FocusMark> out;
  const auto add = [&](WidgetId id) {
    const FocusMark mark = mark_of(c, id);
    if (mark.role != vantrel_widgets::AccessibleRole::None && !mark.name.empty()) out.push_back(mark);
  };
  if (c.focused) add(*c.focused);
  for (auto it = c.focus_openers.rbegin(); it != c.focus_openers.rend(); ++it) add(*it);
  return out;
}

void controller_restore_focus_marks(VantrelController& c, std::vector<FocusMark> marks) {
  // The views may take a few steps to be built and laid out.
  constexpr int kTries = 30;
  c.focus_marks = std::move(marks);
  c.focus_mark_tries = kTries;
}

void controller_settle_focus(VantrelController& c) {
  find_marked(c);
  return_focus(c);
  const std::optional<std::int32_t> floor = controller_effective_input_floor(c);
  const bool beneath = c.focused && controller_entry(c, *c.focused) && !controller_above_input_floor(c, *c.focused);
  const bool lost = !c.focused && c.settled_focus &&
                    !(controller_entry(c, *c.settled_focus) && controller_shown_chain(c, *c.settled_focus));
  const bool risen = floor && floor != c.settled_floor && !c.focused;
  bool settled = true;
  if (beneath || lost || risen) {
    controller_ensure_layout_if_dirty(c);
    std::optional<WidgetId> field, first;
    for (const auto& [id, root] : tab_order(c)) {
      if (of_frame(c, root)) continue;
      if (!first) first = id;
      const VantrelWidget* w = controller_widget(c, id);
      if (w && w->text_edit_state()) {
        field = id;
        break;
      }
    }
    // A control beneath goes on taking no keys until the dialog's stops are
    // built. A focus gone while a modal entry stays open went with its
    // content, replaced in place: the new content takes it as on opening.
    const bool replaced = lost && floor;
    const std::optional<WidgetId> to = field ? field : (beneath || replaced) ? first : std::nullopt;
    if (to) controller_focus_widget(c, *to);
    settled = to || !beneath;
  }
  if (settled) c.settled_floor = floor;
  c.settled_focus = c.focused;
}

bool controller_key_action(VantrelController& c, KeyAction action) {
  claim_window_focus(c);
  VantrelWidget* w = focused_widget(c);
  if (!w) return false;
  if (w->key_action(action)) {
    controller_invalidate(c, *c.focused);
    return true;
  }
  if (action == KeyAction::Enter) return centre_tap(c);
  if (action == KeyAction::Space) {
    VantrelWidget* again = focused_widget(c);
    if (again && again->text_input(" ")) {
      controller_invalidate(c, *c.focused);
      return true;
    }
    return focused_widget(c) && centre_tap(c);
  }
  return false;
}

bool controller_key_event(VantrelController& c, KeyAction action, bool pressed, bool repeat) {
  return deliver(c, [&](VantrelWidget& w) { return w.key_event(action, pressed, vantrel_widgets::KeyModifiers{.repeat = repeat}); });
}

bool controller_text_commit(VantrelController& c, std::string_view text) {
  return deliver(c, [&](VantrelWidget& w) { return w.text_input(text); });
}

bool controller_ime_preedit(VantrelController& c, std::string_view text,
                            std::optional<std::pair<std::size_t, std::size_t>> cursor) {
  return deliver(c, [&](VantrelWidget& w) { return w.ime_preedit(text, cursor); });
}

bool controller_focus_wants_keys(VantrelController& c) {
  controller_ensure_layout_if_dirty(c);
  VantrelWidget* w = focused_widget(c);
  return w && w->wants_navigation_keys();
}

void controller_reset_inset(VantrelController& c) {
  if (std::fabs(c.inset) <= kEpsilon) return;
  c.inset = 0.0f;
  std::vector<WidgetId> changed;
  for (auto& e : c.entries) {
    if (e.widget->set_inset(0.0f)) changed.push_back(e.id);
  }
  for (WidgetId id : changed) controller_mark_dirty(c, id);
}

std::optional<Rect> controller_focused_caret_rect(VantrelController& c) {
  controller_ensure_layout_if_dirty(c);
  if (!c.focused) return std::nullopt;
  MountedWidget* e = controller_entry(c, *c.focused);
  if (!e) return std::nullopt;
  const Rect b = controller_widget_bounds(c, e->id).value_or(e->arranged_rect);
  auto caret = e->widget->caret_rect(e->local_rect(), c.viewport);
  if (!caret) return std::nullopt;
  return caret->moved(b.x, b.y);
}

void controller_keep_focus_visible(VantrelController& c) {
  if (!(c.inset > 0.0f)) return;
  controller_ensure_layout_if_dirty(c);
  if (!c.focused) return;
  auto caret = controller_focused_caret_rect(c);
  if (!caret) return;
  const MountedWidget* e = controller_entry(c, *c.focused);
  if (!e || !e->parent) return;
  std::vector<WidgetId> ancestors;
  for (std::optional<WidgetId> at = e->parent; at;) {
    const MountedWidget* a = controller_entry(c, *at);
    if (!a) break;
    ancestors.push_back(*at);
    at = a->parent;
  }
  for (WidgetId a : ancestors) {
    auto bounds = controller_widget_bounds(c, a);
    VantrelWidget* w = controller_widget(c, a);
    if (!bounds || !w) continue;
    if (w->reveal_rect(*caret, *bounds, c.viewport)) controller_mark_dirty(c, a);
  }
}

}  // namespace qim::vantrel_controller
