#pragma once
// The calendar pages' per-frame step that ends an edit hand-off: takes the
// loaded edit context and puts the editor (or a message) in place of the
// dialog that asked for it.

#include "pages/event_editor/event_dialog/editor_context.h"

namespace qim_app_shared::pages::event_editor {

/// True when a result was taken (the frame has something to show).
bool edit_handoff_step(const EditorContext& context, const OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::event_editor
