#pragma once
// The main window's icon: the application's logo fitted centred into
// 256 x 256 pixels, built once per process.

#include <memory>

#include "base/error.h"

namespace qim::platform {
struct WindowIcon;
}

namespace qim_app_shared::host {

/// Builds the icon from the logo drawing.
qim::Result<std::shared_ptr<const qim::platform::WindowIcon>> build_window_icon();
/// The process's icon, built on first use; a logo that cannot be drawn is fatal.
std::shared_ptr<const qim::platform::WindowIcon> window_icon();

}  // namespace qim_app_shared::host
