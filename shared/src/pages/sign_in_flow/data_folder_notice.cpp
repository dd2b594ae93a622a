#include "pages/sign_in_flow/data_folder_notice.h"

#include <atomic>

#include "core/kdSockets/refused_data_folder.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::sign_in_flow {

std::optional<sign_in_dialogs::OverlayId> show_data_folder_notice(const sign_in_dialogs::OverlayHandle& overlay) {
  if (!overlay.runtime) return std::nullopt;  // no window yet: the notice waits
  // Once a run: the folders are looked at when the program starts, and the
  // notice asks for a new start once they are mended.
  static std::atomic<bool> looked{false};
  if (looked.exchange(true)) return std::nullopt;
  auto text = core::kd_sockets::refused_data_folder_text(languages::frame_language());
  if (!text) return std::nullopt;
  return sign_in_dialogs::sign_in_message_dialog_show(overlay, languages::ui_text(texts::program::data_folder_not_used),
                                                      std::move(*text));
}

}  // namespace qim_app_shared::pages::sign_in_flow
