#pragma once
// The dialog in which the user creates a calendar or edits one. Its confirm
// button does no network work: it hands the form's values to the create or
// update task and closes once the task started, or says why nothing started.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/calendar_management/calendar_list_tasks.h"
#include "pages/calendar_month/calendar_context.h"
#include "widget_adapters/colour_field/colour_field.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::calendar_form {

using core::calendar_management::CalendarListSlot;
using core::horlane::Calendar;
using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;

/// The shared cells the form and the row menu work on.
struct CalendarFormHandles {
  std::shared_ptr<CalendarListSlot> slot = std::make_shared<CalendarListSlot>();
  calendar_month::Cell<calendar_month::CalendarListCache> lists =
      calendar_month::make_cell<calendar_month::CalendarListCache>();
};

/// The form's values; the colour lives in `colour` (the colour field writes it).
struct CalendarForm {
  std::mutex mutex;
  std::string name, description;
  bool primary = false, allow_emoji = false, allow_multi_language = true;
  bool allow_past_create = true, allow_past_edit = true;
  std::shared_ptr<colour_field::FormColourState> colour = std::make_shared<colour_field::FormColourState>();
};

/// The values the form opens with: a new calendar's defaults, or `calendar`'s.
void fill_calendar_form(CalendarForm& form, const std::optional<Calendar>& calendar);

/// Opens the form: for a new calendar without `calendar`, else to edit it.
/// Without a ready session only a message under the failure title opens.
void open_calendar_form(const CalendarFormHandles& handles, const OverlayHandle& overlay,
                        std::optional<Calendar> calendar, bool own_calendar);

/// The confirm action: starts the task; true when it started.
bool calendar_form_submit(const CalendarFormHandles& handles, const core::horlane::SessionCredentials& session,
                          const std::optional<Calendar>& calendar, CalendarForm& form, const OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::calendar_form
