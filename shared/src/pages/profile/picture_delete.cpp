#include "pages/profile/picture_delete.h"

#include "core/user_profile/own_profile_service.h"
#include "languages/ui_text.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace dlg = qim::vantrel_overlay::dialog;
namespace ks = core::kd_sockets;
namespace kc = core::kd_core;
using languages::ui_text;

dlg::DialogContent picture_delete_dialog_content(ProfileHandles handles, kc::SessionSnapshot session,
                                                 ProfileImageKind kind) {
  const bool picture = kind == ProfileImageKind::Picture;
  dlg::DialogContent content;
  content.title =
      ui_text(picture ? texts::additional::delete_profile_picture : texts::additional::delete_banner_picture);
  content.has_title = true;
  content.body =
      ui_text(picture ? texts::additional::remove_your_profile_picture : texts::additional::remove_your_banner_picture);
  // One action behind both buttons, told which button it runs for.
  auto action = std::make_shared<std::function<void(std::uint8_t)>>(
      [handles = std::move(handles), session = std::move(session), kind](std::uint8_t button) mutable {
        picture_delete_confirmed(handles, session, kind, button);
      });
  for (const auto& [label, button] : {std::pair{ui_text(texts::common::delete_), kDeleteButton},
                                      std::pair{ui_text(texts::common::cancel), kCancelButton}}) {
    dlg::DialogButton b;
    b.label = label;
    b.closes = true;
    b.action = [action, button = button](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { (*action)(button); };
    content.buttons.push_back(std::move(b));
  }
  content.has_buttons = true;
  return content;
}

void picture_delete_confirm_open(ProfileHandles& handles, ProfileImageKind kind) {
  if (handles.slot->in_flight() || !handles.overlay.runtime) return;
  auto session = kc::current_session_snapshot();
  if (!session.signed_in()) return;
  dlg::overlay_open_dialog(handles.overlay, dlg::application_dialog_spec(),
                           picture_delete_dialog_content(handles, std::move(session), kind));
}

void picture_delete_confirmed(ProfileHandles& handles, const kc::SessionSnapshot& session, ProfileImageKind kind,
                              std::uint8_t button) {
  if (button != kDeleteButton) return;
  auto started = client_task::launch_task(handles.slot, ui_text(texts::additional::deleting_profile_image),
                                          [session, kind]() -> client_task::TaskResult<ProfileTaskResult> {
                                            return profile_delete_picture(session, kind);
                                          });
  if (!started) profile_show_message_dialog(handles, started.error().message);
}

ProfileTaskResult profile_delete_picture(const kc::SessionSnapshot& session, ProfileImageKind kind) {
  auto deleted = core::user_profile::user_profile_delete_image(session, kind);
  if (!deleted) return {session.user_uuid, Failed{{}, std::move(deleted.error())}};
  return {session.user_uuid, ImageDeleted{kind}};
}

}  // namespace qim_app_shared::pages::profile
