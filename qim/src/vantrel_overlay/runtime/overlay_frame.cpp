/*
 * Runs one overlay step against the widget controller: layout is brought up to date, queued
 * commands build, replace or close entries, and the remaining ones are placed and given order keys
 * by their stack position. All of that happens under RuntimeLock, so builders and frame hooks must
 * not call functions that take the lock again. Completions run afterwards with no lock held, which
 * is why owner checks and dismissal callbacks are sent there. An entry consists of an optional
 * barrier, a root and a content host inside the root; its position in the entries vector is its
 * stacking order.
 */
#include "vantrel_overlay/runtime/overlay_frame.h"

#include <algorithm>
#include <chrono>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/input_floor.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/menu_surface.h"
#include "vantrel_overlay/runtime/text_selection.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"
#include "vantrel_widgets/vantrelDialog/vantrel_context_menu.h"
#include "vantrel_widgets/vantrelDialog/vantrel_dialog.h"
#include "vantrel_widgets/vantrelOverlayBarrier/vantrel_overlay_barrier.h"
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"

namespace qim::vantrel_overlay::runtime {
namespace {

namespace vc = vantrel_controller;
using vantrel_widgets::vantrel_overlay_barrier::VantrelOverlayBarrier;

// A clock set on the controller takes precedence; the steady clock is the fallback.
vantrel_widgets::Instant now_of(VantrelController& c) { return c.clock ? c.clock() : std::chrono::steady_clock::now(); }

std::array<float, 2> window_of(const VantrelController& c) { return logical_window_size(c.viewport); }

vc::LayoutProps props(std::int32_t z, std::uint8_t clip, std::uint8_t hit) {
  vc::LayoutProps p;
  p.z = z;
  p.clip_children = clip;
  p.hit_mode = hit;
  return p;
}
// Order keys step by 10 per stack position, leaving room for an entry's three layers: with z_base
// 100, position 2 gives barrier 120, root 121 and content 122.
vc::LayoutProps barrier_props(const OverlaySpec& s, std::size_t i) {
  return props(overlay_order_key(s, i, 0), 0, (s.modal || s.dismiss_on_barrier_tap) ? 2 : 0);
}
vc::LayoutProps root_props(const OverlaySpec& s, std::size_t i) {
  return props(overlay_order_key(s, i, 1), 1, s.root_input_mode);
}
vc::LayoutProps content_props(const OverlaySpec& s, std::size_t i) { return props(overlay_order_key(s, i, 2), 0, 1); }

// Turns each kind of anchor into a logical rectangle. A null shared rectangle, or a widget without
// bounds, yields a default rectangle instead of failing.
LogicalRect resolve_anchor(const OverlayAnchor& anchor, VantrelController& c) {
  if (const auto* r = std::get_if<LogicalRect>(&anchor)) return *r;
  if (const auto* shared = std::get_if<SharedRect>(&anchor)) return *shared ? **shared : LogicalRect{};
  if (const auto* window = std::get_if<AnchorWindowRect>(&anchor)) return from_normalised(window->rect, window_of(c));
  // Widget bounds come from layout, and commands applied earlier in this step may have dirtied it.
  vc::controller_ensure_layout_if_dirty(c);
  const auto bounds = vc::controller_widget_bounds(c, std::get<AnchorWidget>(anchor).widget);
  return bounds ? from_normalised(*bounds, window_of(c)) : LogicalRect{};
}

/// What an anchored entry leaves uncovered: the keep-clear widgets of the
/// entry below it that holds its anchor widget.
std::vector<LogicalRect> keep_clear_of(const OverlayHandle& handle, VantrelController& c, const OverlaySpec& spec,
                                       std::size_t below) {
  std::vector<LogicalRect> out;
  const auto* a = std::get_if<Anchored>(&spec.placement);
  const auto* widget = a ? std::get_if<AnchorWidget>(&a->anchor) : nullptr;
  if (!widget) return out;
  // Climbs the parent links to the top of the anchor's tree, since entries are known by their root
  // widget. If the controller has no record of the anchor widget, the climb stops there and no
  // entry will match unless that id is itself a root.
  std::optional<WidgetId> root = widget->widget;
  while (const auto* e = vc::controller_entry(c, *root)) {
    if (!e->parent) break;
    root = e->parent;
  }
  const auto& entries = handle.runtime->entries;
  // Only entries beneath this one count. An entry still being built passes the full size of the
  // stack; one already placed passes its own index.
  for (std::size_t i = 0; i < std::min(below, entries.size()); ++i) {
    if (entries[i].root != *root) continue;
    vc::controller_ensure_layout_if_dirty(c);
    for (WidgetId id : entries[i].keep_clear) {
      // A widget that is hidden, or has a hidden ancestor, needs no room kept for it.
      if (!vc::controller_shown_chain(c, id)) continue;
      if (const auto bounds = vc::controller_widget_bounds(c, id)) out.push_back(from_normalised(*bounds, window_of(c)));
    }
  }
  return out;
}

/// The root less the padding, relative to the root's centre.
Rect content_rect_of(const Rect& root, const Insets& padding, std::array<float, 2> window) {
  const LogicalRect r = from_normalised(root, window);
  // Uneven padding moves the centre by half the difference: left 30 and right 10 shift it by 10
  // and take 40 off the width. Padding larger than the root gives a zero size, never a negative
  // one.
  const LogicalRect inner{(padding.left - padding.right) / 2, (padding.top - padding.bottom) / 2,
                          std::max(r.width - padding.left - padding.right, 0.0f),
                          std::max(r.height - padding.top - padding.bottom, 0.0f)};
  return to_normalised(inner, window);
}

// For Surface and DropdownMenu, four zero radii stand for the theme's corner radius; a single
// non-zero value keeps all four as given. Other kinds use the spec's radii untouched.
std::array<float, 4> effective_radii(const OverlaySpec& spec) {
  const bool theme_default = (spec.surface_kind == SurfaceKind::Surface || spec.surface_kind == SurfaceKind::DropdownMenu) &&
                             std::all_of(spec.corner_radii.begin(), spec.corner_radii.end(), [](float r) { return r == 0.0f; });
  if (!theme_default) return spec.corner_radii;
  const float r = std::max(vantrel_theme::theme().corner_radius, 0.0f);
  return {r, r, r, r};
}

// Creates the root widget for the surface kind. It needs the root's rectangle already computed,
// because a dropdown picks its unrolling direction from it.
std::unique_ptr<vantrel_widgets::VantrelWidget> make_root(const OverlaySpec& spec, const Rect& root_rect,
                                                          VantrelController& c) {
  using namespace vantrel_widgets;
  const std::array<float, 4> radii = effective_radii(spec);
  switch (spec.surface_kind) {
    case SurfaceKind::Container: return std::make_unique<vantrel_container::VantrelContainer>();
    case SurfaceKind::Surface: {
      auto s = std::make_unique<vantrel_surface::VantrelSurface>(spec.decoration);
      s->style.decoration.corner_radii = radii;
      return s;
    }
    case SurfaceKind::Dialog: return std::make_unique<vantrel_dialog::VantrelDialog>(spec.decoration, radii);
    case SurfaceKind::ContextMenu: {
      auto menu = std::make_unique<vantrel_context_menu::VantrelContextMenu>(spec.decoration, radii);
      menu->accessible_name = spec.accessible_name;
      return menu;
    }
    case SurfaceKind::DropdownMenu: {
      // Unanchored menus unroll downward. An anchored one does so when its y is not less than the
      // anchor's, logical y growing downward; one placed above its anchor grows from the bottom
      // edge.
      bool down = true;
      if (const auto* a = std::get_if<Anchored>(&spec.placement)) {
        const LogicalRect anchor = resolve_anchor(a->anchor, c);
        down = from_normalised(root_rect, window_of(c)).y >= anchor.y;
      }
      auto menu = std::make_unique<menu_surface::DropdownMenuSurface>(spec.decoration, radii, down, now_of(c));
      menu->accessible_name = spec.accessible_name;
      return menu;
    }
  }
  // Reached only if surface_kind holds a value outside the cases above.
  return std::make_unique<vantrel_container::VantrelContainer>();
}

// A barrier tap: closes the entry, or first asks its owner when it has a say.
std::function<void()> close_action(const OverlayHandle& handle, OverlayId id, const DismissCheck& check) {
  // The lambda holds its own copy of the handle, so the shared runtime state outlives the caller's
  // handle. overlay_close only queues a command, so the entry stays until a later step applies it.
  return [handle, id, check] {
    OverlayHandle own = handle;
    if (!check || check(own)) overlay_close(handle, id);
  };
}

void close_and_forget(const OverlayHandle& handle, VantrelController& c, OverlayId id) {
  // Dismissal callbacks are released only if the entry was really removed; an unknown id or a
  // closed gate leaves them registered.
  if (overlay_close_entry(c, handle.runtime->entries, id)) overlay_run_dismissal(handle, id);
  text_selection_forget(handle, id);
}

// Builds the chrome first, then lets the builder fill it. The entry joins the stack only after
// that, so while it is built the stack holds just the entries below it.
void build_entry(const OverlayHandle& handle, VantrelController& c, OverlayCommand& cmd) {
  if (!cmd.spec || !cmd.builder) return;
  const EntryChrome chrome = entry_build_chrome(handle, c, cmd.id, *cmd.spec);
  OverlayHandle own = handle;
  BuiltEntry built = cmd.builder->build(own, c, chrome, *cmd.spec);
  // The spec is moved last, because both the chrome and the builder read it above.
  handle.runtime->entries.push_back(OverlayEntry{chrome.barrier, std::move(*cmd.spec), cmd.id, chrome.root,
                                                 chrome.content, std::move(built.frame_hook),
                                                 std::move(built.key_handler), built.self_placed,
                                                 std::move(built.keep_clear)});
}

// Swaps the content of an open entry while keeping its id and stack position. Its dismissal
// callbacks stay registered, because the id does not close. A missing entry or a closed gate drops
// the command.
void replace_entry(const OverlayHandle& handle, VantrelController& c, OverlayCommand& cmd) {
  auto& entries = handle.runtime->entries;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const OverlayEntry& e) { return e.id == cmd.id && e.spec.gate_open(); });
  if (it == entries.end() || !cmd.spec || !cmd.builder) return;
  const std::size_t position = static_cast<std::size_t>(it - entries.begin());
  EntryChrome chrome = entry_build_chrome(handle, c, cmd.id, *cmd.spec);
  OverlayHandle own = handle;
  BuiltEntry built = cmd.builder->build(own, c, chrome, *cmd.spec);
  OverlayEntry& old = entries[position];
  if (old.barrier) {
    // The page stays dimmed without a second fade.
    if (chrome.barrier) vc::controller_remove_subtree(c, *chrome.barrier);
    chrome.barrier = old.barrier;
    if (auto* b = vc::controller_widget_as<VantrelOverlayBarrier>(c, *old.barrier)) {
      const Rgba& s = cmd.spec->scrim_colour;
      b->colour = {s[0], s[1], s[2]};
      b->alpha = s[3];
      // The tap action is reassigned even when taps no longer dismiss; otherwise the old closure
      // would still close the entry.
      b->tap_action =
          cmd.spec->dismiss_on_barrier_tap ? close_action(handle, cmd.id, cmd.spec->dismiss_check) : nullptr;
      vc::controller_invalidate(c, *old.barrier);
    }
  }
  // Removing the root also takes the old content host, which is its child. The old id must be read
  // before the assignment below overwrites it.
  vc::controller_remove_subtree(c, old.root);
  old = OverlayEntry{chrome.barrier,           std::move(*cmd.spec),         cmd.id,
                     chrome.root,              chrome.content,               std::move(built.frame_hook),
                     std::move(built.key_handler), built.self_placed,       std::move(built.keep_clear)};
}

// Carries out one command while overlay_build_frame holds RuntimeLock. Work that must reach the
// queue again goes through overlay_post_completion, which does not take that lock.
void apply(const OverlayHandle& handle, VantrelController& c, OverlayCommand& cmd) {
  auto& entries = handle.runtime->entries;
  switch (cmd.kind) {
    case CommandKind::OpenCustom:
    case CommandKind::OpenDialog:
    case CommandKind::OpenView:
    case CommandKind::OpenMenu: build_entry(handle, c, cmd); break;
    case CommandKind::ReplaceDialog: replace_entry(handle, c, cmd); break;
    case CommandKind::Close: close_and_forget(handle, c, cmd.id); break;
    case CommandKind::Invalidate: vc::controller_repaint(c, cmd.widget); break;
    case CommandKind::FocusedTextCommand:
      // Focus is looked up when the command is applied, not when it was queued.
      if (c.focused && cmd.text_command) vc::controller_text_command(c, *c.focused, *cmd.text_command);
      break;
    case CommandKind::TextCommand:
      if (cmd.text_command) vc::controller_text_command(c, cmd.widget, *cmd.text_command);
      break;
    case CommandKind::FocusedHandleMove:
      if (c.focused) vc::controller_move_selection_handle(c, *c.focused, cmd.argument, cmd.point);
      break;
    case CommandKind::HandleMove: vc::controller_move_selection_handle(c, cmd.widget, cmd.argument, cmd.point); break;
    case CommandKind::CloseTop:
      if (!entries.empty()) close_and_forget(handle, c, entries.back().id);
      break;
    case CommandKind::DismissTop:
      // Searches from the top for the first entry that is dismissible or has a closed gate. With a
      // dismissible A under a non-dismissible, open-gated B, B is passed over and A closes; if B's
      // gate is closed, the search ends at B and both stay.
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->spec.gate_open() || it->spec.dismissible) {
          if (it->spec.gate_open() && it->spec.dismiss_check) {
            // The owner is asked after this step, when it may open dialogs of its own.
            overlay_post_completion(handle, [check = it->spec.dismiss_check, id = it->id](OverlayHandle& own) {
              // This runs once RuntimeLock is released; inside the step, overlay_close would end
              // in RuntimeLock's fatal error.
              if (check(own)) overlay_close(own, id);
            });
            break;
          }
          close_and_forget(handle, c, it->id);  // a closed gate refuses, so nothing closes
          // The loop must stop here: closing erases from the vector and invalidates the iterator.
          break;
        }
      }
      break;
  }
}

// The whole window but the strip its own frame takes at the top.
Rect barrier_rect(const OverlayHandle& handle, std::array<float, 2> window) {
  // The window is 2 units high in normalised coordinates. With a height of 800 and a frame of 40,
  // the strip is 0.1, so the barrier is 1.9 high, centred at -0.05, and reaches from -1 to 0.9.
  // The limits avoid a division by zero and a negative height.
  const float strip = std::min(2.0f * handle.runtime->window_frame_top / std::max(window[1], 1.0f), 2.0f);
  return Rect{0, -strip / 2, 2, 2 - strip};
}

// Beneath the topmost modal entry nothing takes keys or the wheel: its barrier's order key is the floor.
void follow_input_floor(const OverlayHandle& handle, VantrelController& c) {
  const auto& entries = handle.runtime->entries;
  std::optional<std::int32_t> floor;
  // Tests before decrementing, so the unsigned index ends cleanly at zero and an empty stack skips
  // the loop.
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (entries[i].spec.modal) {
      floor = overlay_order_key(entries[i].spec, i, 0);
      break;
    }
  }
  // Without a modal entry the floor is empty, which also clears one set by an earlier step.
  vc::controller_set_input_floor(c, floor);
}

// Recomputes rectangles and order keys for the whole stack in every step, so entries follow a
// resized window, a moved anchor and the index shift left by a closed entry below them.
void place_entries(const OverlayHandle& handle, VantrelController& c) {
  const std::array<float, 2> window = window_of(c);
  auto& entries = handle.runtime->entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    OverlayEntry& e = entries[i];
    if (e.barrier) {
      vc::controller_set_rect(c, *e.barrier, barrier_rect(handle, window));
      vc::controller_set_layout_props(c, *e.barrier, barrier_props(e.spec, i));
    }
    const Rect root = overlay_placement_rect(e.spec, c, keep_clear_of(handle, c, e.spec, i));
    // A self-placed entry keeps the rectangles it set itself, but its layout props are still
    // refreshed, since they carry the stacking order.
    if (!e.self_placed) vc::controller_set_rect(c, e.root, root);
    vc::controller_set_layout_props(c, e.root, root_props(e.spec, i));
    const Rect content = content_rect_of(root, e.spec.padding, window);
    if (!e.self_placed) vc::controller_set_rect(c, e.content, content);
    vc::controller_set_layout_props(c, e.content, content_props(e.spec, i));
    // The hook runs after this entry's rectangles and props are set. It receives the computed
    // placement even for a self-placed entry, and it runs under RuntimeLock.
    if (e.frame_hook) {
      const LogicalRect root_l = from_normalised(root, window), content_l = from_normalised(content, window);
      const EntryFrameContext ctx{root,
                                  content,
                                  e.id,
                                  e.root,
                                  e.content,
                                  {root_l.width, root_l.height},
                                  {content_l.width, content_l.height},
                                  {c.viewport.width, c.viewport.height},
                                  c.viewport.scale};
      e.frame_hook(c, ctx);
    }
  }
}

}  // namespace

Rect overlay_placement_rect(const OverlaySpec& spec, VantrelController& c, std::span<const LogicalRect> keep_clear) {
  const std::array<float, 2> window = window_of(c);
  LogicalRect anchor;
  // Placements other than Anchored leave the anchor at its default.
  if (const auto* a = std::get_if<Anchored>(&spec.placement)) anchor = resolve_anchor(a->anchor, c);
  return to_normalised(placement_rect(spec.placement, anchor, window, keep_clear), window);
}

EntryChrome entry_build_chrome(const OverlayHandle& handle, VantrelController& c, OverlayId id,
                               const OverlaySpec& spec) {
  // Inserts barrier, root and content host, in that order. Their order keys use position 0 for
  // now; place_entries assigns the real ones once the entry is in the stack.
  EntryChrome chrome;
  chrome.id = id;
  if (spec.wants_barrier()) {
    auto barrier = std::make_unique<VantrelOverlayBarrier>(spec.scrim_colour, now_of(c));
    if (spec.dismiss_on_barrier_tap) barrier->tap_action = close_action(handle, id, spec.dismiss_check);
    // Starts out covering the whole window; place_entries later trims the window frame's strip.
    chrome.barrier = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, barrier_props(spec, 0),
                                                  std::move(barrier));
  }
  // A new entry opens over every open one.
  chrome.root_rect = overlay_placement_rect(spec, c, keep_clear_of(handle, c, spec, handle.runtime->entries.size()));
  chrome.root = vc::controller_insert_widget(c, std::nullopt, chrome.root_rect, root_props(spec, 0),
                                             make_root(spec, chrome.root_rect, c));
  chrome.content_rect = content_rect_of(chrome.root_rect, spec.padding, window_of(c));
  // The content host is a child of the root, so it is removed with it. The barrier has no parent
  // and must be removed separately.
  chrome.content = vc::controller_insert_child(c, chrome.root, chrome.content_rect, content_props(spec, 0),
                                               std::make_unique<vantrel_widgets::vantrel_container::VantrelContainer>());
  return chrome;
}

bool overlay_close_entry(VantrelController& c, std::vector<OverlayEntry>& entries, OverlayId id) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const OverlayEntry& e) { return e.id == id; });
  if (it == entries.end() || !it->spec.gate_open()) return false;
  // Moved out before the erase, so the widget ids remain usable and the entry's closures are
  // destroyed only on return, after its widgets are gone.
  OverlayEntry entry = std::move(*it);
  entries.erase(it);
  vc::controller_remove_subtree(c, entry.root);
  if (entry.barrier) vc::controller_remove_subtree(c, *entry.barrier);
  return true;
}

void overlay_run_dismissal(const OverlayHandle& handle, OverlayId id) {
  std::vector<std::function<void()>> due;
  {
    // Callbacks are collected under the dismissals lock but posted after it is released, so this
    // lock is never held together with the completion queue's.
    std::lock_guard lock(handle.dismissals->mutex);
    auto& all = handle.dismissals->callbacks;
    for (auto& [owner, callback] : all) {
      if (owner == id) due.push_back(std::move(callback));
    }
    // Moving the callbacks out left the ids intact, so the emptied pairs can still be found.
    std::erase_if(all, [&](const auto& pair) { return pair.first == id; });
  }
  for (auto& callback : due) {
    overlay_post_completion(handle, [callback = std::move(callback)](OverlayHandle&) { callback(); });
  }
}

void overlay_build_frame(const OverlayHandle& handle, VantrelController& c) {
  vc::controller_ensure_layout_if_dirty(c);
  // Runs before RuntimeLock is taken; the ids collected for closing are picked up further down,
  // inside the lock.
  text_selection_check(handle, c);
  {
    RuntimeLock lock(*handle.runtime);
    auto& commands = handle.runtime->commands;
    // Each command leaves the queue before it is applied, and the queue is drained in order, so a
    // close queued after its open finds the entry built.
    while (!commands.empty()) {
      OverlayCommand cmd = std::move(commands.front());
      commands.pop_front();
      apply(handle, c, cmd);
    }
    place_entries(handle, c);
    for (OverlayId id : text_selection_take_pending(handle)) close_and_forget(handle, c, id);
    follow_input_floor(handle, c);
  }
  std::vector<CompletionCallback> due;
  {
    std::lock_guard lock(handle.completions->mutex);
    // Swapping takes a fixed batch: a completion that posts another leaves it for the next step,
    // and the mutex is free while callbacks run.
    due.swap(handle.completions->callbacks);
  }
  OverlayHandle own = handle;
  // With no lock held, a callback may open, close or query overlays; the commands it queues wait
  // for the next step.
  for (auto& callback : due) callback(own);
  // What opened takes the focus and what closed hands it back, before the
  // next key and before assistive technology reads the frame.
  vc::controller_settle_focus(c);
}

}  // namespace qim::vantrel_overlay::runtime
