#pragma once
// The select fields' long option lists (a time zone among hundreds) as the
// list dialog: a search field over a scrolling list whose rows stay inside the
// dialog's body, above its buttons.

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_widgets::vantrel_input_button {
struct ListDialogRequest;
}

namespace qim_app_shared::widget_adapters {

/// Opens the list dialog for a select field's request; answers its id.
qim::vantrel_overlay::runtime::OverlayId open_options_list_dialog(
    qim::vantrel_widgets::vantrel_input_button::ListDialogRequest request);

/// Makes the select fields' searchable lists open `open_options_list_dialog`
/// (the others keep the framework's plain list). Called once at start,
/// before any window is built.
void install_options_list_dialog();

}  // namespace qim_app_shared::widget_adapters
