#include "vantrel_templates/templates/dialogs/list_dialog/list_dialog_content.h"

#include <algorithm>
#include <cmath>

#include "base/ascii_case.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/header/header_mount.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_templates::list_dialog {
namespace {

namespace vc = vantrel_controller;
namespace lv = vantrel_widgets::vantrel_list_view;
namespace flex = vantrel_widgets::vantrel_flex;
using vantrel_widgets::Rect;

constexpr float kPadding = 12.0f;
constexpr float kSpacing = 8.0f;  // between rows, between items, and between the field and the list

lv::SelectionMode selection_of(ListSelectionCode code) {
  switch (code) {
    case ListSelectionCode::Single: return lv::SelectionMode::Single;
    case ListSelectionCode::Multiple: return lv::SelectionMode::Multiple;
    case ListSelectionCode::None: return lv::SelectionMode::None;
  }
  return lv::SelectionMode::None;
}

std::unique_ptr<lv::VantrelListView> list_view_for(const VirtualListRef& list) {
  auto view = lv::VantrelListView::with_virtual_list(list);
  view->row_spacing = kSpacing;
  view->cross_alignment = lv::CrossAlignment::Stretch;
  return view;
}

void set_up_list(vc::VantrelController& c, WidgetId view_id, lv::VirtualList& list, const ListDialogOptions& options,
                 float row_height) {
  auto* view = vc::controller_widget_as<lv::VantrelListView>(c, view_id);
  if (!view) return;
  if (const auto at = options.initial_selection) {
    if (list.selection_mode != lv::SelectionMode::None) {
      std::vector<std::uint64_t> keys = list.selection_mode == lv::SelectionMode::Single
                                            ? std::vector<std::uint64_t>{}
                                            : list.selection();
      if (std::find(keys.begin(), keys.end(), *at) == keys.end()) keys.push_back(*at);
      list.set_selection(std::move(keys));
      list.selection_changed = list.extents_changed = true;
    }
    const float target = (row_height + kSpacing) * static_cast<float>(*at);
    if (std::isfinite(target)) view->set_pending_scroll_target(std::max(target, 0.0f));
  }
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const vantrel_theme::Rgba border{t.surface_border[0], t.surface_border[1], t.surface_border[2], 1.0f};
  if (view->set_background({t.surface_fill, vantrel_widgets::WidgetDecoration::uniform(
                                                border, 1.0f, std::max(t.corner_radius, 0.0f))})) {
    vc::controller_mark_dirty(c, view_id);
    vc::controller_invalidate(c, view_id);
  }
}

}  // namespace

std::shared_ptr<const std::vector<std::string>> list_search_texts(const std::vector<std::string>& labels) {
  auto out = std::make_shared<std::vector<std::string>>();
  out->reserve(labels.size());
  for (const auto& l : labels) out->push_back(ascii_lower(l));
  return out;
}

ListDialogList build_list_dialog_content(vc::VantrelController& c, WidgetId content_host,
                                         const ListDialogOptions& options) {
  const float row_height = std::max(vantrel_theme::theme().row_height, 1.0f);
  const std::uint64_t count = options.options ? options.options->size() : 0;
  ListDialogList out;
  out.list = std::make_shared<lv::VirtualList>(count, options.row_builder, row_height,
                                               selection_of(options.selection_mode));
  out.list->gap = kSpacing;
  out.search_texts = list_search_texts(options.options ? *options.options : std::vector<std::string>{});

  if (!options.searchable) {
    auto view = list_view_for(out.list);
    view->padding = {kPadding, kPadding, kPadding, kPadding};
    vc::controller_replace_widget(c, content_host, std::move(view));
    out.list_view = out.outer = content_host;
    if (const auto* e = vc::controller_entry(c, content_host)) {
      vc::LayoutProps props = e->layout_props;
      props.clip_children = 1;  // rows scrolled out of the list are cut at its edges
      vc::controller_set_layout_props(c, content_host, props);
    }
  } else {
    flex::FlexLayout column{kPadding, kPadding, kPadding, kPadding, kSpacing, flex::MainAlignment::Start,
                            flex::CrossAlignment::Stretch, true};
    // The host becomes the column, so the dialog lays it out at the body's
    // size whenever that changes; a child mounted at the host's rectangle
    // kept whatever size the host had when the body was built, often none.
    vc::controller_replace_widget(c, content_host, std::make_unique<flex::VantrelColumn>(column));
    const WidgetId container = content_host;
    out.outer = container;
    // The field goes in first: the column stacks its children in mount order.
    auto field = std::make_unique<vantrel_widgets::vantrel_text_input::VantrelTextInput>();
    field->placeholder = options.search_placeholder;
    field->icon = vantrel_icon::icon_catalog_find("search");
    field->on_change = [list = out.list, texts = out.search_texts](const std::string& text) { list->search(text, texts); };
    out.search_field = vc::controller_insert_child(c, container, Rect{}, {}, std::move(field));
    vc::LayoutProps fill;
    fill.flex = 1.0f;
    fill.clip_children = 1;  // rows scrolled out of the list are cut at its edges, not drawn over the field
    auto view = list_view_for(out.list);
    // The rows start and end a gap inside the list's border, as they stand
    // apart from each other: flush with it, the first row's fill and
    // rounded corners were cut at the list's top edge.
    view->padding.top = view->padding.bottom = kSpacing;
    out.list_view = vc::controller_insert_child(c, container, Rect{}, fill, std::move(view));
  }
  out.list->list_view = out.list_view;
  lv::list_view_mount_header(c, out.list_view);
  set_up_list(c, out.list_view, *out.list, options, row_height);
  return out;
}

}  // namespace qim::vantrel_templates::list_dialog
