/*
 * Mounts the editor's tabs, fills their pages from the shared form and refills them when a rebuild
 * is asked for. `build` does the first fill itself, then returns a hook that owns a copy of the
 * builder's data and checks the rebuild flag each frame. The form and the flag are shared cells,
 * so the hook sees changes made through the other holders.
 */
#include "shell/dialogs/external_event_editor/editor_body.h"

#include <algorithm>

#include "pages/event_editor/event_form/editor_tabs.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace dlg = qim::vantrel_overlay::dialog;

namespace {

// The form's calendar among the choices, else the event's own.
ExternalCalendar resolve_calendar(const FormCell& form, const std::vector<ExternalCalendar>& choices,
                                     const ExternalCalendar& own) {
  // Only the id is read inside the form's accessor; the search runs on the copy afterwards.
  const std::string id = form->with([](const ExternalEventForm& f) { return f.calendar_id; });
  auto found = std::find_if(choices.begin(), choices.end(), [&](const auto& row) { return row.id == id; });
  return found == choices.end() ? own : *found;
}

// What the frame hook needs to fill the pages again after `build` has returned.
struct ExternalEditorBody {
  std::vector<ExternalCalendar> calendar_choices;
  ExternalCalendar calendar;
  FormCell form;
  OverlayHandle overlay;
  RebuildCell rebuild;
  Date default_date;
  bool existing = false;
  std::array<WidgetId, 3> pages{};

  // The flag is cleared only after the pages are built, so requests raised during the rebuild are
  // covered by it and do not cause another one on the next frame. The calendar is looked up anew
  // because the form may have changed it.
  void update(VantrelController& c) {
    if (*rebuild) {
      ExternalEventEditor::build_form(c, pages, resolve_calendar(form, calendar_choices, calendar), calendar_choices,
                                      form, overlay, rebuild, default_date, existing);
      *rebuild = false;
    }
  }
};

}  // namespace

ExternalEditorBodyBuilder::ExternalEditorBodyBuilder(std::vector<ExternalCalendar> calendar_choices,
                                                     ExternalCalendar calendar, FormCell form, OverlayHandle overlay,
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
  ExternalEditorBody body{m_choices, m_calendar, m_form, m_overlay, m_rebuild, m_default_date, m_existing};
  const auto tabs = pages::event_editor::mount_editor_tabs(c, context);
  // Must be set before the body moves into the hook, or later rebuilds would target page ids of 0.
  body.pages = tabs.pages;
  ExternalEventEditor::build_form(c, body.pages, resolve_calendar(m_form, m_choices, m_calendar), m_choices, m_form,
                                  m_overlay, m_rebuild, m_default_date, m_existing);
  pages::event_editor::set_focus_order_provider(context.order_provider, tabs);
  // The lambda is mutable because `update` is not a const method.
  return [body = std::move(body)](VantrelController& c, const dlg::DialogBodyFrame&) mutable {
    body.update(c);
  };
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
