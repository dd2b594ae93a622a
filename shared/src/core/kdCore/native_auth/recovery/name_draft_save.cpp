#include "core/kdCore/native_auth/recovery/name_draft_save.h"

#include "core/kdCore/native_auth/operations/sign_in_clock.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_core::native_auth {

void store_details_draft(const std::string& first_name, const std::string& last_name) {
  std::uint64_t generation = 0;
  std::uint64_t draft = 0;
  {
    auto guard = client_state_lock();
    SignedInSession& s = guard.session();
    if (!s.checkpoint || s.checkpoint->account_state != "pending_account_identity") return;
    s.checkpoint->first_name = first_name;
    s.checkpoint->last_name = last_name;
    draft = ++s.draft_counter;
    generation = s.sign_in_generation;
  }
  kd_sockets::spawn_task([generation, draft] { save_name_draft_later(generation, draft); });
}

void save_name_draft_later(std::uint64_t generation, std::uint64_t draft) {
  if (kd_sockets::runtime_services()) sign_in_wait(std::chrono::milliseconds(300));
  bool changed = false;
  {
    auto guard = client_state_lock();
    SignedInSession& s = guard.session();
    if (s.sign_in_generation != generation || s.draft_counter != draft || !s.checkpoint) return;
    if (auto saved = s.checkpoint->save(); !saved) {
      s.notice = saved.error().message;
      s.checkpoint_unsaved = true;
      changed = true;
    }
  }
  if (changed) mark_client_state_changed();
}

}  // namespace qim_app_shared::core::kd_core::native_auth
