#pragma once
// Deleting the own picture or banner: a confirmation dialog ("Delete" or
// "Cancel"), then one request on the profile task slot whose outcome the
// page controller applies on a later frame.

#include <cstdint>

#include "core/kdCore/signed_in_session.h"
#include "pages/profile/profile_handles.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::profile {

inline constexpr std::uint8_t kDeleteButton = 3;
inline constexpr std::uint8_t kCancelButton = 2;

/// The confirmation's title, message and two buttons; both close the dialog.
qim::vantrel_overlay::dialog::DialogContent picture_delete_dialog_content(ProfileHandles handles,
                                                                          core::kd_core::SessionSnapshot session,
                                                                          ProfileImageKind kind);
/// The card's "delete" action: nothing while a profile task runs or without
/// a signed-in session, else the confirmation opens.
void picture_delete_confirm_open(ProfileHandles& handles, ProfileImageKind kind);
/// A confirmation button: Delete starts the deletion, any other does nothing.
void picture_delete_confirmed(ProfileHandles& handles, const core::kd_core::SessionSnapshot& session,
                              ProfileImageKind kind, std::uint8_t button);
/// The request itself (blocking): `ImageDeleted` or `Failed`.
ProfileTaskResult profile_delete_picture(const core::kd_core::SessionSnapshot& session, ProfileImageKind kind);

}  // namespace qim_app_shared::pages::profile
