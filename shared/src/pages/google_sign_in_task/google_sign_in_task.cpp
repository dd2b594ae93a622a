#include "pages/google_sign_in_task/google_sign_in_task.h"

#include "core/kdSockets/runtime_services.h"
#include "pages/sign_in_dialogs/sign_in_task.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::google_sign_in_task {
namespace {

namespace gs = google_sign_in;
namespace sd = sign_in_dialogs;
namespace dlg = qim::vantrel_overlay::dialog;

}  // namespace

void google_sign_in_start(const login::LoginCellsRef& login, const GoogleSignInCellsRef& google) {
  auto channel = gs::cancel_channel();
  const std::string title = languages::ui_text(texts::sign_in::sign_in_with_google);
  auto generation = login->slot->start(title);
  if (!generation) {
    sd::sign_in_message_dialog_show(login->overlay, languages::ui_text(texts::additional::google_sign_in_failed),
                                    generation.error().message);
    return;
  }
  gs::GoogleAttempt attempt{channel.receiver, google->browser_returned};
  core::kd_sockets::spawn_task([slot = login->slot, g = *generation, attempt = std::move(attempt),
                                settings = google->settings]() mutable {
    sd::finish_task(*slot, g, gs::google_desktop_sign_in(std::move(attempt), settings));
  });
  google->browser_returned->store(false);
  {
    std::lock_guard lock(google->cancel_mutex);
    google->cancel = std::move(channel.sender);
  }
  dlg::DialogContent content;
  content.title = title;
  content.has_title = true;
  content.body = languages::ui_text(texts::additional::complete_sign_in_in);
  // Wide enough for the one-line instruction.
  content.max_size = std::array<float, 2>{560, 0};
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = false;
  std::weak_ptr<GoogleSignInCells> weak = google;
  cancel.action = [weak](auto&, auto, auto) {
    if (auto cells = weak.lock()) google_sign_in_cancel(*cells);
  };
  content.buttons.push_back(std::move(cancel));
  content.has_buttons = true;
  const auto id = dlg::overlay_open_dialog(login->overlay, dlg::application_dialog_spec(), std::move(content));
  std::lock_guard lock(login->progress->mutex);
  if (login->progress->id) qim::vantrel_overlay::runtime::overlay_close(login->overlay, *login->progress->id);
  login->progress->id = id;
}

void google_sign_in_cancel(GoogleSignInCells& google) {
  std::optional<gs::CancelSender> sender;
  {
    std::lock_guard lock(google.cancel_mutex);
    sender.swap(google.cancel);
  }
  if (sender) sender->send();
}

void google_sign_in_host_step(login::LoginCells& login, GoogleSignInCells& google) {
  if (google.browser_returned->exchange(false) && !login.slot->has_result()) {
    sd::show_progress_dialog(*login.progress, login.overlay, languages::ui_text(texts::sign_in::sign_in_with_google));
  }
  if (login.slot->has_result()) {
    std::optional<gs::CancelSender> dropped;
    std::lock_guard lock(google.cancel_mutex);
    // Dropped without firing: the attempt has already ended.
    if (google.cancel) dropped.swap(google.cancel);
  }
}

}  // namespace qim_app_shared::pages::google_sign_in_task
