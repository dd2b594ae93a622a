#pragma once
// The editor dialog's body: a tab view with the pages "Details", "Time" and
// "Reminders", laid out from the form, rebuilt on the frame after a field
// asked for it (however often it asked), measured every frame, and giving
// the dialog's keyboard navigation only the fields of the page showing.

#include <vector>

#include "shell/dialogs/external_event_editor/external_event_editor.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

class ExternalEditorBodyBuilder final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  ExternalEditorBodyBuilder(std::vector<ExternalCalendar> calendar_choices, ExternalCalendar calendar,
                            FormCell form, OverlayHandle overlay, RebuildCell rebuild, Date default_date,
                            bool existing);
  qim::vantrel_overlay::dialog::DialogBodyHook build(OverlayHandle& handle, VantrelController& controller,
                                                     qim::vantrel_overlay::dialog::DialogBodyContext& context) override;

 private:
  std::vector<ExternalCalendar> m_choices;
  ExternalCalendar m_calendar;
  FormCell m_form;
  OverlayHandle m_overlay;
  RebuildCell m_rebuild;
  Date m_default_date;
  bool m_existing;
};

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
