/*
 * Builds the drawer, the search panel and their backdrops as four root widgets with their
 * children, then derives their place, visibility, opacity and input from the shell state.
 * `build_drawers` runs first and returns the widget ids, which `drawers_container_sync` takes on
 * each later call. Taps change no widget directly: they queue host commands or call the pages'
 * search functions on the shared shell, and a later sync shows the result. The two runtime records
 * supply the ids of an add button and a header button, copied out under their locks.
 */
#include "shell/drawers/drawers_container.h"

#include <algorithm>

#include "languages/translate.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelOverlayBarrier/vantrel_overlay_barrier.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_button::VantrelButton;
using qim::vantrel_widgets::vantrel_drawer::DrawerSide;
using qim::vantrel_widgets::vantrel_drawer::VantrelDrawer;
using qim::vantrel_widgets::vantrel_label::VantrelLabel;
using qim::vantrel_widgets::vantrel_list_view::VantrelListView;
using qim::vantrel_widgets::vantrel_overlay_barrier::VantrelOverlayBarrier;

constexpr qim::vantrel_theme::Rgba kBackdropColour{0.03f, 0.05f, 0.1f, 0.28f};
// These three heights place the Feedback entry and also shorten the menu list above it: 24 + 28 +
// 8 = 60 px in total. Changing one moves both.
constexpr float kFeedbackHeight = 28.0f;
constexpr float kFeedbackBottomGap = 24.0f;
constexpr float kFeedbackTopGap = 8.0f;

// Starts from default properties on every call, and sync sets the result on the roots again each
// time, so a property set on a root elsewhere does not last unless it is added here.
ctl::LayoutProps root_props(std::int32_t layer, std::uint8_t clip, bool takes_input) {
  ctl::LayoutProps p;
  p.z = layer;
  p.clip_children = clip;
  p.hit_mode = takes_input ? 2 : 0;
  return p;
}

// Limits the drawer along the axis it slides on and leaves the other axis at its defaults. The
// minimum is capped by the area so it cannot exceed the maximum: an area 280 px wide gives 280 for
// both.
ctl::LayoutProps drawer_props(const DrawerArea& area, ui_common::DrawerEdge edge, bool takes_input) {
  ctl::LayoutProps p = root_props(kDrawerLayer, 1, takes_input);
  if (edge == ui_common::DrawerEdge::Left || edge == ui_common::DrawerEdge::Right) {
    p.min_width = std::min(area.width, 320.0f);
    p.max_width = area.width;
  } else {
    p.min_height = std::min(area.height, 260.0f);
    p.max_height = area.height;
  }
  return p;
}

// The framework drawer's side for the shell's edge.
DrawerSide drawer_side(ui_common::DrawerEdge edge) {
  switch (edge) {
    case ui_common::DrawerEdge::Left: return DrawerSide::Left;
    case ui_common::DrawerEdge::Right: return DrawerSide::Right;
    case ui_common::DrawerEdge::Top: return DrawerSide::Top;
    case ui_common::DrawerEdge::Bottom: return DrawerSide::Bottom;
  }
  // Reached only by a value outside the enumeration; the switch covers the four edges.
  return DrawerSide::Left;
}

void queue_close_drawer(ui_common::ShellStateCell& shell) {
  ui_common::host_command_push(shell, {.kind = ui_common::HostCommandKind::CloseDrawer});
}

// The open rectangle of a left drawer, where the drawer's lists sit.
LogicalRect side_list_rect(const DrawerArea& area) { return {0, 0, side_drawer_width(area.width), area.height}; }

}  // namespace

std::string search_empty_text(const ui_common::EventSearch& search, languages::Language language) {
  // The status is copied in this one statement, so the text is used without holding on to what
  // `lock()` returned. An empty status counts as none and falls through to the translated text.
  auto status = search.state->lock()->status_text;
  if (status && !status->empty()) return *status;
  return std::string(languages::translate(language, texts::common::no_results));
}

DrawersContainer build_drawers(ctl::VantrelController& c, const DrawersBuild& in) {
  const DrawerArea area = DrawerArea::of(in.viewport, in.insets);
  // A copy of the handle, which the tap actions below capture by value because they outlive `in`.
  const ui_common::ShellState shell = in.shell;
  DrawersContainer d;
  d.app_menu_runtime = std::make_shared<DrawerState>();
  d.calendar_drawer_runtime = std::make_shared<DrawerState>();

  auto scrim = std::make_unique<VantrelOverlayBarrier>(kBackdropColour, ctl::Instant{});
  scrim->tap_action = [shell] { queue_close_drawer(*shell); };
  // An open drawer holds the focus: Tab cycles in it, never on the page it covers.
  scrim->keeps_keys = true;
  // No parent makes it a root, and a 2 by 2 rectangle about the origin covers the whole window in
  // window units.
  d.scrim = ctl::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, root_props(kScrimLayer, 1, true),
                                          std::move(scrim));

  // Starts as a left drawer; sync switches the side when the shell's edge differs.
  auto drawer = std::make_unique<VantrelDrawer>(DrawerSide::Left);
  drawer->dismiss.name = std::string(languages::translate(in.language, texts::common::close));
  drawer->shared->dismiss_callback = std::make_shared<std::function<void()>>([shell] { queue_close_drawer(*shell); });
  const LogicalRect open_left = drawer_rect(area, ui_common::DrawerEdge::Left, 1.0f);
  d.drawer = ctl::controller_insert_widget(c, std::nullopt, root_rect(open_left, area),
                                           drawer_props(area, ui_common::DrawerEdge::Left, true), std::move(drawer));

  auto backdrop = std::make_unique<VantrelOverlayBarrier>(kBackdropColour, ctl::Instant{});
  // A tap beside the results ends the search, as Escape does.
  backdrop->tap_action = [shell] { pages::end_search_shared(*shell, true, std::chrono::steady_clock::now()); };
  // The window is taken as framed here; sync places the backdrop and the panel again with the
  // frame's real value.
  const float bar_bottom = app_bar_bottom(in.insets, false);
  d.search_backdrop = ctl::controller_insert_widget(c, std::nullopt, root_rect(search_backdrop_rect(area, bar_bottom), area),
                                                    root_props(kSearchBackdropLayer, 0, true), std::move(backdrop));
  ctl::controller_set_visible(c, d.search_backdrop, false);

  auto panel = std::make_unique<VantrelDrawer>(DrawerSide::Top);
  // The panel shows no dismiss button; it is left through a tap on its backdrop or on a result.
  panel->dismiss.show = false;
  // Sized as fully open with the 64 px height of a message, since there are no results to measure
  // yet.
  const LogicalRect panel_rect = search_panel_rect(area, bar_bottom, 64.0f, 1.0f);
  d.search_panel = ctl::controller_insert_widget(c, std::nullopt, root_rect(panel_rect, area),
                                                 root_props(kSearchPanelLayer, 0, true), std::move(panel));
  ctl::controller_set_visible(c, d.search_panel, false);

  // A rectangle measured against itself gives a child centred on its parent and filling it.
  const Rect list_rect = child_rect(side_list_rect(area), side_list_rect(area), area);
  auto menu_list = std::make_unique<VantrelListView>();
  menu_list->padding = {16, 16, 72, 24};
  menu_list->row_spacing = 12;
  ctl::LayoutProps menu_props;
  menu_props.clip_children = 1;  // rows scrolled past the list's edge are cut there
  d.app_menu_list = ctl::controller_insert_widget(c, d.drawer, list_rect, menu_props, std::move(menu_list));

  auto feedback = std::make_unique<VantrelButton>(
      VantrelButton::bordered(std::string(languages::translate(in.language, texts::feedback::feedback))));
  // The close command is queued before the dialog is opened, so the drawer is already on its way
  // out. `open` may be empty, and then the tap just closes the drawer.
  feedback->on_tap = [shell, open = in.open_feedback](const Rect&) {
    queue_close_drawer(*shell);
    if (open) open();
  };
  // The empty rectangle is enough while the button is hidden: sync places it in the same pass that
  // shows it.
  d.feedback_button = ctl::controller_insert_widget(c, d.drawer, Rect{}, {}, std::move(feedback));
  ctl::controller_set_visible(c, d.feedback_button, false);

  auto calendar_list = std::make_unique<VantrelListView>();
  calendar_list->padding = {10, 10, 72, 24};
  d.calendar_drawer_list = ctl::controller_insert_widget(c, d.drawer, list_rect, {}, std::move(calendar_list));
  // Both lists take the same space in the drawer, so one has to be hidden; sync swaps them by the
  // drawer's content mode.
  ctl::controller_set_visible(c, d.calendar_drawer_list, false);

  // Without a mount function, or when it returns nothing, the id stays unset, and sync tests for
  // that before touching the list.
  if (in.mount_results_list) {
    auto on_tap = [shell](const std::string& event_id) {
      // The panel is closed first, then the detail command is queued with the tapped event's id.
      pages::close_search_panel_shared(*shell, true, std::chrono::steady_clock::now());
      ui_common::host_command_push(*shell, {.kind = ui_common::HostCommandKind::ShowEventDetail, .text = event_id});
    };
    d.search_results_list = in.mount_results_list(c, d.search_panel, on_tap);
    if (d.search_results_list) ctl::controller_set_visible(c, *d.search_results_list, false);
  }

  d.search_empty_label = ctl::controller_insert_widget(
      c, d.search_panel, Rect{0, 0, panel_rect.width, panel_rect.height}, {},
      std::make_unique<VantrelLabel>(std::string(languages::translate(in.language, texts::common::no_results))));
  ctl::controller_set_visible(c, d.search_empty_label, false);
  return d;
}

void drawers_container_sync(ctl::VantrelController& c, const DrawersContainer& d, const DrawersFrame& in) {
  const ui_common::ShellSharedState& s = in.shell;
  const DrawerArea area = DrawerArea::of(in.viewport, in.insets);
  // The clamped value drives geometry and opacity, while `shown` and `open` answer different
  // questions. A drawer closing at progress 0.4 is still shown, at opacity 0.4, but its target is
  // no longer open, so it takes no input.
  const float t = std::clamp(s.drawer.progress, 0.0f, 1.0f);
  const bool shown = s.drawer.progress > 0.0f || s.drawer.present;
  const bool open = s.drawer.open_target;
  const bool calendars = s.drawer_mode == ui_common::DrawerContent::Calendars;

  // The no-calendars highlight lives only while the calendar drawer shows.
  if (!(shown && calendars) && d.calendar_drawer_runtime) {
    std::optional<WidgetId> highlight;
    {
      // The lock covers just the copy of the id and is released before the controller is called.
      std::lock_guard lock(d.calendar_drawer_runtime->mutex);
      highlight = d.calendar_drawer_runtime->add_button;
    }
    if (highlight) {
      // The lookup can yield null, and the highlight may already be off; the button is invalidated
      // only when the flag really changes.
      if (auto* button = ctl::controller_widget_as<VantrelButton>(c, *highlight); button && button->attention) {
        button->attention = false;
        ctl::controller_invalidate(c, *highlight);
      }
    }
  }

  ctl::controller_set_visible(c, d.scrim, shown);
  ctl::controller_place_widget(c, d.scrim, Rect{0, 0, 2, 2});
  ctl::controller_set_opacity(c, d.scrim, t);
  // Input follows the target, not the visibility, so a fading scrim stops catching taps as soon as
  // closing begins.
  ctl::controller_set_layout_props(c, d.scrim, root_props(kScrimLayer, 1, open));

  const LogicalRect drawer = drawer_rect(area, s.drawer_panel, t);
  ctl::controller_set_visible(c, d.drawer, shown);
  ctl::controller_place_widget(c, d.drawer, root_rect(drawer, area));
  ctl::controller_set_layout_props(c, d.drawer, drawer_props(area, s.drawer_panel, open));
  ctl::controller_set_opacity(c, d.drawer, t);
  if (auto* surface = ctl::controller_widget_as<VantrelDrawer>(c, d.drawer)) {
    const DrawerSide side = drawer_side(s.drawer_panel);
    // Sync runs on every panel movement, so the surface is reconfigured and redrawn only when the
    // side has changed.
    if (surface->side != side) {
      surface->side = side;
      surface->reconfigure();
      ctl::controller_invalidate(c, d.drawer);
    }
  }

  if (d.app_menu_runtime) {
    std::optional<HeaderButton> header;
    {
      std::lock_guard lock(d.app_menu_runtime->mutex);
      header = d.app_menu_runtime->header_button;
    }
    if (header) {
      // 30 px right of and 6 px above the header's centre, 32 px square.
      const float sx = 2.0f / std::max(area.window_width, 1.0f), sy = 2.0f / std::max(area.window_height, 1.0f);
      ctl::controller_place_widget(c, header->button, Rect{30.0f * sx, 6.0f * sy, 32.0f * sx, 32.0f * sy});
    }
  }

  // The entry belongs to the app menu, so it is hidden over the calendar list and for signed-out
  // users.
  const bool feedback = shown && !calendars && in.signed_in;
  ctl::controller_set_visible(c, d.feedback_button, feedback);
  if (feedback) {
    if (auto* button = ctl::controller_widget_as<VantrelButton>(c, d.feedback_button)) {
      std::string label = std::string(languages::translate(in.language, texts::feedback::feedback));
      // Picks up a language change while the drawer is in use, without a redraw when the label is
      // the same.
      if (button->label != label) {
        button->label = std::move(label);
        ctl::controller_invalidate(c, d.feedback_button);
      }
    }
    // The drawer has no footer slot of its own: the entry sits centred above its bottom edge.
    const float w = std::min(drawer.width - 32.0f, 200.0f);
    const LogicalRect r{drawer.x + (drawer.width - w) * 0.5f, drawer.y + drawer.height - kFeedbackBottomGap - kFeedbackHeight,
                        std::max(w, 0.0f), kFeedbackHeight};
    ctl::controller_place_widget(c, d.feedback_button, child_rect(r, drawer, area));
  }

  // The search panel follows the same scheme as the drawer: clamped progress for geometry and
  // opacity, raw progress or presence for visibility, and the target for input.
  const float t2 = std::clamp(s.search_panel.progress, 0.0f, 1.0f);
  const bool panel_shown = s.search_panel.progress > 0.0f || s.search_panel.present;
  const bool panel_open = s.search_panel.open_target;
  const std::size_t rows = in.search.state->results_copy().size();
  const bool ready = in.search.state->results_ready();
  const float bar_bottom = app_bar_bottom(in.insets, in.frameless);
  const LogicalRect panel = search_panel_rect(area, bar_bottom, search_list_height(rows, in.result_entries), t2);
  ctl::controller_set_visible(c, d.search_backdrop, panel_shown);
  ctl::controller_set_visible(c, d.search_panel, panel_shown);
  ctl::controller_place_widget(c, d.search_backdrop, root_rect(search_backdrop_rect(area, bar_bottom), area));
  ctl::controller_place_widget(c, d.search_panel, root_rect(panel, area));
  ctl::controller_set_opacity(c, d.search_backdrop, t2);
  ctl::controller_set_opacity(c, d.search_panel, t2);
  ctl::controller_set_layout_props(c, d.search_backdrop, root_props(kSearchBackdropLayer, 0, panel_open));
  ctl::controller_set_layout_props(c, d.search_panel, root_props(kSearchPanelLayer, 1, panel_open));

  const LogicalRect lists = side_list_rect(area);
  // The menu's rows end above the feedback entry, so on a short window they
  // scroll under their own edge instead of running behind the entry.
  LogicalRect menu = lists;
  // A list 640 px high shrinks to 580. Its top stays put, so its centre moves up by 30 px, which
  // `child_rect` turns into an upward offset from the full list's centre.
  if (feedback) menu.height = std::max(menu.height - kFeedbackBottomGap - kFeedbackHeight - kFeedbackTopGap, 0.0f);
  ctl::controller_place_widget(c, d.app_menu_list, child_rect(menu, lists, area));
  ctl::controller_place_widget(c, d.calendar_drawer_list, child_rect(lists, lists, area));
  ctl::controller_set_visible(c, d.app_menu_list, shown && !calendars);
  ctl::controller_set_visible(c, d.calendar_drawer_list, shown && calendars);

  // No rows alone is not enough: until the results are ready the list stays visible, so the empty
  // text does not flash up during a search.
  const bool empty = rows == 0 && ready;
  const Rect panel_content = child_rect(panel, panel, area);
  if (d.search_results_list) {
    ctl::controller_place_widget(c, *d.search_results_list, panel_content);
    ctl::controller_set_visible(c, *d.search_results_list, panel_shown && !empty);
  }
  ctl::controller_place_widget(c, d.search_empty_label, panel_content);
  ctl::controller_set_visible(c, d.search_empty_label, panel_shown && empty);
  // The text is refreshed only while the label is on show, as a failed search can replace the
  // wording from one sync to the next.
  if (panel_shown && empty) {
    if (auto* label = ctl::controller_widget_as<VantrelLabel>(c, d.search_empty_label)) {
      std::string wanted = search_empty_text(in.search, in.language);
      if (label->text != wanted) {
        label->text = std::move(wanted);
        ctl::controller_invalidate(c, d.search_empty_label);
      }
    }
  }
}

}  // namespace qim_app_shared::shell::drawers
