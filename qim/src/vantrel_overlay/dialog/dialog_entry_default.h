#pragma once
// The framework's default look for an application dialog entry, read from the
// current theme: centred, dimmed, modal, closed by a tap outside or Escape.

#include "vantrel_overlay/runtime/overlay_options.h"

namespace qim::vantrel_overlay::dialog {

runtime::OverlaySpec dialog_entry_default();

}  // namespace qim::vantrel_overlay::dialog
