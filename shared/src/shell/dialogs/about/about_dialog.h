#pragma once
// The about dialog (with Licences and, for a signed-in user, Feedback) and the
// terms and privacy dialogs, each a read-only document in the UI language.
// A translated policy offers its English version, which alone has legal
// effect; the terms' Close waits until the reader has reached the end.

#include <cstdint>

#include "languages/language.h"
#include "shell/dialogs/about/about_documents.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::about {

using qim::vantrel_overlay::runtime::OverlayHandle;

/// Opens the terms (`DocumentKind::Terms`) or privacy dialog with the document in `language`.
void about_show_policy(const OverlayHandle& overlay, DocumentKind kind, languages::Language language);
/// Opens the about dialog; its buttons are chosen now and kept while it is open.
void about_dialog_open(const OverlayHandle& overlay);

}  // namespace qim_app_shared::shell::dialogs::about
