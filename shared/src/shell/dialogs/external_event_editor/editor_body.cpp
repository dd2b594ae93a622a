#include "shell/dialogs/external_event_editor/editor_body.h"

#include <algorithm>

#include "pages/event_editor/editor_text.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace dlg = qim::vantrel_overlay::dialog;
using vw::vantrel_tab_view::VantrelTabView;

namespace {

constexpr float kBodyWidth = 520.0f;
constexpr float kBodyHeight = 470.0f;

// The form's calendar among the choices, else the event's own.
ExternalCalendarRow resolve_calendar(const FormCell& form, const std::vector<ExternalCalendarRow>& choices,
                                     const ExternalCalendarRow& own) {
  const std::string id = form->with([](const ExternalEventForm& f) { return f.calendar_id; });
  auto found = std::find_if(choices.begin(), choices.end(), [&](const auto& row) { return row.id == id; });
  return found == choices.end() ? own : *found;
}

struct ExternalEditorBody {
  std::vector<ExternalCalendarRow> calendar_choices;
  ExternalCalendarRow calendar;
  FormCell form;
  OverlayHandle overlay;
  RebuildCell rebuild;
  Date default_date;
  bool existing = false;
  std::array<WidgetId, 3> pages{};
  WidgetId tab_view = 0;

  void update(VantrelController& c) {
    if (*rebuild) {
      ExternalEventEditor::build_form(c, pages, resolve_calendar(form, calendar_choices, calendar), calendar_choices,
                                      form, overlay, rebuild, default_date, existing);
      *rebuild = false;
    }
  }
};

}  // namespace

VantrelTabView event_editor_tab_view() {
  return VantrelTabView()
      .with_tab(pages::event_editor::editor_text(8, 13))
      .with_tab(pages::event_editor::editor_text(8, 14))
      .with_tab(pages::event_editor::editor_text(8, 15));
}

std::vector<WidgetId> tab_page_focus_order(VantrelController& c, WidgetId tab_view,
                                           const std::array<WidgetId, 3>& pages) {
  std::size_t index = 0;
  if (const auto* tabs = vc::controller_widget_as<VantrelTabView>(c, tab_view); tabs && !tabs->tabs.empty()) {
    index = std::min<std::size_t>(tabs->normalised(tabs->selected()), pages.size() - 1);
  }
  vc::controller_ensure_layout_if_dirty(c);
  std::vector<WidgetId> out;
  vc::controller_collect_focusable(c, pages[index], out);
  return out;
}

void set_focus_order_provider(const qim::vantrel_overlay::runtime::FocusOrderCell& slot, WidgetId tab_view,
                              const std::array<WidgetId, 3>& pages) {
  *slot = [tab_view, pages](VantrelController& c) { return tab_page_focus_order(c, tab_view, pages); };
}

ExternalEditorBodyBuilder::ExternalEditorBodyBuilder(std::vector<ExternalCalendarRow> calendar_choices,
                                                     ExternalCalendarRow calendar, FormCell form, OverlayHandle overlay,
                                                     RebuildCell rebuild, Date default_date, bool existing)
    : m_choices(std::move(calendar_choices)),
      m_calendar(std::move(calendar)),
      m_form(std::move(form)),
      m_overlay(std::move(overlay)),
      m_rebuild(std::move(rebuild)),
      m_default_date(default_date),
      m_existing(existing) {}

dlg::DialogBodyHook ExternalEditorBodyBuilder::build(OverlayHandle&, VantrelController& c,
                                                     dlg::DialogBodyContext& context) {
  auto tabs = std::make_unique<VantrelTabView>(event_editor_tab_view());
  const auto contents = tabs->contents;
  ExternalEditorBody body{m_choices, m_calendar, m_form, m_overlay, m_rebuild, m_default_date, m_existing};
  // One fixed row, as in the calendar's own editor: pages change height as
  // fields come and go, and a dialog of one size keeps the tabs in place.
  const WidgetId host = dlg::dialog_clear_content(context, c, 0.0f);
  vc::LayoutProps props;
  props.min_height = props.max_height = kBodyHeight;
  body.tab_view = vc::controller_insert_child(c, host, {}, props, std::move(tabs));
  *context.main_widget = body.tab_view;
  {
    auto rows = context.rows->borrow();
    rows->rows.emplace_back(body.tab_view, kBodyHeight);
  }
  context.cells->width_request = kBodyWidth;
  context.cells->content_height = context.cells->body_height = kBodyHeight;
  vw::vantrel_flex::FlexLayout column;
  column.padding_top = column.padding_bottom = 14.0f;
  column.spacing = 8.0f;
  column.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  for (auto& page : body.pages) {
    page = vc::controller_insert_child(c, body.tab_view, {}, {}, std::make_unique<vw::vantrel_flex::VantrelColumn>(column));
  }
  contents->assign(body.pages.begin(), body.pages.end());
  ExternalEventEditor::build_form(c, body.pages, resolve_calendar(m_form, m_choices, m_calendar), m_choices, m_form,
                                  m_overlay, m_rebuild, m_default_date, m_existing);
  set_focus_order_provider(context.order_provider, body.tab_view, body.pages);
  return [body = std::move(body)](VantrelController& c, const dlg::DialogBodyFrame&) mutable {
    body.update(c);
  };
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
