#pragma once
// The external event editor: every way into it (the event card's Edit for
// a stored event, the drawer's add action for a calendar) goes through
// `open`, which checks the calendar and the event, asks for the scope of an
// edit of a repeating event, loads the current version from Google behind a
// waiting dialog, and ends in the tabbed form. UI thread only.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "external_calendars/external_writes.h"
#include "shell/dialogs/external_event_editor/editor_form.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

using external_calendars::ExternalEditorContext;
using qim::vantrel_controller::VantrelController;
using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;
using qim::vantrel_widgets::WidgetId;

/// Where the next dialog goes: in place of `dialog` when set, else new.
struct DialogPlace {
  bool replace = false;
  OverlayId dialog = 0;
};

/// What one opening is for: the date it opened on and the editor zone.
struct EditorDay {
  Date date;
  std::string zone;
};

class ExternalEventEditor {
 public:
  /// A stored event (`event_id`) or a new one in `calendar_id`; every
  /// outcome is a dialog, a refusal one titled "Event".
  static void open(const ExternalEditorContext& context, const OverlayHandle& overlay, const std::string& calendar_id,
                   const std::optional<std::string>& event_id, const EditorDay& day, DialogPlace place);

  /// Fills the form from `event` and opens (or puts in place) the editor.
  static void show_form(const ExternalEditorContext& context, const OverlayHandle& overlay,
                        const ExternalCalendar& calendar, const std::vector<ExternalCalendar>& calendar_choices,
                        const ExternalEvent& event, bool existing, const EditorDay& day, DialogPlace place);

  /// Reads the current version from Google behind a waiting dialog, then
  /// opens the form on it.
  static void load_current_event(const ExternalEditorContext& context, const OverlayHandle& overlay,
                                 const ExternalCalendar& calendar, const ExternalEvent& event, const EditorDay& day,
                                 DialogPlace place, ExternalEditScope scope);

  /// Lays the form's fields out on the Details, Time and Reminders pages,
  /// after removing what the pages held.
  static void build_form(VantrelController& controller, const std::array<WidgetId, 3>& pages,
                         const ExternalCalendar& calendar, const std::vector<ExternalCalendar>& calendar_choices,
                         const FormCell& form, const OverlayHandle& overlay, const RebuildCell& rebuild,
                         const Date& default_date, bool existing);
};

/// Opens `content` in place of the dialog `place` names, or as a new one.
void place_dialog(const OverlayHandle& overlay, DialogPlace place, qim::vantrel_overlay::dialog::DialogContent content);

/// The label of a reminder offset ("1 hour before", "45 minutes before").
std::string reminder_offset_label(std::int32_t minutes);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
