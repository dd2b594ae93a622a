#pragma once
// Turns the editor's form into what the Google save task takes: the
// opened event with the edited texts and times, and, only for what the
// user touched, marker members in its JSON ("tavik_reminder_override",
// "tavik_availability_override", "tavik_recurrence_override") that
// replace that aspect of the provider's event. Untouched JSON travels byte
// for byte; a rewritten one has its members sorted.

#include <string>

#include "base/error.h"
#include "shell/dialogs/external_event_editor/editor_form.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

/// Checks the form in a fixed order; the first failure's message is the
/// error ("Enter an event title", "End time must follow start time", …).
qim::Result<ExternalEvent> build_save_payload(const ExternalEventForm& form, const ExternalEvent& opened,
                                              const std::string& zone_name);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
