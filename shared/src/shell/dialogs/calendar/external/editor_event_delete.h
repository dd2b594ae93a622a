#pragma once
// The external event editor's "Delete": a "Delete Event" confirmation whose
// message follows the scope the user chose, and whose "Delete" starts the
// whole-series delete, or the single delete for one event, in the editor's
// slot; both dialogs close once it started, else an "Event" notice says why.

#include <string>

#include "external_calendars/external_writes.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

struct EditorDeleteRequest {
  external_calendars::ExternalEvent event;  // for a series: its master event
  std::string calendar_id;
  bool following = false;  // this and all following occurrences
  bool all = false;        // the whole series (read when following is not set)
  qim::vantrel_overlay::runtime::OverlayId editor = 0;
  external_calendars::ExternalEditorContext context;
};

/// The confirmation's message for the request's scope.
std::string editor_delete_message(const EditorDeleteRequest& request);

void confirm_editor_event_delete(const EditorDeleteRequest& request,
                                 const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

/// The confirmation's "Delete"; `confirm` is the confirmation's id.
void start_editor_event_delete(const EditorDeleteRequest& request,
                               const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                               qim::vantrel_overlay::runtime::OverlayId confirm);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
