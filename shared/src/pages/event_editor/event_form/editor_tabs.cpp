/*
 * Builds the tabbed body in steps and later reads it back for keyboard focus. mount_editor_tabs
 * inserts the tab view first, since its id is the parent of the pages, then hands the page ids to
 * the view through its contents list. The EditorTabs it returns links the later calls:
 * tab_page_focus_order finds the live view by that id, and set_focus_order_provider wraps this
 * lookup in a callback.
 */
#include "pages/event_editor/event_form/editor_tabs.h"

#include <algorithm>

#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::event_editor {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace dlg = qim::vantrel_overlay::dialog;
using vw::vantrel_tab_view::VantrelTabView;

namespace {

constexpr float kBodyWidth = 520.0f;
constexpr float kBodyHeight = 470.0f;

}  // namespace

VantrelTabView event_editor_tab_view() {
  return VantrelTabView()
      .with_tab(languages::ui_text(texts::event::details))
      .with_tab(languages::ui_text(texts::event::time))
      .with_tab(languages::ui_text(texts::event::reminders));
}

EditorTabs mount_editor_tabs(dlg::VantrelController& c, dlg::DialogBodyContext& body) {
  auto tabs = std::make_unique<VantrelTabView>(event_editor_tab_view());
  // Taken before the view is moved into the controller, because the page ids that fill this list
  // exist only once the view has been inserted.
  const auto contents = tabs->contents;
  EditorTabs out;
  const auto host = dlg::dialog_clear_content(body, c, 0.0f);
  vc::LayoutProps props;
  props.min_height = props.max_height = kBodyHeight;
  props.clip_children = 1;  // the tabs not shown wait beside the shown one
  out.tab_view = vc::controller_insert_child(c, host, {}, props, std::move(tabs));
  *body.main_widget = out.tab_view;
  {
    auto rows = body.rows->borrow();
    rows->rows.emplace_back(out.tab_view, kBodyHeight);
  }
  body.cells->width_request = kBodyWidth;
  body.cells->content_height = body.cells->body_height = kBodyHeight;
  vw::vantrel_flex::FlexLayout column;
  column.padding_top = column.padding_bottom = 14.0f;
  column.spacing = 8.0f;
  column.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  for (auto& page : out.pages) {
    page = vc::controller_insert_child(c, out.tab_view, {}, {}, std::make_unique<vw::vantrel_flex::VantrelColumn>(column));
  }
  contents->assign(out.pages.begin(), out.pages.end());
  return out;
}

std::vector<dlg::WidgetId> tab_page_focus_order(dlg::VantrelController& c, const EditorTabs& tabs) {
  std::size_t index = 0;
  if (const auto* view = vc::controller_widget_as<VantrelTabView>(c, tabs.tab_view); view && !view->tabs.empty()) {
    // Keeps the array access in range: with three pages an index of 5 becomes 2. A missing view,
    // or one without tabs, leaves the index at 0.
    index = std::min<std::size_t>(view->normalised(view->selected()), tabs.pages.size() - 1);
  }
  vc::controller_ensure_layout_if_dirty(c);
  // The strip first: the keys reach the other pages through it.
  std::vector<dlg::WidgetId> out;
  if (const auto* e = vc::controller_entry(c, tabs.tab_view); e && e->widget->is_focusable()) out.push_back(tabs.tab_view);
  vc::controller_collect_focusable(c, tabs.pages[index], out);
  return out;
}

// The lambda holds its own copy of the ids, so the caller's EditorTabs may go away. It works out
// the order on each call, so a tab switch shows in the next one.
void set_focus_order_provider(const qim::vantrel_overlay::runtime::FocusOrderCell& slot, const EditorTabs& tabs) {
  *slot = [tabs](dlg::VantrelController& c) { return tab_page_focus_order(c, tabs); };
}

}  // namespace qim_app_shared::pages::event_editor
