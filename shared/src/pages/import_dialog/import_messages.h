#pragma once
// The import's small message dialogs: "Import calendar" with an error (and,
// when the saved import cannot be read, the way to discard it), and the
// reminder to choose a source calendar first.

#include <functional>
#include <string>

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::import_dialog {

using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;

/// What "Discard saved import" does once confirmed (removing the saved
/// import of the account and opening the import again).
using DiscardAction = std::function<void(OverlayHandle&)>;

/// "Import calendar" with `text` and "Close"; with `discard`, also
/// "Discard saved import", which asks before it runs the action.
OverlayId show_import_error_dialog(const OverlayHandle& overlay, const std::string& text, DiscardAction discard = {});
/// The confirmation of discarding the saved import.
OverlayId show_discard_confirmation(const OverlayHandle& overlay, DiscardAction discard);
/// "Choose a source calendar" with what an import needs, and "Close".
OverlayId show_choose_source_dialog(const OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::import_dialog
