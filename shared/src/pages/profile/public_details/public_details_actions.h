#pragma once
// The public details editors write straight into the page state; Save and
// Reload hand over to the save, the handle chooser or the load.

#include <string>

#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

/// An editor's new text, exactly as typed; marks the page edited.
void public_detail_changed(ProfilePageState& state, ProfileField field, const std::string& text);
void profile_save_click(ProfileHandles& handles);
void profile_reload_click(ProfileHandles& handles);

}  // namespace qim_app_shared::pages::profile
