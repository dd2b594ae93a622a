#pragma once
// Escape or a tap beside the editor would close it and lose what was typed;
// with changes in the form the editor asks first.

#include "pages/event_editor/event_dialog_context.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/runtime/overlay_options.h"

namespace qim_app_shared::pages::event_editor {

/// For the editor's dialog entry: answers true (close now) when the form and
/// its reminders are as they were when the editor opened; otherwise opens
/// "Discard changes?" and answers false. Never closes during a save.
qim::vantrel_overlay::runtime::DismissCheck editor_dismiss_check(const EventDialogContext& context);

/// Opens "Discard changes?" over the editor `editor`: "Keep editing" leaves
/// it open, "Discard" closes it. Every event editor asks with this dialog.
void ask_to_discard(qim::vantrel_overlay::runtime::OverlayHandle& handle,
                    qim::vantrel_overlay::runtime::OverlayId editor);

}  // namespace qim_app_shared::pages::event_editor
