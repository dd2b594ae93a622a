/*
 * Builds the frameless window's chrome once and then places it each frame. The two build functions
 * insert the widgets and store their ids in WindowChromeViews; window_chrome_sync uses those ids
 * to set rectangles, visibility and the pinned and maximised looks, so both builds must come
 * before the first sync. Taps travel the other way: a button posts a window command, and its look
 * changes only when later frame metrics report the new state. Stacking is set by three layers: the
 * frame, the buttons above it and the resize regions on top.
 */
#include "shell/pages/window_chrome.h"

#include <cmath>

#include "base/fatal.h"
#include "languages/ui_text.h"
#include "shell/pages/page_area.h"
#include "texts/text_ids.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelWindowFrame/vantrel_window_frame.h"
#include "vantrel_widgets/vantrelWindowFrame/vantrel_window_frame_region.h"

namespace qim_app_shared::shell::pages {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using qim::vantrel_app::WindowCommand;
using qim::vantrel_app::WindowCommandKind;
using vc::LayoutProps;
using vw::vantrel_button::VantrelButton;
using vw::vantrel_flex::CrossAlignment;
using vw::vantrel_flex::MainAlignment;
using vw::vantrel_flex::VantrelRow;

namespace {

// Also the height of the title and the button row: 28 with 3 above and below fills the 34-unit
// title bar.
constexpr float kWindowButton = 28.0f;
constexpr float kResizeThickness = 6.0f;
// The corners reach further than the 6-unit edges, which makes diagonal resizing easier to hit.
constexpr float kResizeCorner = 18.0f;
constexpr float kTopRegionGap = 148.0f;  // the top region stops short of the window buttons
constexpr std::int32_t kFrameLayer = 30;
// The window buttons stand above the drawers and their scrim, which cover
// the title bar: the window can be closed or minimised whatever panel is out
// (dialogs leave the whole title bar uncovered).
constexpr std::int32_t kButtonsLayer = 45;
// 4 x 28 + 3 x 4 = 124. It must grow with the number of buttons, as the title row keeps its room
// free by this width.
constexpr float kButtonsWidth = 124.0f;  // four buttons and three gaps of 4
constexpr float kButtonsRight = 2.0f, kButtonsTop = 3.0f, kTitleGap = 8.0f;
// Above the buttons' layer, so a region that overlapped a button would lie over it;
// resize_region_edges keeps them apart.
constexpr std::int32_t kResizeLayer = 60;

// Equal minimum and maximum leave the layout no freedom to stretch or shrink the widget.
LayoutProps fixed(float w, float h, std::int32_t z = 0) {
  LayoutProps p;
  p.min_width = p.max_width = w;
  p.min_height = p.max_height = h;
  p.z = z;
  return p;
}

LayoutProps layer(std::int32_t z) {
  LayoutProps p;
  p.z = z;
  return p;
}

std::unique_ptr<VantrelRow> row(float left, float right, float top, float bottom, float spacing, MainAlignment main,
                                CrossAlignment cross) {
  auto r = std::make_unique<VantrelRow>();
  r->layout.padding_left = left;
  r->layout.padding_right = right;
  r->layout.padding_top = top;
  r->layout.padding_bottom = bottom;
  r->layout.spacing = spacing;
  r->layout.main_alignment = main;
  r->layout.cross_alignment = cross;
  return r;
}

void post(WindowCommand command) { qim::vantrel_app::runtime_post_window_command(command); }

/// Sets the maximise button for the window's state; true when it changed.
bool follow_maximised(VantrelButton& button, bool maximised) {
  // Icon and action change together, so that a tap always does what the icon shows. The action
  // holds its own copy of the command, so a new state needs a new action.
  const auto* icon = qim::vantrel_icon::icon_catalog_find(maximised ? "restore" : "square");
  const WindowCommand command{.kind = maximised ? WindowCommandKind::Restore : WindowCommandKind::Maximize};
  button.icon = icon;
  button.toggled = false;
  button.on_tap = [command](const vw::Rect&) { post(command); };
  return true;
}

}  // namespace

std::unique_ptr<VantrelButton> window_frame_button_new(std::string_view icon, WindowCommand command,
                                                      std::string name) {
  auto button = std::make_unique<VantrelButton>();
  button->accessible_name = std::move(name);
  button->style = vw::vantrel_button::ButtonStyle::bordered_from_theme();
  button->icon_only = true;
  button->icon_size = {16.0f, 16.0f};
  button->icon = qim::vantrel_icon::icon_catalog_find(icon);
  // The command is captured by value: the button outlives this call.
  button->on_tap = [command](const vw::Rect&) { post(command); };
  return button;
}

// Inserts everything with empty rectangles; window_chrome_sync gives the roots their places, and
// the rows lay out their own children.
void build_window_title_bar(vc::VantrelController& c, WindowChromeViews& v) {
  const auto theme = qim::vantrel_theme::theme();
  const vw::Rect none{};
  // The safe-area strips are roots of their own, since they are shown with or without the frame.
  for (auto& surface : v.inset_surfaces) {
    surface = vc::controller_insert_widget(c, std::nullopt, none, layer(kFrameLayer),
                                           std::make_unique<vw::vantrel_surface::VantrelSurface>());
  }
  const auto& bg = theme.window_background;
  v.frame_root = vc::controller_insert_widget(
      c, std::nullopt, none, layer(kFrameLayer),
      std::make_unique<vw::vantrel_window_frame::VantrelWindowFrame>(vw::WidgetDecoration{},
                                                                      vw::Rgba{bg[0], bg[1], bg[2], 1.0f}));
  // The row keeps the buttons' room free on its right; they are a root of their own.
  v.title_row = vc::controller_insert_child(
      c, v.frame_root, none, {},
      row(12, kButtonsRight + kButtonsWidth + kTitleGap, 3, 3, 8, MainAlignment::Start, CrossAlignment::Centre));

  const auto* app_icon = qim::vantrel_icon::icon_catalog_find("tavik");
  // The application icon is required, unlike the resize grip, which is left out when its icon is
  // missing.
  if (!app_icon) qim::fatal("tavik icon must be registered");
  // The icon shows only: it takes no input and draws no button face.
  auto icon = std::make_unique<VantrelButton>();
  icon->icon = app_icon;
  icon->icon_only = true;
  icon->icon_size = {20.0f, 20.0f};
  icon->enabled = true;
  icon->hover_cursor = vw::CursorKind::Arrow;
  icon->style.fill_alpha = 0.0f;
  icon->style.icon_colour = theme.text_colour;
  LayoutProps icon_props = fixed(kWindowButton, kWindowButton);
  // With hit mode 0 the button widget serves as a picture only.
  icon_props.hit_mode = 0;
  v.app_icon = vc::controller_insert_child(c, v.title_row, none, icon_props, std::move(icon));

  auto title = std::make_unique<vw::vantrel_text::VantrelText>("tavik.cal");
  title->font_size = 16.0f;
  title->line_height = 18.0f;
  title->colour = theme.text_colour;
  LayoutProps title_props;
  // The title takes all the width the icon leaves, so the whole stretch up to the buttons' room is
  // caption and can be dragged.
  title_props.flex = 1.0f;
  title_props.min_height = title_props.max_height = kWindowButton;
  v.title_region = vc::controller_insert_child(
      c, v.title_row, none, title_props,
      vw::vantrel_window_frame_region::VantrelWindowFrameRegion::caption(std::move(title)));
  // A separate root rather than a child of the title row, because it needs a higher layer than the
  // frame's.
  v.buttons_row = vc::controller_insert_widget(c, std::nullopt, none, fixed(kButtonsWidth, kWindowButton, kButtonsLayer),
                                               row(0, 0, 0, 0, 4, MainAlignment::End, CrossAlignment::Centre));
  v.pin_button = vc::controller_insert_child(c, v.buttons_row, none, fixed(kWindowButton, kWindowButton),
                                             window_frame_button_new("pin", {.kind = WindowCommandKind::ToggleAlwaysOnTop},
                                                                     qim_app_shared::languages::ui_text(texts::program::keep_on_top)));
  v.minimise_button = vc::controller_insert_child(c, v.buttons_row, none, fixed(kWindowButton, kWindowButton),
                                                  window_frame_button_new("minimise", {.kind = WindowCommandKind::Minimize},
                                                                          qim_app_shared::languages::ui_text(texts::program::minimise)));
  v.maximise_button = vc::controller_insert_child(c, v.buttons_row, none, fixed(kWindowButton, kWindowButton),
                                                  window_frame_button_new("square", {.kind = WindowCommandKind::Maximize},
                                                                          qim_app_shared::languages::ui_text(texts::program::maximise)));
  v.close_button = vc::controller_insert_child(c, v.buttons_row, none, fixed(kWindowButton, kWindowButton),
                                               window_frame_button_new("close", {.kind = WindowCommandKind::Close},
                                                                       qim_app_shared::languages::ui_text(texts::common::close)));
  // Matches the button just built, which shows "square" and maximises. A window that starts
  // maximised differs from 0, so the first sync switches the button to restore.
  v.last_maximised = 0;
  // Both roots are listed, since the buttons are not under the frame root. The assignment replaces
  // the whole list, so it has to follow both inserts.
  c.frame_roots = {v.frame_root, v.buttons_row};
}

void build_window_resize_regions(vc::VantrelController& c, WindowChromeViews& v) {
  // The grip only shows where the corner region resizes: it takes no input.
  if (const auto* grip_icon = qim::vantrel_icon::icon_catalog_find("resize")) {
    auto grip = std::make_unique<VantrelButton>();
    grip->icon = grip_icon;
    grip->icon_only = true;
    grip->icon_size = {16.0f, 16.0f};
    grip->style.fill_alpha = 0.0f;
    const std::uint32_t colour = qim::vantrel_theme::theme().text_secondary_colour;
    // Keeps the theme colour's red, green and blue bits and scales its alpha to 45 %: 255 becomes
    // 114.75, rounded to 115.
    const auto alpha = std::uint32_t(std::lround(((colour >> 24) & 0xff) * 0.45));
    grip->style.icon_colour = (colour & 0x00ffffffu) | alpha << 24;
    LayoutProps props = layer(kResizeLayer);
    props.hit_mode = 0;
    v.resize_grip = vc::controller_insert_widget(c, std::nullopt, {}, props, std::move(grip));
  }
  // Region i gets edge i of kResizeRegionEdges and, in the sync, rectangle i of
  // resize_region_edges; the three orders must stay the same or an edge would resize the wrong
  // side.
  for (std::size_t i = 0; i < v.resize_regions.size(); ++i) {
    v.resize_regions[i] = vc::controller_insert_widget(
        c, std::nullopt, {}, layer(kResizeLayer),
        vw::vantrel_window_frame_region::VantrelWindowFrameRegion::resize_border(kResizeRegionEdges[i]));
  }
}

std::array<Edges, 8> resize_region_edges(float w, float h) {
  const float t = kResizeThickness, k = kResizeCorner;
  // Each entry is left, right, top, bottom. In a 1200 by 800 window the top region ends at 1200 -
  // 148 = 1052, clear of the buttons, which start at 1074. The right region begins under the title
  // bar and the top-right corner is only 2 by 2, so that neither covers the close button, which
  // ends 2 units from the right and starts 3 from the top.
  return {Edges{0, w - kTopRegionGap, 0, t},
          Edges{0, w, h - t, h},
          Edges{0, t, 0, h},
          Edges{w - t, w, kTitleBarHeight, h},
          Edges{0, k, 0, k},
          Edges{w - 2, w, 0, 2},
          Edges{0, k, h - k, h},
          Edges{w - k, w, h - k, h}};
}

// Runs with the chrome hidden too: places and button states are kept current, and only visibility
// depends on `frameless`.
void window_chrome_sync(vc::VantrelController& c, WindowChromeViews& v, const FrameMetrics& m, bool frameless) {
  const float w = m.logical_width(), h = m.logical_height();
  const SafeInsets& in = m.insets;
  // The title bar lies inside the safe area, while the resize regions below use the full window.
  const vw::Rect bar = window_rect(m, {in.left, w - in.right, in.top, in.top + kTitleBarHeight});
  vc::controller_place_widget(c, v.frame_root, bar);
  vc::controller_place_widget(c, v.title_row, fill_parent(bar));
  // Without insets, in a 1200-wide window, the buttons span 1074 to 1198 across and 3 to 31 down.
  const float buttons_right = w - in.right - kButtonsRight, buttons_top = in.top + kButtonsTop;
  vc::controller_place_widget(c, v.buttons_row, window_rect(m, {buttons_right - kButtonsWidth, buttons_right, buttons_top,
                                                                buttons_top + kWindowButton}));
  // The children are set one by one along with their two roots, so that the whole title bar
  // appears and disappears together.
  for (WidgetId id : {v.frame_root, v.title_row, v.app_icon, v.title_region, v.buttons_row, v.pin_button,
                      v.minimise_button, v.maximise_button, v.close_button}) {
    vc::controller_set_visible(c, id, frameless);
  }

  // Invalidated only on a change, so an idle frame causes no repaint for the pin.
  if (auto* pin = vc::controller_widget_as<VantrelButton>(c, v.pin_button); pin && pin->toggled != m.pinned) {
    pin->toggled = m.pinned;
    vc::controller_invalidate(c, v.pin_button);
  }
  const std::uint8_t maximised = m.maximised ? 1 : 0;
  // 2 forces an update whatever the window's state, because it stands for an unknown last state.
  if (v.last_maximised == 2 || v.last_maximised != maximised) {
    v.last_maximised = maximised;
    if (auto* button = vc::controller_widget_as<VantrelButton>(c, v.maximise_button)) {
      follow_maximised(*button, m.maximised);
      vc::controller_invalidate(c, v.maximise_button);
    }
  }

  const auto regions = resize_region_edges(w, h);
  for (std::size_t i = 0; i < regions.size(); ++i) {
    vc::controller_place_widget(c, v.resize_regions[i], window_rect(m, regions[i]));
    vc::controller_set_visible(c, v.resize_regions[i], frameless);
  }
  // The grip shares the bottom-right region's rectangle, so what is drawn is where the corner can
  // be dragged.
  if (v.resize_grip) {
    vc::controller_place_widget(c, *v.resize_grip, window_rect(m, regions[7]));
    vc::controller_set_visible(c, *v.resize_grip, frameless);
  }

  // The strips depend on the insets alone, not on `frameless`; with an inset of 0 the strip has no
  // height and is hidden.
  vc::controller_place_widget(c, v.inset_surfaces[0], window_rect(m, {0, w, 0, in.top}));
  vc::controller_set_visible(c, v.inset_surfaces[0], in.top > 0);
  vc::controller_place_widget(c, v.inset_surfaces[1], window_rect(m, {0, w, h - in.bottom, h}));
  vc::controller_set_visible(c, v.inset_surfaces[1], in.bottom > 0);
}

}  // namespace qim_app_shared::shell::pages
