#pragma once
// The small notice that tells why a connected-calendar task did not start
// or what it found: a title, a message and one "Close".

#include <string>

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

void open_notice_dialog(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, std::string title,
                        std::string message);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
