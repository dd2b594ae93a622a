/*
 * Takes the transport's waiting update notice, puts the required version and this program's own
 * into the translated sentence, and shows it in a dialog. Dismissing that dialog posts a Close
 * command for the window.
 */
#include "pages/sign_in_flow/update_notice.h"

#include "core/kdCore/persisted_session.h"
#include "core/kdSockets/replies.h"
#include "languages/placeholders.h"
#include "texts/text_ids.h"
#include "platform/events/runtime_event_proxy.h"

namespace qim_app_shared::pages::sign_in_flow {
std::string update_required_message(const std::string& required) {
  std::string text = languages::ui_text(texts::sign_in::you_must_update_tavik);
  text = languages::fill_named_placeholder(std::move(text), "{current}", core::kd_core::kClientVersion);
  text = languages::fill_named_placeholder(std::move(text), "{required}", required);
  return text;
}

std::optional<sign_in_dialogs::OverlayId> show_update_notice(const sign_in_dialogs::OverlayHandle& overlay) {
  if (!overlay.runtime) return std::nullopt;  // no window yet: the notice waits
  // Taking uses the notice up, so this must stay below the window check; taken any earlier, a
  // notice that arrived before the window would be lost.
  auto notice = core::kd_sockets::take_update_required_notice();
  if (!notice) return std::nullopt;
  const auto id =
      sign_in_dialogs::sign_in_message_dialog_show(overlay, languages::ui_text(texts::sign_in::update_required),
                                                   update_required_message(notice->version));
  qim::vantrel_overlay::runtime::overlay_on_dismissed(overlay, id, [] {
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  });
  return id;
}

}  // namespace qim_app_shared::pages::sign_in_flow
