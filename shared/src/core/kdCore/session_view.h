#pragma once
// A consistent display copy of the whole signed-in state for pages, the
// host and the sign-in tasks.

#include <cstdint>
#include <optional>
#include <string>

#include "core/kdCore/checkpoint.h"
#include "core/kdCore/session_notice.h"

namespace qim_app_shared::core::kd_core {

struct SessionView {
  SessionNotice notice;
  std::optional<Checkpoint> account;
  std::string email;
  std::uint64_t generation = 0;
  std::uint64_t draft_counter = 0;
  bool in_flight = false;
  bool restoring = false;
  bool restore_started = false;
  bool refresh_requested = false;
  bool checkpoint_unsaved = false;
};

/// Copied under the client-state lock.
SessionView signed_in_session_view();

/// True when the verification step cannot simply take a code: the account
/// is past it, restricted, or the saved progress must first be confirmed
/// or saved.
bool verification_needs_resume(const SessionView& view);

}  // namespace qim_app_shared::core::kd_core
