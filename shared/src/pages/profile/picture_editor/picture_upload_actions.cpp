/*
 * Turns the editor's button clicks into cropper requests and handles what the cropper hands back.
 * An upload goes from the click through the crop request to its completion, which launches a task
 * in the profile slot and then closes the dialog. A JPG save goes through the same cropper but
 * ends in a log line, or a message when it failed. The upload steps share one flag in the editor
 * cells, which stays set from the click until a step fails.
 */
#include "pages/profile/picture_editor/picture_upload_actions.h"

#include "base/log.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/placeholders.h"
#include "pages/profile/network/profile_upload.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"
#include "vantrel_widgets/vantrelImageCropper/api/image_cropper_api.h"

namespace qim_app_shared::pages::profile {

namespace vic = qim::vantrel_widgets::vantrel_image_cropper;
namespace ovr = qim::vantrel_overlay::runtime;
using languages::ui_text;

namespace {

// Does nothing until the cropper widget is mounted and an overlay runtime exists, so callers need
// not check either.
void invalidate_cropper(const PictureEditorCells& cells) {
  if (cells.cropper_widget_id && cells.handles.overlay.runtime) {
    ovr::ui_queue_invalidate(cells.handles.overlay, *cells.cropper_widget_id);
  }
}

bool cropper_busy(PictureEditorCells& cells) {
  auto s = cells.cropper.borrow();
  return vic::image_cropper_is_busy(*s);
}

// Starts the upload of an encoded crop; true when it runs.
bool begin_upload(PictureEditorCells& cells, std::string bytes, BannerAnchor anchor) {
  qim::log::info(kProfileLogTarget, std::string("profile: begin_upload_image_async target=") +
                                        profile_image_kind_log_name(cells.kind) + " bytes=" +
                                        std::to_string(bytes.size()) + " anchor=" + anchor_log_text(anchor));
  // The task owns this request and captures no cells, so the upload can go on after the editor has
  // closed.
  PictureUploadRequest request{cells.session, std::move(bytes), anchor, cells.kind};
  const std::string status = ui_text(texts::additional::uploading_profile_image);
  auto started = client_task::launch_task(cells.handles.slot, status,
                                          [request = std::move(request)]() -> client_task::TaskResult<ProfileTaskResult> {
                                            return profile_upload_picture(request);
                                          });
  // The slot can refuse the task; the page is then not marked busy, and false tells the completion
  // to keep the editor open.
  if (!started) {
    profile_show_message_dialog(cells.handles, started.error().message);
    return false;
  }
  profile_mark_image_busy(*cells.handles.state, cells.kind, status);
  return true;
}

}  // namespace

void picture_editor_message(const ProfileHandles& handles, std::string message) {
  // Without an overlay runtime there is nowhere to show a dialog, and the message is dropped.
  if (!handles.overlay.runtime) return;
  sign_in_dialogs::sign_in_message_dialog_show(handles.overlay, ui_text(texts::additional::image_cropper),
                                               std::move(message));
}

void picture_upload_click(const std::shared_ptr<PictureEditorCells>& cells) {
  // The flag covers an upload already asked for, and the cropper check covers its other work.
  // Either one turns a second click into a log line.
  if (cells->upload_in_progress || cropper_busy(*cells)) {
    qim::log::info(kProfileLogTarget, "profile: cropper upload action ignored because cropper is busy");
    return;
  }
  // Set before the request is made, so the flag is already up whenever the completion runs; the
  // refusal path below takes it down again.
  cells->upload_in_progress = true;
  qim::log::info(kProfileLogTarget, "profile: cropper upload action tapped");
  core::kd_sockets::runtime_request_frame();
  // The cells hold the cropper, so a callback that owned the cells could keep a closed editor
  // alive and still upload its crop.
  std::weak_ptr<PictureEditorCells> weak = cells;
  auto queued = vic::image_cropper_request_crop_output(cells->cropper, [weak](vic::CropOutputResult outcome) {
    // An editor closed meanwhile was cancelled: its crop goes nowhere.
    if (auto live = weak.lock()) picture_upload_completion(live, std::move(outcome));
  });
  if (queued) {
    if (cells->cropper_widget_id) {
      invalidate_cropper(*cells);
    } else {
      qim::log::warn(kProfileLogTarget, "profile: cropper upload action has no cropper widget id");
    }
    return;
  }
  // No completion follows a refused request, so the flag has to be cleared here or Upload would
  // stay blocked.
  cells->upload_in_progress = false;
  // The refusal is recognised by its exact text, so this string must stay equal to the cropper's.
  // Busy is only logged, while other errors reach the user.
  if (queued.error().message == "cropper is busy") {
    qim::log::info(kProfileLogTarget, "profile: cropper upload action encountered busy state during start");
    return;
  }
  picture_editor_message(cells->handles,
                         languages::fill_named_placeholder(ui_text(texts::additional::unable_to_prepare_upload), "{error}", queued.error().message));
}

void picture_upload_completion(const std::shared_ptr<PictureEditorCells>& cells, vic::CropOutputResult outcome) {
  // Saved is the outcome kind of the JPG path and carries no crop to upload.
  if (outcome.kind == vic::CropOutputResult::Kind::Saved) return;
  if (outcome.kind == vic::CropOutputResult::Kind::Failed) {
    cells->upload_in_progress = false;
    qim::log::warn(kProfileLogTarget, "profile: cropper completion returned error: " + outcome.message);
    picture_editor_message(cells->handles, outcome.message);
    return;
  }
  auto& encoded = outcome.encoded;
  // The first two passthrough values come back with the crop as the banner anchor. They are read
  // for a picture too, although only the banner's config enables the anchor.
  const BannerAnchor anchor{encoded.passthrough[0], encoded.passthrough[1]};
  qim::log::info(kProfileLogTarget, "profile: cropper completion success bytes=" +
                                        std::to_string(encoded.bytes.size()) + " anchor=" + anchor_log_text(anchor));
  qim::log::info(kProfileLogTarget, "profile: cropper completion invoking page callback");
  const bool started = begin_upload(*cells, std::string(encoded.bytes.begin(), encoded.bytes.end()), anchor);
  qim::log::info(kProfileLogTarget, "profile: cropper completion page callback returned");
  if (!started) {
    // The crop stays in the open editor, and Upload may be pressed again.
    cells->upload_in_progress = false;
    return;
  }
  // The flag stays set after a successful start, so another click before the dialog is gone cannot
  // start a second upload.
  if (cells->editor_dialog_id && cells->handles.overlay.runtime) {
    qim::log::info(kProfileLogTarget, "profile: cropper completion requesting dialog dismiss");
    ovr::overlay_close(cells->handles.overlay, *cells->editor_dialog_id);
  } else {
    qim::log::warn(kProfileLogTarget, "profile: cropper completion has no dialog id to dismiss");
  }
}

void picture_save_jpg_click(const std::shared_ptr<PictureEditorCells>& cells) {
  // Unlike the upload callback, this one owns a copy of the handles, so the result can still be
  // reported after the editor has closed.
  auto queued = vic::image_cropper_request_jpeg_save(
      cells->cropper, "cropped-image.jpg",
      [handles = cells->handles](vic::CropOutputResult outcome) { picture_save_jpg_completion(handles, std::move(outcome)); });
  if (!queued) {
    picture_editor_message(cells->handles,
                           languages::fill_named_placeholder(ui_text(texts::additional::unable_to_save_jpg), "{error}", queued.error().message));
    return;
  }
  core::kd_sockets::runtime_request_frame();
  invalidate_cropper(*cells);
}

void picture_save_jpg_completion(const ProfileHandles& handles, vic::CropOutputResult outcome) {
  // Saved names the kind of outcome, not success: a set error means the save failed, and only then
  // does a dialog appear. Other kinds end here without a message.
  if (outcome.kind != vic::CropOutputResult::Kind::Saved) return;
  qim::log::info(kProfileLogTarget, "profile: cropper save jpg completion file=" + outcome.file_name +
                                        " ok=" + (outcome.error ? "false" : "true"));
  if (outcome.error)
    picture_editor_message(handles, languages::fill_named_placeholder(ui_text(texts::additional::unable_to_save_jpg), "{error}", *outcome.error));
}

}  // namespace qim_app_shared::pages::profile
