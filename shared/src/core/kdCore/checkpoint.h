#pragma once
// The sign-in progress of an account, kept in secure storage so that an
// account still being set up resumes where it stopped.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::kd_core {

enum class CheckpointProgress : std::uint8_t {
  Pending = 0,
  VerifiedAwaitingServices = 1,
  Ready = 2,
  SignInRequired = 3,
  Restricted = 4,
};

inline constexpr const char* kCheckpointKey = "tavikcal.identity-checkpoint";

struct Checkpoint {
  std::string email;
  std::string login_identifier;
  std::string user_uuid;
  std::string session_uuid;
  std::string refresh_token;
  std::string account_state;
  std::string account_status;
  std::string completion_stage;
  std::string first_name;
  std::string last_name;
  std::uint64_t last_code_request_ms = 0;
  std::uint32_t version = 1;
  bool verification_event_due = false;
  CheckpointProgress progress = CheckpointProgress::Pending;

  bool operator==(const Checkpoint&) const = default;

  /// Writes the record under "tavikcal.identity-checkpoint". Errors: "Secure
  /// storage is unavailable"; "Could not save sign-in progress. Retry before
  /// leaving the app." (the storage error as cause).
  qim::Result<void> save() const;
};

const char* checkpoint_progress_name(CheckpointProgress progress);
/// The compact JSON form, keys in their fixed order.
std::string checkpoint_to_json(const Checkpoint& checkpoint);
/// Strict reading: duplicate keys, unknown progress names, wrong types and
/// trailing text fail; missing keys take their defaults (version 0).
qim::Result<Checkpoint> checkpoint_from_json(std::string_view json);
/// Reads the stored record: nothing when absent; errors "Secure storage is
/// unavailable", "Saved sign-in progress could not be read. Sign in to
/// recover your account.", "Saved sign-in progress requires a compatible app
/// version", or the storage's own error.
qim::Result<std::optional<Checkpoint>> checkpoint_read();

}  // namespace qim_app_shared::core::kd_core
