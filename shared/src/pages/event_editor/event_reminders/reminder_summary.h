#pragma once
// The one-line summary of a reminder in the editor's reminder list: timing,
// delivery, audience and importance.

#include <string>

#include "core/horlane/reminder_definitions/reminder_definition.h"

namespace qim_app_shared::pages::event_editor {

using core::horlane::reminder_definitions::ReminderDefinition;

std::string reminder_summary_text(const ReminderDefinition& d);

}  // namespace qim_app_shared::pages::event_editor
