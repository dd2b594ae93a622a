#pragma once
// The small doors through which the host, pages and dialogs touch the
// wellbeing controller's state. Each takes the state's lock itself and must
// not be called with it held; none reports an error.

#include <cstdint>
#include <functional>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing_choice/wellbeing_choice.h"

namespace qim_app_shared::core::wellbeing {

/// Which page the host shows, as far as the wellbeing controller cares.
enum class WellbeingPageKind { Other, Wellbeing, HabitDetail };

/// The host shows the wellbeing page in `view`; a new view of the habits
/// section is a cold start from the cache.
void wellbeing_controller_open(const WellbeingPageHandles& handles, WellbeingView view);
/// A page, section or dialog wants fresh data now.
void wellbeing_controller_mark_open(WellbeingControllerCell& cell);
/// The service reported a change made elsewhere: an incremental sync is due.
void mark_wellbeing_sync_dirty(WellbeingControllerCell& cell);
/// The account or sign-in changed: every slot is abandoned and every field
/// returns to its start value but the revision, which rises by one.
void invalidate_wellbeing_controller(const WellbeingPageHandles& handles);
/// With the state locked: an incremental sync may start now.
bool wellbeing_refresh_due(const WellbeingControllerState& state);
/// Whether the wellbeing pages need another frame. `detail_page_due` is the
/// habit detail page's own answer (a result waiting, its retry reached).
bool wellbeing_frame_pump(const WellbeingPageHandles& handles, WellbeingPageKind page,
                          const std::function<bool()>& detail_page_due = {});

}  // namespace qim_app_shared::core::wellbeing
