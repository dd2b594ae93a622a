#include "host/stored_session_watch.h"

#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::host {

namespace kc = core::kd_core;
namespace ks = core::kd_sockets;

void StoredSessionWatch::step() {
  bool signed_in = false;
  {
    auto session = kc::client_state_lock();
    signed_in = !session->primary_login_identifier.empty() && !session->session_token.empty() &&
                !session->user_uuid.empty();
  }
  if (!signed_in) {
    // Removals by this process's own sign-out are no news.
    m_watch.reset();
    m_tried = false;
    m_removed->store(false);
    return;
  }
  if (!m_tried) {
    // Asked once a sign-in: a storage that cannot be watched is not asked every frame.
    m_tried = true;
    if (auto services = ks::runtime_services(); services && services->storage) {
      auto watch = services->storage->watch_removal(kc::kSessionKey, [removed = m_removed] {
        removed->store(true);
        ks::wake_ui();
      });
      if (watch) m_watch = std::move(*watch);
    }
  }
  if (m_removed->exchange(false)) {
    kc::session_ended_elsewhere(languages::ui_text(texts::program::you_were_signed_out));
  }
}

}  // namespace qim_app_shared::host
