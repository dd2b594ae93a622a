#pragma once
// Escape or a tap beside the editor would close it and lose what was typed;
// with changes in the form the editor asks first.

#include <functional>
#include <string>

#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/runtime/overlay_options.h"

namespace qim_app_shared::pages::event_editor {

/// The two checks of one editor's dialog entry, against what the editor
/// opened with.
struct EditorCloseChecks {
  /// Answers true (close now) when the form and its reminders are unchanged;
  /// otherwise opens "Discard changes?" and answers false. Never closes
  /// during a save.
  qim::vantrel_overlay::runtime::DismissCheck dismiss;
  /// True while the form or its reminders differ from what the editor opened with.
  qim::vantrel_overlay::runtime::UnsavedInput unsaved;
  /// What closing the window would lose: what was entered in this event.
  std::string loss;
};

/// Opens "Discard changes?" over the editor `editor`: "Keep editing" leaves
/// it open, "Discard" closes it. Every event editor asks with this dialog.
void ask_to_discard(qim::vantrel_overlay::runtime::OverlayHandle& handle,
                    qim::vantrel_overlay::runtime::OverlayId editor);
/// The same question with `body` saying what would be lost, and another
/// "Discard": `discard` runs instead of closing an editor (the window's
/// close asks with it). Answers its id.
qim::vantrel_overlay::runtime::OverlayId ask_to_discard(
    const qim::vantrel_overlay::runtime::OverlayHandle& handle, std::string body,
    std::function<void(qim::vantrel_overlay::runtime::OverlayHandle&)> discard);

}  // namespace qim_app_shared::pages::event_editor
