#include "core/horlane/changes_wait.h"

#include "core/horlane/mutation_journal.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/services_silence.h"

namespace qim_app_shared::core::horlane {

bool changes_wait_for_services(const std::string& owner) {
  if (kd_core::shows_offline(kd_core::client_state_lock().session())) return true;
  // Read afresh: what this process last saw of the journal may be behind it.
  if (!load_horlane_journal(owner)) return false;
  return !waiting_horlane_mutations(owner).empty();
}

}  // namespace qim_app_shared::core::horlane
