#pragma once
// The editor dialog's body: a tab view with the pages "Details", "Time" and
// "Reminders", built from the form and rebuilt whole whenever a change asks
// for it; its per-frame update also installs the reminders load.

#include <array>

#include "pages/event_editor/event_dialog/event_dialog_context.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::event_editor {

using qim::vantrel_overlay::runtime::WidgetId;

struct EventDialogParts {
  WidgetId tab_view = 0;
  /// Details, Time, Reminders.
  std::array<WidgetId, 3> pages{};
};

class EventDialogContent final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  explicit EventDialogContent(EventDialogContext context) : m_context(std::move(context)) {}
  qim::vantrel_overlay::dialog::DialogBodyHook build(OverlayHandle& handle,
                                                     qim::vantrel_overlay::dialog::VantrelController& controller,
                                                     qim::vantrel_overlay::dialog::DialogBodyContext& body) override;
  const EventDialogParts& parts() const { return m_parts; }
  const EventDialogContext& context() const { return m_context; }

 private:
  EventDialogContext m_context;
  EventDialogParts m_parts;
};

/// Empties the three pages and builds them again from the form.
void rebuild_event_dialog_tabs(qim::vantrel_controller::VantrelController& controller,
                               const std::array<WidgetId, 3>& pages, const EventDialogContext& context);

/// One frame of the open dialog: installs a finished reminders load and
/// rebuilds the pages when asked to.
void event_dialog_update(qim::vantrel_controller::VantrelController& controller, const std::array<WidgetId, 3>& pages,
                         const EventDialogContext& context);

}  // namespace qim_app_shared::pages::event_editor
