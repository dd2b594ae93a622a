#pragma once
// What the host runs for the own-profile page each frame: following the
// signed-in account, filling the page from the drawer's cached profile,
// starting the load, applying whatever the profile task slot delivered,
// and reloading after the realtime connection authenticated again.

#include "languages/text_id.h"
#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

/// Every frame while the own-profile page is shown.
void profile_page_update(ProfileHandles& handles);
/// Every frame: takes the slot's result and applies it. True when one was applied.
bool profile_apply_result(ProfileHandles& handles);
/// A loaded or saved profile; `status` is the status line it shows.
void profile_apply_loaded(ProfileHandles& handles, LoadedProfile profile, languages::TextId status,
                          bool from_save = false);
/// The realtime connection authenticated again: an unedited, unsaving page
/// loads afresh when next shown.
void profile_refresh_after_reconnect(ProfileHandles& handles);
/// Another account signed in: the page state returns to its defaults, the
/// running profile and header-picture tasks lose their claim, and the
/// decoded pictures are dropped.
void profile_reset_for_account(ProfileHandles& handles);

}  // namespace qim_app_shared::pages::profile
