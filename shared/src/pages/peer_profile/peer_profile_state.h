#pragma once
// What the peer profile page shows between frames: whose profile for
// whom, the status line, the loaded profile and a revision that moves with
// every visible change. The host starts the load once per (account, peer)
// and applies its result; the page reads a snapshot each frame.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdSockets/service_error.h"
#include "pages/peer_profile/peer_profile_record.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::peer_profile {

struct PeerProfileFields {
  std::string owner;
  std::string peer_id;
  std::string status;
  std::optional<PeerProfile> profile;
  std::uint64_t revision = 0;
  bool load_started = false;
  void bump();
};

struct PeerProfileState {
  std::mutex mutex;
  PeerProfileFields fields;
};

using PeerProfileSlot = client_task::TaskSlot<core::kd_sockets::ServiceResult<PeerProfile>>;

struct PeerProfileHandles {
  std::shared_ptr<PeerProfileState> state = std::make_shared<PeerProfileState>();
  std::shared_ptr<PeerProfileSlot> slot = std::make_shared<PeerProfileSlot>();
  /// The peer last chosen in the contacts (UI thread).
  std::shared_ptr<std::optional<PeerProfileRequest>> selected = std::make_shared<std::optional<PeerProfileRequest>>();
};

struct PeerProfileSnapshot {
  std::string status;
  std::optional<PeerProfile> profile;
  std::uint64_t revision = 0;
};

PeerProfileSnapshot peer_profile_snapshot(PeerProfileState& state);
/// "Label: value" for each non-blank detail, one per line, in the current language.
std::string peer_profile_detail_lines(const PeerProfile& profile);
/// While the page is shown: loads the selected peer once per (account, peer).
void peer_profile_start(PeerProfileHandles& handles);
/// Every frame: a finished load into the state; a failure also in the
/// "Peer Profile" dialog. True when something was applied.
bool peer_profile_apply(PeerProfileHandles& handles, const qim::vantrel_overlay::runtime::OverlayHandle& overlay);
/// Another account signed in: the state returns to its start and a running load loses its claim.
void peer_profile_reset(PeerProfileHandles& handles);

}  // namespace qim_app_shared::pages::peer_profile
