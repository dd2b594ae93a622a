#pragma once
// What the first page needs and is slow to make the first time, made on
// another core while the windowing library starts and the window is made:
// the time zone database, read whole for the settings page's zone list, and
// the date patterns of the user's language for the month's title, and the
// random source and cipher that the stored session is read with. The
// process keeps both once made, so the UI thread then finds them ready, or
// waits for the making already under way instead of doing it again.

#include <thread>

namespace qim_app_shared::host {

/// Joins as it goes, at the latest when the run function returns.
std::jthread start_up_warm_up();

}  // namespace qim_app_shared::host
