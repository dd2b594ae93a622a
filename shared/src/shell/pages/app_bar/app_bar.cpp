#include "shell/pages/app_bar/app_bar.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <cmath>
#include <utility>

#include "languages/translate.h"
#include "languages/ui_text.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "shell/pages/page_area.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelAppBar/vantrel_app_bar.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/fitted_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::app_bar {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using ui_common::HostCommand;
using ui_common::HostCommandKind;
using ui_common::PageKind;
using vc::LayoutProps;
using vw::vantrel_button::VantrelButton;
using vw::vantrel_dropdown::VantrelDropdown;
using vw::vantrel_flex::CrossAlignment;
using vw::vantrel_flex::MainAlignment;
using vw::vantrel_flex::VantrelRow;
using vw::vantrel_text::VantrelText;

namespace {

constexpr float kGap = 12.0f;
// Between the title and the groups beside it where the title is short of room.
constexpr float kTightGap = 6.0f;
constexpr float kBarPadding = 14.0f;  // the content row's, left and right
// The top title's size, and the smallest it is set at before it is cut.
constexpr float kTitleSize = 24.0f, kSmallestTitleSize = 14.0f;
// A note stands in the title's place at the action labels' size.
constexpr float kNoteSize = 14.0f, kSmallestNoteSize = 11.0f;
constexpr std::int32_t kTopLayer = 20, kBottomLayer = 17;
constexpr auto kSearchSlide = std::chrono::milliseconds(180);

float control_height() { return std::max(qim::vantrel_theme::theme().row_height, 1.0f); }

std::unique_ptr<VantrelRow> row(float pad_x, float pad_y, float spacing, MainAlignment main, CrossAlignment cross) {
  auto r = std::make_unique<VantrelRow>();
  r->layout.padding_left = r->layout.padding_right = pad_x;
  r->layout.padding_top = r->layout.padding_bottom = pad_y;
  r->layout.spacing = spacing;
  r->layout.main_alignment = main;
  r->layout.cross_alignment = cross;
  return r;
}

LayoutProps sized(float width, float height) {
  LayoutProps p;
  p.min_width = p.max_width = width;
  p.min_height = p.max_height = height;
  return p;
}

void push(const ui_common::ShellState& shell, HostCommand command) { ui_common::host_command_push(*shell, std::move(command)); }

// The view chooser's options in their order, and the page each opens.
constexpr std::array<std::pair<languages::TextId, PageKind>, 4> kViews{{
    {texts::calendar_views::year, PageKind::CalendarYear},
    {texts::calendar_views::month, PageKind::CalendarMonth},
    {texts::calendar_views::day, PageKind::CalendarDay},
    {texts::calendar_views::agenda, PageKind::CalendarAgenda},
}};

std::string label_of(const AppBarAction& action, languages::Language language) {
  return action.action.label ? std::string(languages::translate(language, *action.action.label)) : std::string();
}

// What an icon action is called where no label names it: the name assistive
// technology gives the button.
std::string icon_action_name(const AppBarAction& action, languages::Language language) {
  if (action.action.label) return label_of(action, language);
  static const std::pair<std::string_view, languages::TextId> kNames[] = {
      {"calplural", texts::program::calendars},          {"arrowleft", texts::calendar_import::back},
      {"notifyread", texts::navigation::notifications},  {"zoomlock", texts::program::lock_zoom},
      {"caltoday", texts::wellbeing::today},             {"calendarexportpdf", texts::calendar_export::export_pdf},
      {"eventadd", texts::event::add_event},
  };
  for (const auto& [icon, name] : kNames) {
    if (action.action.icon == icon) return std::string(languages::translate(language, name));
  }
  return {};
}

// The chooser's option showing the action's view; -1 for a view it does not offer.
std::int32_t picked_view(const AppBarAction& action) {
  for (std::size_t i = 0; i < kViews.size(); ++i) {
    if (action.action.label == kViews[i].first) return std::int32_t(i);
  }
  return -1;
}

std::unique_ptr<VantrelText> title_text(const std::string& title, BarSlot slot) {
  auto text = std::make_unique<VantrelText>(title);
  const bool top = slot == BarSlot::Top;
  text->font_size = top ? kTitleSize : 13.0f;
  text->line_height = top ? 30.0f : 16.0f;
  text->alignment = top ? 2 : 0;
  text->colour = qim::vantrel_theme::theme().text_colour;
  return text;
}

std::vector<vw::vantrel_dropdown::DropdownOption> view_options(languages::Language language) {
  std::vector<vw::vantrel_dropdown::DropdownOption> out;
  for (const auto& [view, page] : kViews) {
    std::string name(languages::translate(language, view));
    out.push_back({name, name});
  }
  return out;
}

void style_for(VantrelButton& button, const ui_common::Action& action) {
  const auto theme = qim::vantrel_theme::theme();
  button.style = vw::vantrel_button::ButtonStyle::bordered_from_theme();
  if (action.effect.kind == HostCommandKind::AddEvent) {
    const auto& a = theme.accent;
    button.style.fill = {a[0], a[1], a[2]};
    button.style.decoration = vw::WidgetDecoration::uniform(a, 2.0f, theme.corner_radius);
    // The body text colour is no colour for the accent's face: light in the
    // dark themes, on a light accent.
    button.style.label_colour = button.style.icon_colour = theme.on_accent_text_colour;
    button.style.label_emphasis_colour = button.style.icon_emphasis_colour = theme.on_accent_text_colour;
    // The focus ring follows the face's label too: the page's text colour is lost on the accent.
    button.style.focus_decoration = vw::WidgetDecoration::uniform(
        qim::vantrel_icon::colour_unpack_linear(theme.on_accent_text_colour), 2.0f,
        std::max(theme.corner_radius - 3.0f, 0.0f));
  }
}

std::unique_ptr<vw::VantrelWidget> action_widget(const AppBarAction& action, const ui_common::ShellState& shell,
                                                 const Overlay& overlay, const AppBarFrame& f) {
  const bool animate = f.animate;
  if (action.variant == ActionVariant::ViewPicker) {
    auto dropdown = std::make_unique<VantrelDropdown>();
    dropdown->options = view_options(f.language);
    dropdown->label = label_of(action, f.language);
    *dropdown->selected = picked_view(action);
    if (overlay) dropdown->overlay = *overlay;
    dropdown->on_change = std::make_shared<vw::vantrel_dropdown::DropdownChange>();
    dropdown->on_change->callback = [shell, animate](const vw::vantrel_dropdown::DropdownSelection& chosen) {
      const auto page = view_picker_page(chosen.index);
      if (!page) return;
      pages::DrawerAnimation::close(shell->lock()->search_panel, animate, std::chrono::steady_clock::now());
      push(shell, {HostCommandKind::GoToPage, *page, {}});
    };
    return dropdown;
  }
  auto button = std::make_unique<VantrelButton>(action.variant == ActionVariant::TextAction ? label_of(action, f.language)
                                                                                            : std::string());
  style_for(*button, action.action);
  if (action.variant == ActionVariant::IconAction) {
    button->icon_only = true;
    button->icon = qim::vantrel_icon::icon_catalog_find(action.action.icon);
    button->accessible_name = icon_action_name(action, f.language);
    button->badge = action.badge;
    button->toggled = action.toggled;
  }
  button->on_tap = [shell, effect = action.action.effect](const vw::Rect&) { push(shell, effect); };
  return button;
}

/// Brings a kept widget to a changed entry of the same key; true when
/// something it shows changed.
bool update_action(vc::VantrelController& c, WidgetId id, const AppBarAction& action, languages::Language language) {
  if (auto* dropdown = vc::controller_widget_as<VantrelDropdown>(c, id)) {
    *dropdown->selected = picked_view(action);
    dropdown->label = label_of(action, language);
    return true;
  }
  auto* button = vc::controller_widget_as<VantrelButton>(c, id);
  if (!button) return false;
  if (action.variant == ActionVariant::TextAction) {
    button->label = label_of(action, language);
  } else {
    button->label.clear();
    button->icon = qim::vantrel_icon::icon_catalog_find(action.action.icon);
    button->accessible_name = icon_action_name(action, language);
    button->badge = action.badge;
    button->toggled = action.toggled;
  }
  return true;
}

std::vector<MountedAppBarAction> sync_actions(vc::VantrelController& c, WidgetId group,
                                              std::vector<MountedAppBarAction> old,
                                              const std::vector<AppBarAction>& entries,
                                              const ui_common::ShellState& shell, const Overlay& overlay,
                                              const AppBarFrame& f, std::optional<WidgetId> first = std::nullopt) {
  std::vector<MountedAppBarAction> kept;
  std::vector<WidgetId> order;
  if (first) order.push_back(*first);
  const float h = control_height();
  for (const AppBarAction& entry : entries) {
    auto found = std::find_if(old.begin(), old.end(), [&](const auto& m) { return same_key(m.action, entry); });
    MountedAppBarAction mounted;
    if (found != old.end()) {
      mounted = *found;
      old.erase(found);
      if (!(mounted.action == entry)) {
        if (mounted.action.variant == entry.variant && update_action(c, mounted.widget, entry, f.language)) {
          vc::controller_invalidate(c, mounted.widget);
        } else {
          vc::controller_remove_subtree(c, mounted.widget);
          mounted.widget = 0;
        }
      }
    }
    if (!mounted.widget) {
      const float w = action_width(entry, h, 0);
      mounted.widget = vc::controller_insert_child(c, group, {}, sized(w, h), action_widget(entry, shell, overlay, f));
    }
    if (entry.variant == ActionVariant::TextAction) {
      // A label longer than the usual text button widens its own button.
      const float label = vc::controller_intrinsic_width(c, mounted.widget).value_or(0.0f);
      vc::controller_set_layout_props(c, mounted.widget, sized(action_width(entry, h, label), h));
    } else if (auto* picker = vc::controller_widget_as<VantrelDropdown>(c, mounted.widget)) {
      // A view's name longer than the usual picker (in Russian, say) widens it.
      const float label = picker->field_width(vc::controller_viewport(c));
      vc::controller_set_layout_props(c, mounted.widget, sized(action_width(entry, h, label), h));
    }
    mounted.action = entry;
    kept.push_back(mounted);
    order.push_back(mounted.widget);
  }
  vc::controller_set_children(c, group, order);
  for (const auto& gone : old) vc::controller_remove_subtree(c, gone.widget);
  return kept;
}

// The width the group's mounted actions take, 12 between neighbours.
float mounted_width(vc::VantrelController& c, const std::vector<MountedAppBarAction>& group) {
  float total = 0.0f;
  for (std::size_t i = 0; i < group.size(); ++i) {
    const auto* entry = vc::controller_entry(c, group[i].widget);
    total += (entry ? entry->layout_props.min_width.value_or(0.0f) : 0.0f) + (i ? kGap : 0.0f);
  }
  return total;
}

// The title's sizes: its full one, and the smallest it is set at before it is cut.
std::pair<float, float> title_sizes(TitleKind kind) {
  return kind == TitleKind::Note ? std::pair{kNoteSize, kSmallestNoteSize} : std::pair{kTitleSize, kSmallestTitleSize};
}

// The title's width on one line at `size` (logical px); its own size is kept.
float title_width_at(vc::VantrelController& c, VantrelText& text, float size) {
  const float shown_size = text.font_size;
  text.font_size = size;
  const float wide = text.intrinsic_width(vc::controller_viewport(c)).value_or(0.0f);
  text.font_size = shown_size;
  return wide;
}

// A title cut to fewer letters than this names nothing: it is left out instead.
constexpr std::size_t kFewestTitleClusters = 3;

// A title wider than the room the actions leave it is set smaller, down to
// the size of the action labels; past that it is cut with "...", and left
// out only where the room holds fewer than its first three letters. False
// when the title is not to be shown.
bool fit_title(vc::VantrelController& c, WidgetId title, float room, TitleKind kind) {
  auto* text = vc::controller_widget_as<VantrelText>(c, title);
  if (!text) return false;
  const auto [full, smallest] = title_sizes(kind);
  const float wide = title_width_at(c, *text, full);
  // A pixel to spare: the drawn line, at the renderer's rounded sizes, can
  // come out a fraction wider than measured.
  room = std::max(room - 1.0f, 0.0f);
  float size = full;
  if (wide > room && wide > 0.0f) size = std::floor(full * room / wide * 4.0f) / 4.0f;
  const bool whole = size >= smallest;
  size = std::max(size, smallest);
  bool shown = whole;
  if (!whole) {
    const vw::LayoutContext& ctx = vc::controller_viewport(c);
    const float px = vw::text_px(size, ctx.scale);
    const std::string cut =
        vw::cut_label_line(text->text, room * ctx.scale, px, vw::text_px(text->line_height * size / full, ctx.scale), {});
    const std::string_view kept = std::string_view(cut).substr(0, cut.size() - std::min<std::size_t>(cut.size(), 3));
    shown = qim::vantrel_glyph::grapheme_boundaries(kept).size() > kFewestTitleClusters;
  }
  const auto overflow = whole ? vw::vantrel_text::TextOverflow::Visible : vw::vantrel_text::TextOverflow::Ellipsis;
  if (text->font_size != size || text->overflow != overflow) {
    text->font_size = size;
    text->overflow = overflow;
    vc::controller_invalidate(c, title);
  }
  return shown;
}

// The text actions' widths, given up in proportion to what each can give so
// that the title keeps `deficit` more px: a label is set smaller, down to
// the labels' shrink floor, never cut. In German and Russian the wellbeing
// page's three section buttons and two actions left its title no room.
void make_room_for_title(vc::VantrelController& c, const std::vector<MountedAppBarAction>& left,
                         const std::vector<MountedAppBarAction>& right, float deficit) {
  struct Give {
    WidgetId widget;
    float width, can;
  };
  std::vector<Give> gives;
  float can = 0.0f;
  for (const auto* group : {&left, &right}) {
    for (const MountedAppBarAction& m : *group) {
      if (m.action.variant != ActionVariant::TextAction) continue;
      const auto* entry = vc::controller_entry(c, m.widget);
      const float width = entry ? entry->layout_props.min_width.value_or(0.0f) : 0.0f;
      const float label = vc::controller_intrinsic_width(c, m.widget).value_or(0.0f);
      // The button's padding stays; its label shrinks.
      constexpr float kPadding = 24.0f;
      const float least = std::ceil((label - kPadding) * vw::kLabelShrinkFloor + kPadding);
      if (width > least) {
        gives.push_back({m.widget, width, width - least});
        can += width - least;
      }
    }
  }
  if (can <= 0.0f || deficit <= 0.0f) return;
  const float share = std::min(deficit / can, 1.0f);
  const float h = control_height();
  for (const Give& g : gives) {
    vc::controller_set_layout_props(c, g.widget, sized(std::floor(g.width - g.can * share), h));
  }
}

}  // namespace

std::optional<PageKind> view_picker_page(std::int64_t index) {
  if (index < 0 || index >= std::int64_t(kViews.size())) return std::nullopt;
  return kViews[std::size_t(index)].second;
}

std::optional<languages::TextId> view_picker_label(std::int64_t index) {
  if (!view_picker_page(index)) return std::nullopt;
  return kViews[std::size_t(index)].first;
}

AppBarWidgets app_bar_build(vc::VantrelController& c, const ui_common::ShellState& shell, const Overlay&,
                            const std::string& title, BarSlot slot, bool frameless) {
  AppBarWidgets bar;
  bar.slot = slot;
  const float h = control_height();
  auto surface = std::make_unique<vw::vantrel_app_bar::VantrelAppBar>();
  surface->divider_edge = slot == BarSlot::Top ? vw::vantrel_app_bar::DividerEdge::Bottom
                                               : vw::vantrel_app_bar::DividerEdge::Top;
  LayoutProps root_props;
  root_props.min_height = pages::kAppBarHeight;
  root_props.z = slot == BarSlot::Top ? kTopLayer : kBottomLayer;
  const auto& viewport = vc::controller_viewport(c);
  const pages::FrameMetrics at_build{viewport.width, viewport.height, viewport.scale};
  bar.root = vc::controller_insert_widget(c, std::nullopt, pages::window_rect(at_build, app_bar_edges(at_build, slot, frameless)),
                                          root_props, std::move(surface));
  bar.content_row = vc::controller_insert_child(c, bar.root, {}, {}, row(kBarPadding, 10, 0, MainAlignment::Start, CrossAlignment::Stretch));
  LayoutProps leading_props;
  leading_props.min_width = leading_props.max_width = 0.0f;
  bar.leading_row = vc::controller_insert_child(c, bar.content_row, {}, leading_props,
                                                row(0, 0, kGap, MainAlignment::Start, CrossAlignment::Centre));
  LayoutProps middle_props;
  middle_props.flex = 1.0f;
  bar.middle_row = vc::controller_insert_child(c, bar.content_row, {}, middle_props,
                                               row(kGap, 0, 0, MainAlignment::Start, CrossAlignment::Centre));
  // The middle row centres its children across, which leaves a child
  // without a height of its own at none: the title is one line high.
  auto title_widget = title_text(title, slot);
  LayoutProps title_props;
  title_props.flex = 1.0f;
  title_props.min_height = title_props.max_height = title_widget->line_height;
  bar.title = vc::controller_insert_child(c, bar.middle_row, {}, title_props, std::move(title_widget));

  // The search box: a button that grows into a text field.
  auto box = std::make_unique<vw::vantrel_button_input::VantrelButtonInput>();
  box->state->duration = kSearchSlide;
  box->state->collapsed_width = h;
  bar.search.state = box->state;
  auto* raw_box = box.get();
  *box->on_open = [callback = bar.search_callback](bool open) {
    if (*callback) (*callback)(open);
  };
  LayoutProps box_props;
  box_props.flex = 1.0f;
  bar.search.button_input = vc::controller_insert_child(c, bar.middle_row, {}, box_props, std::move(box));
  auto search_button = std::make_unique<VantrelButton>();
  search_button->style = vw::vantrel_button::ButtonStyle::bordered_from_theme();
  search_button->icon_only = true;
  search_button->icon = qim::vantrel_icon::icon_catalog_find("search");
  search_button->accessible_name = languages::ui_text(texts::common::search);
  search_button->on_tap = [open = raw_box->open_action()](const vw::Rect&) { open(); };
  raw_box->pinned = vc::controller_insert_child(c, bar.search.button_input, {}, sized(h, h), std::move(search_button));
  auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
  input->placeholder = languages::ui_text(texts::common::search);
  // An emptied field ends the search as its close control does: the field
  // closes and the page's own controls come back.
  input->on_change = [text = bar.search_text, close = raw_box->close_action()](const std::string& value) {
    if (*text) (*text)(value);
    if (value.empty()) close();
  };
  input->icon = qim::vantrel_icon::icon_catalog_find("close");
  input->icon_size = 16.0f;
  input->on_icon_tap = raw_box->close_action();
  bar.search.text_input = vc::controller_insert_child(c, bar.search.button_input, {}, {}, std::move(input));
  raw_box->expanding = bar.search.text_input;
  vc::controller_set_visible(c, bar.search.button_input, false);

  LayoutProps trailing_props;
  trailing_props.min_width = trailing_props.max_width = 0.0f;
  bar.trailing_row = vc::controller_insert_child(c, bar.content_row, {}, trailing_props,
                                                 row(0, 0, kGap, MainAlignment::End, CrossAlignment::Centre));
  auto menu = std::make_unique<VantrelButton>();
  menu->style = vw::vantrel_button::ButtonStyle::bordered_from_theme();
  menu->icon_only = true;
  menu->icon = qim::vantrel_icon::icon_catalog_find("menu");
  menu->accessible_name = languages::ui_text(texts::program::app_menu);
  menu->on_tap = [shell](const vw::Rect&) { push(shell, {HostCommandKind::ToggleAppMenu, {}, {}}); };
  bar.menu_button = vc::controller_insert_child(c, bar.leading_row, {}, sized(h, h), std::move(menu));
  return bar;
}

pages::Edges app_bar_edges(const pages::FrameMetrics& m, BarSlot slot, bool frameless) {
  const float w = m.logical_width(), h = m.logical_height();
  if (slot == BarSlot::Top) {
    const float top = m.insets.top + (frameless ? pages::kTitleBarHeight : 0.0f);
    return {m.insets.left, w - m.insets.right, top, top + pages::kAppBarHeight};
  }
  const float bottom = h - m.insets.bottom;
  return {m.insets.left, w - m.insets.right, bottom - pages::kAppBarHeight, bottom};
}

void app_bar_sync(vc::VantrelController& c, AppBarWidgets& bar, const ui_common::ShellState& shell,
                  const Overlay& overlay, const AppBarModel& model, const AppBarFrame& f) {
  const float h = control_height();
  auto& search = *bar.search.state;
  // Only the top bar carries the search; Escape, a tap beside the results
  // and a move to a page end it through the shell.
  const bool ended = bar.slot == BarSlot::Top && std::exchange(shell->lock()->end_search, false);
  bool search_active = false;
  if ((!f.calendar_page || ended) && search.expanded) {
    search.set_expanded(false);
    if (*bar.search_callback) (*bar.search_callback)(false);
  }
  if (f.calendar_page) {
    search_active = search.expanded || search.animating() || search.progress > 0.0f;
  }
  if (bar.slot == BarSlot::Top) shell->lock()->search_field_open = search.expanded;

  std::vector<AppBarAction> left = model.left, right = model.right;
  if (search_active) {
    std::erase_if(right, [](const AppBarAction& a) { return a.variant == ActionVariant::ViewPicker; });
  }
  std::vector<MountedAppBarAction> old_left, old_right;
  bool title_changed = false;
  {
    std::lock_guard lock(bar.state->lock);
    title_changed = !bar.state->last_model || bar.state->last_model->title != model.title;
    old_left = std::move(bar.state->left);
    old_right = std::move(bar.state->right);
    bar.state->last_model = AppBarModel{model.title, left, right, model.title_kind};
  }
  if (title_changed) {
    if (auto* text = vc::controller_widget_as<VantrelText>(c, bar.title)) {
      text->text = model.title;
      vc::controller_invalidate(c, bar.title);
    } else {
      vc::controller_replace_widget(c, bar.title, title_text(model.title, bar.slot));
    }
  }

  // The menu button stays the leading row's first child.
  auto new_left = sync_actions(c, bar.leading_row, std::move(old_left), left, shell, overlay, f, bar.menu_button);
  auto new_right = sync_actions(c, bar.trailing_row, std::move(old_right), right, shell, overlay, f);
  const pages::Edges edges = app_bar_edges(f.metrics, bar.slot, f.frameless);
  const bool titled = bar.slot == BarSlot::Top && !f.calendar_page;
  // The room the title has between the groups (their widths as mounted),
  // the middle row's padding `pad` a side.
  const auto title_room = [&](float pad) {
    const float left_w = mounted_width(c, new_left), right_w = mounted_width(c, new_right);
    const float leading_w = (f.menu_shown && left_w > 0 ? left_w + kGap : left_w) + (f.menu_shown ? h : 0.0f);
    const float others =
        (f.visible && !right.empty() ? right_w : 0.0f) + (f.visible && (f.menu_shown || !left.empty()) ? leading_w : 0.0f);
    return edges.right - edges.left - 2 * kBarPadding - 2 * pad - others;
  };
  // A title short of room at its smallest size first takes some of the space
  // beside it, then some of the action labels' width.
  float middle_pad = kGap;
  if (titled && !model.title.empty()) {
    if (auto* text = vc::controller_widget_as<VantrelText>(c, bar.title)) {
      const float need = title_width_at(c, *text, title_sizes(model.title_kind).second) + 1.0f;
      if (title_room(kGap) < need) {
        middle_pad = kTightGap;
        make_room_for_title(c, new_left, new_right, need - title_room(kTightGap));
      }
    }
  }
  if (auto* middle = vc::controller_widget_as<VantrelRow>(c, bar.middle_row); middle && middle->layout.padding_left != middle_pad) {
    middle->layout.padding_left = middle->layout.padding_right = middle_pad;
    vc::controller_invalidate(c, bar.middle_row);
  }
  const float left_width = mounted_width(c, new_left);
  const float right_width = mounted_width(c, new_right);
  const float room = title_room(middle_pad);
  LayoutProps leading;
  const float leading_width =
      (f.menu_shown && left_width > 0 ? left_width + kGap : left_width) + (f.menu_shown ? h : 0.0f);
  leading.min_width = leading.max_width = leading_width;
  vc::controller_set_layout_props(c, bar.leading_row, leading);
  LayoutProps trailing;
  trailing.min_width = trailing.max_width = right_width;
  vc::controller_set_layout_props(c, bar.trailing_row, trailing);
  {
    std::lock_guard lock(bar.state->lock);
    bar.state->anchors.clear();
    for (const auto& m : new_left) bar.state->anchors.emplace_back(m.action.action.effect.kind, m.widget);
    for (const auto& m : new_right) bar.state->anchors.emplace_back(m.action.action.effect.kind, m.widget);
    bar.state->left = std::move(new_left);
    bar.state->right = std::move(new_right);
  }

  bool title_fits = true;
  if (titled) title_fits = fit_title(c, bar.title, room, model.title_kind);
  const vw::Rect rect = pages::window_rect(f.metrics, edges);
  vc::controller_place_widget(c, bar.root, rect);
  vc::controller_place_widget(c, bar.content_row, pages::fill_parent(rect));
  vc::controller_set_visible(c, bar.root, f.visible);
  vc::controller_set_visible(c, bar.menu_button, f.visible && f.menu_shown);
  vc::controller_set_visible(c, bar.trailing_row, f.visible && !right.empty());
  vc::controller_set_visible(c, bar.leading_row, f.visible && (f.menu_shown || !left.empty()));
  vc::controller_set_visible(c, bar.title, f.visible && !f.calendar_page && title_fits);
  vc::controller_set_visible(c, bar.search.button_input, f.visible && f.calendar_page);
  vw::vantrel_button_input::button_input_sync(bar.search, c);
}

std::optional<WidgetId> app_bar_anchor_lookup(const AppBarWidgets& bar, HostCommandKind kind) {
  std::lock_guard lock(bar.state->lock);
  for (const auto& [k, id] : bar.state->anchors) {
    if (k == kind) return id;
  }
  return std::nullopt;
}

}  // namespace qim_app_shared::shell::app_bar
