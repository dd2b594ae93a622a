#pragma once
// The licences list (every component, searchable by name and licence) and
// the licence dialog of one component, opened by tapping its row.

#include <cstddef>
#include <string>

#include "languages/language.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::about::licences {

using qim::vantrel_overlay::runtime::OverlayHandle;

/// Opens the licences list dialog over the page.
void licences_list_show(const OverlayHandle& overlay);
/// Opens the licence of component `index` (an index past the list is a fatal error).
void licences_dialog_show(const OverlayHandle& overlay, std::size_t index);
/// The licence dialog's text: name, licence, source, then each notice.
std::string licence_component_text(std::size_t index, languages::Language language);

}  // namespace qim_app_shared::shell::dialogs::about::licences
