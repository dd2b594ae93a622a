/*
 * Brings the drawer's widgets in line with a freshly built model, one pass at a time. A pass
 * splits off the profile link, restarts the row window if the row count changed, lets the window
 * supply the rows, then updates each row it returned. AppMenuCaches remembers what each row was
 * last built from, so unchanged rows are only placed again, not rebuilt. Row 0 is the header and
 * row i shows entry i - 1, an offset that the sizer, the factory and the update loop must share.
 */
#include "shell/drawers/app_menu_sync.h"

#include <algorithm>
#include <functional>

#include "shell/drawers/calendar_drawer_rows.h"
#include "shell/drawers/drawer_row_window.h"
#include "ui_common/drawer_style.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::shell::drawers {

using core::kd_core::PictureCache;
using core::kd_core::ProfileCell;
using core::kd_core::picture_cache_image_get;
using core::kd_core::profile_cell_display_name;
using ui_common::drawer_style_eq;
using ui_common::drawer_style_from_theme;

namespace {

namespace ctl = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_button::ButtonStyle;
using qim::vantrel_widgets::vantrel_button::VantrelButton;

// Space between rows, handed to window_drawer_rows.
constexpr float kGap = 12.0f;
constexpr float kHeaderHeight = 176.0f;

// Takes the label as shown rather than e.label, so switching theme or language makes the chooser
// rows differ and be rebuilt. The page is folded to 0 where it has no meaning, so it can't cause a
// rebuild there.
AppMenuEntryCache cache_of(const AppMenuEntry& e, std::string label) {
  const auto page = e.action == AppMenuAction::OpenPage ? e.page : ui_common::PageKind(0);
  return {std::move(label), e.icon_name, e.action, page, e.dot_offset, e.unread};
}

// A radius of 16 is half the button's 32 px side, which makes it a circle.
ButtonStyle profile_style() {
  ButtonStyle s = drawer_style_from_theme();
  s.decoration.corner_radii = s.toggled_decoration.corner_radii = {16, 16, 16, 16};
  s.focus_decoration.corner_radii = {13, 13, 13, 13};
  // Hover and pressed styles, and their decorations, may be absent; only those present are
  // rounded.
  for (auto* o : {&s.hover_style, &s.pressed_style}) {
    if (*o && (*o)->decoration) (*o)->decoration->corner_radii = {16, 16, 16, 16};
  }
  return s;
}

// Three outcomes: a live button with the same style is moved and relabelled, one with another
// style is swapped under the same id, and otherwise a new one is inserted under `row`. It uses
// DrawerState, so it runs inside the lock taken by sync_app_menu_drawer.
void place_profile_button(ctl::VantrelController& c, DrawerState& state, AppMenuCaches& caches, WidgetId row,
                          const AppMenuEntry& entry, const AppMenuEntryContext& ctx) {
  const ButtonStyle style = profile_style();
  const auto& vp = c.viewport;
  const qim::vantrel_widgets::Rect rect{vp.px_to_units_x(30), vp.px_to_units_y(6), vp.px_to_units_x(32), vp.px_to_units_y(32)};
  ctl::LayoutProps props;
  props.min_width = props.max_width = props.min_height = props.max_height = 32.0f;
  // A button recorded for another row doesn't count; the header may have been given a new row id
  // since.
  if (state.header_button && state.header_button->row == row) {
    if (auto* button = ctl::controller_widget_as<VantrelButton>(c, state.header_button->button)) {
      ctl::controller_place_widget(c, state.header_button->button, rect);
      // The style is derived from the theme on every pass, so this comparison is what notices a
      // theme change.
      if (caches.profile_style && drawer_style_eq(*caches.profile_style, style)) {
        if (button->label != entry.label) {
          button->label = entry.label;
          // The label was written straight into the widget, so the controller must be told to
          // redraw it.
          ctl::controller_invalidate(c, state.header_button->button);
        }
        return;
      }
      ctl::controller_replace_widget(c, state.header_button->button, app_menu_profile_button(entry, style, ctx));
      caches.profile_style = style;
      return;
    }
  }
  const WidgetId id = ctl::controller_insert_widget(c, row, rect, props, app_menu_profile_button(entry, style, ctx));
  state.header_button = HeaderButton{row, id};
  caches.profile_style = style;
}

}  // namespace

// Each part is filled only as far as the cell has it: without a cached profile the handle and
// picture stay at their defaults.
HeaderView app_menu_header_view(ProfileCell& cell) {
  const auto header = cell.header_snapshot();
  const auto cached = cell.cached_profile_clone();
  HeaderView view;
  view.display_name = profile_cell_display_name(cell);
  if (cached) view.handle = cached->handle;
  if (header && cached) {
    // An owner key of "42" gives "profile-small-pic:42"; the prefix has to match the one under
    // which the picture was stored.
    const std::string key = "profile-small-pic:" + header->owner_key;
    view.picture = cell.with_pictures([&](PictureCache& p) { return picture_cache_image_get(p, key); });
  }
  return view;
}

void sync_app_menu_drawer(ctl::VantrelController& c, const std::vector<AppMenuEntry>& model, const HeaderView& header,
                          const AppMenuEntryContext& ctx, DrawerState& state, AppMenuCaches& caches, WidgetId list,
                          const ContentInsets& insets) {
  // Held until the pass returns, covering the window, the header button and the caches together.
  std::lock_guard lock(state.mutex);
  // Copied because the profile link is erased from the list below, while the caller's model is
  // const.
  std::vector<AppMenuEntry> entries = model;
  std::optional<AppMenuEntry> profile;
  if (auto it = std::find_if(entries.begin(), entries.end(), is_profile_link); it != entries.end()) {
    profile = *it;
    entries.erase(it);
  }
  const std::uint64_t count = entries.size() + 1;
  // Signing in takes the count from 7 to 15, for example. Metrics, header button and caches all
  // describe rows of the old window, so they are dropped together with it.
  if (count != state.item_count || !state.window) {
    state.item_count = count;
    if (state.window) state.window->reset(c);
    state.window = new_drawer_window(count);
    state.row_metrics.reset();
    state.header_button.reset();
    caches = {};
  }
  // Slot 0 belongs to the header and stays empty, so that row i can use slot i.
  caches.entries.resize(count);

  // The scale is floored to avoid dividing by zero. A viewport 800 wide at scale 2 gives 400
  // before the insets are taken into account.
  const float width = calendar_drawer_row_width(c.viewport.width / std::max(c.viewport.scale, 1e-6f), insets.left, insets.right);
  // This and the factory below capture locals by reference, so neither may be kept beyond this
  // pass.
  const DrawerRowSizer size = [&](std::uint64_t i) {
    if (i == 0) return DrawerRowSize{width, kHeaderHeight};
    return DrawerRowSize{width, i - 1 < entries.size() ? app_menu_row_height(entries[i - 1].action) : 44.0f};
  };
  // The picture and the name open the profile as its button does.
  std::function<void()> open_profile;
  // Without a profile link the function stays empty and the header opens nothing.
  if (profile) {
    open_profile = [page = profile->page, ctx] { app_menu_perform(AppMenuAction::OpenPage, page, ctx); };
  }
  const auto header_widget = [&] { return std::make_unique<DrawerProfileHeaderWidget>(header, open_profile); };
  const DrawerRowFactory make = [&](std::uint64_t i) -> std::unique_ptr<qim::vantrel_widgets::VantrelWidget> {
    if (i == 0) return header_widget();
    return app_menu_entry_widget(entries.at(i - 1), app_menu_entry_label(entries.at(i - 1), ctx.theme, ctx.language), ctx);
  };
  const auto rows = window_drawer_rows(c, *state.window, list, size, make, kGap, state.row_metrics);
  state.laid_out_viewport = c.viewport;

  for (const auto& [i, id] : rows) {
    ctl::LayoutProps props;
    props.z = drawer_row_z(i);
    props.min_width = 220;
    if (i == 0) {
      // The callback isn't part of HeaderView, so its presence is compared separately; otherwise a
      // header with unchanged text would keep an outdated one.
      if (caches.header != header || caches.header_opens_profile != profile.has_value()) {
        ctl::controller_replace_widget(c, id, header_widget());
        caches.header = header;
        caches.header_opens_profile = profile.has_value();
      }
      caches.entries[0].reset();
      // Runs on every pass that has row 0, since the button's position is computed from the
      // current viewport.
      if (profile) place_profile_button(c, state, caches, id, *profile, ctx);
    } else {
      const AppMenuEntry& entry = entries.at(i - 1);
      std::string label = app_menu_entry_label(entry, ctx.theme, ctx.language);
      AppMenuEntryCache wanted = cache_of(entry, label);
      // An empty slot never equals `wanted`, so a row without a cache entry is always rebuilt once
      // and then recorded.
      if (caches.entries[i] != wanted) {
        ctl::controller_replace_widget(c, id, app_menu_entry_widget(entry, label, ctx));
        caches.entries[i] = std::move(wanted);
      }
      props.max_width = 248;
    }
    const DrawerRowSize s = size(i);
    // Equal minimum and maximum pin the height to what the sizer told the window.
    props.min_height = props.max_height = s.height;
    ctl::controller_place_widget(c, id, {0, 0, c.viewport.px_to_units_x(s.width), c.viewport.px_to_units_y(s.height)});
    ctl::controller_set_layout_props(c, id, props);
    ctl::controller_set_visible(c, id, i < count);
  }
}

}  // namespace qim_app_shared::shell::drawers
