#pragma once
// Choosing the public handle a changed display name is published with: a
// dialog with one input; a valid handle starts the save with it attached.

#include <memory>
#include <optional>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

/// What the chooser's input and its confirm button share.
struct HandleChooser {
  ProfileHandles handles;
  core::kd_core::SessionSnapshot session;
  ProfileRows rows;
  std::string handle_text;
  std::optional<qim::vantrel_overlay::runtime::OverlayId> dialog;
};

void handle_chooser_open(const ProfileHandles& handles, core::kd_core::SessionSnapshot session, ProfileRows rows);
/// Checks the typed handle: an invalid one keeps the chooser open with the
/// reason in the "Public handle" dialog; a valid one starts the save and
/// closes the chooser. True when the save was handed over.
bool handle_chooser_confirm(HandleChooser& chooser);

}  // namespace qim_app_shared::pages::profile
