#pragma once
// The edit icons of the picture and banner cards: a file pick on a worker,
// then the picture editor, a dialog holding the cropper with its toolbar
// (Select, Reset, Snap, Fill) and Cancel, Save JPG and Upload.

#include <memory>
#include <vector>

#include "pages/profile/picture_editor/picture_editor_cells.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelImageCropper/api/image_cropper_api.h"

namespace qim_app_shared::pages::profile {

/// The edit icon: nothing while a profile task or a pick runs; otherwise the
/// file dialog opens on a worker and the kind is marked as being picked.
void picture_editor_pick(ProfileHandles& handles, ProfileImageKind kind);
/// True while a pick's outcome waits for the UI thread.
bool picture_pick_pending(const ProfileHandles& handles);
/// Every frame: a finished pick opens the editor with its bytes, shows the
/// "Image Picker" dialog for a failure, and ends quietly when cancelled.
void picture_editor_take_pick(ProfileHandles& handles);

/// The editor's cells over a new cropper for `kind`; none without a signed-in session.
struct PictureEditorParts {
  std::shared_ptr<PictureEditorCells> cells;
  qim::vantrel_widgets::vantrel_image_cropper::ImageCropperSession cropper;
};
std::optional<PictureEditorParts> picture_editor_parts(const ProfileHandles& handles, ProfileImageKind kind);
/// The dialog over the parts: the cropper as its body, and its three buttons.
qim::vantrel_overlay::dialog::DialogContent picture_editor_content(PictureEditorParts parts);
/// Decodes `bytes` into a new editor and opens it; nothing without a signed-in session.
void picture_editor_open(ProfileHandles& handles, ProfileImageKind kind, std::vector<std::uint8_t> bytes);
/// The toolbar's tools, in the order of the cropper's slots.
enum class PictureEditorTool { Select, Reset, Snap, Fill };
/// The toolbar button of `tool` acting on the editor of `cells`.
std::unique_ptr<qim::vantrel_widgets::vantrel_button::VantrelButton> picture_editor_tool_button(
    const std::shared_ptr<PictureEditorCells>& cells, PictureEditorTool tool);
/// Select inside the editor: another file into the same cropper.
void picture_editor_select_click(PictureEditorCells& cells);
/// Every frame: hands the open editor's finished cropper work to its completion.
void picture_editor_poll(ProfileHandles& handles, qim::vantrel_controller::VantrelController& controller);

}  // namespace qim_app_shared::pages::profile
