#pragma once
// What one open picture editor shares between its body, its buttons and
// the cropper's completions: the cropper, the mounted widget and dialog
// ids, whether an upload was asked for, and what the upload is made with
// (a copy of the signed-in credentials, the page's handles and the kind).
// UI thread only.

#include <optional>

#include "core/kdCore/signed_in_session.h"
#include "pages/profile/profile_handles.h"
#include "vantrel_widgets/vantrelImageCropper/state/image_cropper_state.h"

namespace qim_app_shared::pages::profile {

struct PictureEditorCells {
  qim::vantrel_widgets::vantrel_image_cropper::ImageCropperHandle cropper;
  std::optional<qim::vantrel_overlay::runtime::WidgetId> cropper_widget_id;
  std::optional<qim::vantrel_overlay::runtime::OverlayId> editor_dialog_id;
  bool upload_in_progress = false;
  ProfileHandles handles;
  core::kd_core::SessionSnapshot session;
  ProfileImageKind kind = ProfileImageKind::Picture;
};

}  // namespace qim_app_shared::pages::profile
