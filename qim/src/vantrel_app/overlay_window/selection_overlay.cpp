/*
 * Opens a toolbar and two handles for a text selection and keeps them on it while the session
 * lasts. Opening starts a session whose widget id and serial are copied into the builder, the
 * toolbar callback and the frame hook, so a callback from an ended session can tell it is out of
 * date. The builder mounts three widgets and returns a hook that places them afresh from the
 * current selection. The hook also writes the toolbar's rectangle into a shared cell, which later
 * anchors the overflow dropdown.
 */
#include "vantrel_app/overlay_window/selection_overlay.h"

#include <algorithm>
#include <memory>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_overlay/runtime/text_selection.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelTextSelectionMenu/menu_placement.h"
#include "vantrel_widgets/vantrelTextSelectionMenu/selection_menu.h"

namespace qim::vantrel_overlay::window {
namespace {

namespace vc = vantrel_controller;
namespace tsm = vantrel_widgets::vantrel_text_selection_menu;
using runtime::LogicalRect;
using runtime::OverlayHandle;
using runtime::OverlayId;
using runtime::WidgetId;
using vantrel_app::runtime::SelectionMenuKind;
using vantrel_widgets::Rect;

// Side of a handle's square box in px; it is converted per axis when a handle is placed, so the
// box stays square in a window of any shape.
constexpr float kHandleSize = 44.0f;

// Names one selection session. The widget id alone would not do, since the same text can be
// selected again; the serial tells the sessions apart.
struct Session {
  WidgetId widget = 0;
  std::uint64_t serial = 0;
  bool current(const OverlayHandle& handle) const {
    return runtime::text_selection_is_active(handle, widget, serial);
  }
};

/// A toolbar or dropdown action: the command reaches the text widget only
/// while its session is current; the session ends either way.
void run_text_command(const OverlayHandle& handle, const Session& session, vantrel_widgets::TextCommand command) {
  // Queued before the session ends, because current() has to be asked while the session can still
  // be running.
  if (session.current(handle)) runtime::ui_queue_text_command(handle, session.widget, command);
  runtime::text_selection_end(handle, session.widget, session.serial);
}

// The floor of 1 keeps a row from vanishing when the theme gives a height of zero or less.
float theme_row_height() { return std::max(vantrel_theme::theme().row_height, 1.0f); }

/// Replaces the toolbar by a dropdown of the actions that did not fit.
void open_overflow(const OverlayHandle& handle, const Session& session, const std::vector<SelectionMenuKind>& overflow,
                   const runtime::SharedRect& menu_rect, OverlayId toolbar) {
  menu::OverlayMenu dropdown;
  const float row_height = theme_row_height();
  for (SelectionMenuKind kind : overflow) {
    const auto command = vantrel_app::runtime::text_command_of(kind);
    // A kind that stands for no text command gets no row, so the dropdown can have fewer rows than
    // the overflow list.
    if (!command) continue;
    menu::MenuActionItem row;
    row.label = vantrel_app::runtime::text_selection_menu_label(kind);
    row.height = row_height;
    row.action = std::make_shared<std::function<void(OverlayHandle&, OverlayId, WidgetId)>>(
        [session, command = *command](OverlayHandle& h, OverlayId, WidgetId) {
          if (session.current(h)) run_text_command(h, session, command);
        });
    dropdown.items.emplace_back(std::move(row));
  }
  // Nothing has been opened or closed yet, so with no rows the toolbar simply stays up.
  if (dropdown.items.empty()) return;
  const float n = static_cast<float>(dropdown.items.size());
  const float height = n * 44.0f + (n - 1.0f) * 8.0f;
  runtime::Anchored placement;
  placement.margins = {8.0f, 8.0f, 8.0f, 8.0f};
  // Preferred, minimum and maximum size share one height, so placement can vary only the width,
  // from 140 to 240.
  placement.preferred_size = {180.0f, height};
  placement.min_size = {140.0f, height};
  placement.max_size = std::array<float, 2>{240.0f, height};
  placement.gap = 8.0f;
  placement.anchor = menu_rect;
  placement.side = runtime::AnchorSide::Below;
  runtime::OverlaySpec spec;
  spec.placement = placement;
  spec.surface_kind = runtime::SurfaceKind::DropdownMenu;
  spec.decoration = vantrel_widgets::surface_style_from_theme();
  spec.dismissible = true;
  const OverlayId id = menu::overlay_open_menu(handle, spec, std::move(dropdown));
  // Attach before closing anything. If the session still runs, the dropdown takes over and the
  // toolbar goes; if it ended meanwhile, the dropdown just opened is closed again, so no menu is
  // left without a session.
  if (runtime::text_selection_attach_menu(handle, session.widget, session.serial, id)) {
    runtime::overlay_close(handle, toolbar);
  } else {
    runtime::overlay_close(handle, id);
  }
}

tsm::MenuViewport menu_viewport(const vc::VantrelController& c) {
  tsm::MenuViewport v;
  v.width = c.viewport.width;
  v.height = c.viewport.height;
  v.scale = c.viewport.scale;
  v.bottom_inset = c.inset;
  return v;
}

class SelectionOverlayBuilder final : public menu::CustomEntryBuilder {
 public:
  SelectionOverlayBuilder(Session session, vantrel_app::runtime::SelectionMenuPlan plan, std::vector<float> widths)
      : m_session(session), m_plan(std::move(plan)), m_widths(std::move(widths)) {}

  runtime::EntryFrameHook build(OverlayHandle& handle, vc::VantrelController& c,
                                menu::EntryBuildContext& ctx) override {
    std::vector<tsm::TextSelectionMenuItem> items;
    // Items keep the plan's order, because m_widths is matched to them by position. An item whose
    // kind has no text command carries an empty one.
    for (const auto& item : m_plan.items) {
      items.push_back({item.label, true, vantrel_app::runtime::text_command_of(item.kind)});
    }
    auto menu_rect = std::make_shared<LogicalRect>();
    auto on_select = [handle, session = m_session, overflow = m_plan.overflow, menu_rect,
                      toolbar = ctx.id](std::optional<vantrel_widgets::TextCommand> command) {
      // An empty command marks the item that leads to the overflow list; with an empty list the
      // press does nothing and the session goes on.
      if (!command) {
        if (!overflow.empty()) open_overflow(handle, session, overflow, menu_rect, toolbar);
        return;
      }
      run_text_command(handle, session, *command);
    };
    // Each cell is shared by a handle widget and the frame hook: the hook writes the side on which
    // the knob belongs, the widget is given the same cell. Below is just the starting value.
    auto start_side = std::make_shared<tsm::KnobSide>(tsm::KnobSide::Below);
    auto end_side = std::make_shared<tsm::KnobSide>(tsm::KnobSide::Below);
    // Mounted far outside the window until the first frame places them.
    const Rect away{4.0f, 4.0f, 0.1f, 0.1f};
    auto toolbar = std::make_unique<tsm::VantrelTextSelectionMenu>(std::move(items), m_widths, on_select);
    // The order of insertion is the order of the content's children: toolbar, start handle, end
    // handle. The tests find the widgets by that position.
    const WidgetId menu_id = vc::controller_insert_child(c, ctx.content, away, {}, std::move(toolbar));
    const WidgetId start_id = vc::controller_insert_child(
        c, ctx.content, away, {},
        std::make_unique<tsm::VantrelTextSelectionHandleWidget>(m_session.widget, tsm::HandleEnd::Start, start_side));
    const WidgetId end_id = vc::controller_insert_child(
        c, ctx.content, away, {},
        std::make_unique<tsm::VantrelTextSelectionHandleWidget>(m_session.widget, tsm::HandleEnd::End, end_side));

    // The hook lives in the runtime's entry, so it keeps only the selection
    // cell: holding the whole handle would keep the runtime alive from inside.
    const OverlayHandle selection_only{nullptr, handle.selection, nullptr, nullptr};
    // Runs for each frame of the entry. Since the runtime pointer in its handle is null, it may
    // make only calls that need the selection cell.
    runtime::EntryFrameHook hook = [handle = selection_only, session = m_session, widths = m_widths, menu_rect,
                                    start_side, end_side, menu_id, start_id,
                                    end_id](vc::VantrelController& c, const runtime::EntryFrameContext& frame) {
      // A hook left over from an ended session must not move widgets or touch the session that
      // followed.
      if (!session.current(handle)) return;
      // The selection is read only while the text widget has focus, so losing focus counts the
      // same as having no selection.
      const auto info = c.focused && *c.focused == session.widget
                            ? vc::controller_text_selection_info(c, session.widget)
                            : std::nullopt;
      // Focus or selection is gone: give up the session, and the overlay closes with it.
      if (!info) {
        runtime::text_selection_take(handle, session.widget, session.serial);
        return;
      }
      const auto anchor = tsm::selection_anchor_rect(*info);
      // Without an anchor rectangle the widgets keep their last places and the session continues.
      if (!anchor) return;
      const tsm::TextSelectionPlacement placed =
          tsm::text_selection_menu_place(*info, *anchor, widths, menu_viewport(c));
      // Repaints a handle only when its knob changes side; writing the cell does not by itself
      // tell the controller that the widget looks different.
      const auto store_side = [&c](tsm::KnobSide& cell, tsm::KnobSide side, WidgetId id) {
        if (cell == side) return;
        cell = side;
        vc::controller_repaint(c, id);
      };
      store_side(*start_side, placed.start_side, start_id);
      store_side(*end_side, placed.end_side, end_id);
      // Children are placed relative to the content host's centre.
      const float ox = frame.root_rect.x + frame.content_rect.x, oy = frame.root_rect.y + frame.content_rect.y;
      const std::array<float, 2> window = runtime::logical_window_size(c.viewport);
      *menu_rect = LogicalRect{placed.menu.x, placed.menu.y, placed.menu.width, placed.menu.height};
      // Window coordinates minus the content centre: a toolbar centred at x 0.3 under a content
      // host centred at 0.1 is set to 0.2.
      vc::controller_set_rect(c, menu_id, runtime::to_normalised(*menu_rect, window).moved(-ox, -oy));
      const auto place_handle = [&](const std::optional<std::array<float, 2>>& point, WidgetId id) {
        if (!point) return;
        // Window units run from -1 to 1, so in a 1000 by 400 window 44 px become 0.088 wide and
        // 0.22 high.
        const float w = c.viewport.px_to_units_x(kHandleSize), h = c.viewport.px_to_units_y(kHandleSize);
        vc::controller_set_rect(c, id, Rect{(*point)[0] - ox, (*point)[1] - oy, w, h});
      };
      place_handle(placed.start_point, start_id);
      place_handle(placed.end_point, end_id);
    };
    // Run once during the build, so the widgets leave their parking place without waiting for
    // another frame.
    hook(c, runtime::EntryFrameContext{ctx.root_rect, ctx.content_rect, ctx.id, ctx.root, ctx.content});
    return hook;
  }

 private:
  Session m_session;
  vantrel_app::runtime::SelectionMenuPlan m_plan;
  std::vector<float> m_widths;
};

}  // namespace

void open_selection_overlay(const OverlayHandle& handle, WidgetId widget,
                            const vantrel_app::runtime::SelectionMenuPlan& plan, std::vector<float> item_widths) {
  // Checked before the session starts, so an empty plan leaves a running selection untouched.
  if (plan.items.empty()) return;
  // The session must exist before the builder is made, since its serial is copied into it.
  const Session session{widget, runtime::text_selection_start(handle, widget)};
  runtime::OverlaySpec spec;
  // The entry spans the window and lets input through everywhere but its widgets.
  spec.placement = runtime::Inset{};
  spec.root_input_mode = 0;
  spec.surface_kind = runtime::SurfaceKind::Container;
  spec.dismissible = true;
  const OverlayId id = menu::overlay_open_custom(
      handle, std::make_unique<SelectionOverlayBuilder>(session, plan, std::move(item_widths)), spec);
  runtime::text_selection_attach_menu(handle, widget, session.serial, id);
}

}  // namespace qim::vantrel_overlay::window
