#pragma once
// The background load that precedes the editor of a stored Google event:
// the event as Google has it now, or for a series scope the master (marked
// "all") or the this-and-following snapshot built from master and
// occurrence. Runs on a runtime worker; touches only its result.

#include <string>

#include "base/error.h"
#include "external_calendars/google/google_tokens.h"
#include "shell/dialogs/external_event_editor/editor_form.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

struct LoadRequest {
  ExternalEvent event;  // as stored; for a series scope the chosen occurrence
  std::string account;  // the calendar's Google account
  std::string calendar_remote_id;
  std::string owner;  // who was signed in when the load started
  bool device = false;
  ExternalEditScope scope = ExternalEditScope::This;
};

/// One event read: "This Google event was deleted; refresh the calendar"
/// when Google reports it gone, "Google returned a different event" when
/// the reply names another id.
qim::Result<ExternalEvent> google_get_event(const external_calendars::google::GoogleAccess& access,
                                            const std::string& calendar, const std::string& event_id);

/// The event the form opens on, or the error that ended the load.
qim::Result<ExternalEvent> load_editor_event(const LoadRequest& request);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
