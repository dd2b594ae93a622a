#include "core/kdCore/native_auth/recovery/session_restore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "base/unicode_space.h"
#include "core/kdCore/account_state.h"
#include "core/kdCore/device_record.h"
#include "core/kdCore/native_auth/operations/sign_in_completion.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/product_events.h"
#include "core/kdCore/session_record.h"
#include "core/kdSockets/program_quit.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/stored_set_aside.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;

std::atomic<bool> g_restore_once{false};

// The stored session as the restore may use it: readable, with the three
// identity texts present. An unreadable record counts as none.
std::optional<PersistedSession> stored_session() {
  auto read = persisted_session_read();
  if (!read || !*read) return std::nullopt;
  const auto& s = **read;
  if (ks::is_blank(s.primary_login_identifier) || ks::is_blank(s.session_token) || ks::is_blank(s.user_uuid)) {
    return std::nullopt;
  }
  return *read;
}

bool same_sign_in(const PersistedSession& stored, const std::string& user, const std::string& session_uuid,
                  const std::string& refresh_token) {
  return stored.user_uuid == user &&
         ((!session_uuid.empty() && session_uuid == stored.identity_session_uuid) ||
          refresh_token == stored.identity_refresh_token);
}

bool checkpoint_matches(const Checkpoint& c, const PersistedSession& stored) {
  return c.account_state == "active" && c.progress <= CheckpointProgress::Ready &&
         same_sign_in(stored, c.user_uuid, c.session_uuid, c.refresh_token);
}

std::optional<DeviceRecord> decode_device_json(const std::string& text) {
  auto trimmed = qim::trim_unicode_space(text);
  if (trimmed.empty()) return std::nullopt;
  auto device = decode_device(trimmed);
  if (!device) return std::nullopt;
  return *device;
}

enum class Restored { Nothing, Done, Offline };

// The failure's text for a notice sentence that goes on after it.
std::string error_clause(const qim::Error& error) {
  std::string text = ks::screen_error_text(error.message);
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

bool services_unreachable(const SignedInSession& s) {
  return s.backend_reachability == BackendReachability::NetworkFailure ||
         s.backend_reachability == BackendReachability::Unreachable;
}

// After `finish_sign_in` failed: a stored session shown at start stays shown
// while the services cannot be reached (the caches serve the pages);
// otherwise the notice says the restore could not finish.
Restored after_failed_finish(const SignInOperation& op, const qim::Error& error) {
  auto guard = client_state_lock();
  SignedInSession& s = guard.session();
  if (s.sign_in_generation != op.generation()) return Restored::Done;
  if (s.restore_started && services_unreachable(s)) {
    s.offline = true;
    s.notice = kOfflineNotice;
    return Restored::Offline;
  }
  s.offline = false;
  if (s.notice.empty() || s.notice == kRestoringNotice || s.notice == kOfflineNotice) {
    s.notice = "Your account is saved. Could not resume: " + error_clause(error) + ". Retry or sign in to continue.";
  }
  return Restored::Done;
}

// Steps inside the restore's operation; an error becomes the failure notice.
qim::Result<Restored> restore_within(const SignInOperation& op) {
  bool held = false;
  if (auto c = with_current_session(op,
                                    [&](SignedInSession& s) {
                                      held = s.checkpoint || (!s.primary_login_identifier.empty() &&
                                                              !s.session_token.empty() && !s.user_uuid.empty());
                                    });
      !c) {
    return tl::unexpected(c.error());
  }
  if (held) return Restored::Nothing;
  auto stored = stored_session();
  auto read = checkpoint_read();
  if (!read) return tl::unexpected(read.error());
  Checkpoint cp;
  if (*read) {
    cp = std::move(**read);
  } else if (stored) {
    cp.email = stored->primary_login_identifier;
    cp.login_identifier = stored->primary_login_identifier;
    cp.user_uuid = stored->user_uuid;
    cp.session_uuid = stored->identity_session_uuid;
    cp.refresh_token = stored->identity_refresh_token;
    // Both states are "active", which the record always accepts.
    qim::ignore_result(session_apply_account_state(cp, "active", "active", ""));
    cp.progress = CheckpointProgress::Ready;
  } else {
    return Restored::Nothing;
  }
  {
    auto guard = client_state_lock();
    SignedInSession& s = guard.session();
    if (s.sign_in_generation != op.generation()) return fail_sign_in_changed();
    if (auto saved = cp.save(); !saved) return tl::unexpected(saved.error());
    s.primary_login_identifier = cp.login_identifier.empty() ? cp.email : cp.login_identifier;
    s.email = cp.email;
    s.user_uuid = cp.user_uuid;
    s.identity_refresh_token = cp.refresh_token;
    s.account_state = cp.account_state;
    s.identity_token.clear();
    s.checkpoint = cp;
  }
  mark_client_state_changed();
  if (cp.account_state == "active" && cp.verification_event_due) {
    report_account_event(cp.user_uuid, AccountEvent::account_verified);
  }
  if (auto adopted = restore_adopt_stored_session(op, std::move(stored), cp.user_uuid, cp.session_uuid,
                                                  cp.refresh_token);
      !adopted) {
    return tl::unexpected(adopted.error());
  }
  switch (cp.progress) {
    case CheckpointProgress::Restricted:
      set_sign_in_notice(op, "This account or device is restricted. Resolve the restriction before signing in again.");
      break;
    case CheckpointProgress::SignInRequired:
      set_sign_in_notice(op, cp.account_state == "active"
                                 ? "Email verified. Sign in to continue."
                                 : "Your account is saved. Sign in to continue where you left off.");
      break;
    case CheckpointProgress::Pending:
    case CheckpointProgress::VerifiedAwaitingServices:
    case CheckpointProgress::Ready:
      if (auto finished = finish_sign_in(op); !finished) return after_failed_finish(op, finished.error());
      break;
  }
  return Restored::Done;
}

// Waits `pause` unless the session moved on meanwhile (signed out or in, the
// services detached) or the program began to quit; false then.
bool wait_offline(std::chrono::milliseconds pause, std::uint64_t generation) {
  const auto still_offline = [generation] {
    if (!ks::runtime_services() || ks::program_quitting()) return false;
    auto guard = client_state_lock();
    return guard->offline && guard->sign_in_generation == generation;
  };
  if (auto services = ks::runtime_services(); services && services->sleep) {
    services->sleep(pause);
    return still_offline();
  }
  // Short naps, so that leaving the session ends the wait soon; a quit ends
  // it at once.
  constexpr auto kNap = std::chrono::milliseconds(250);
  for (auto slept = std::chrono::milliseconds(0); slept < pause; slept += kNap) {
    if (!still_offline() || !ks::pause_unless_quitting(kNap)) return false;
  }
  return still_offline();
}

// Tries to finish the restore again, with growing pauses, until the
// services answer or the session moves on.
void retry_while_offline(std::uint64_t generation) {
  auto pause = std::chrono::milliseconds(5'000);
  constexpr auto kLongestPause = std::chrono::milliseconds(60'000);
  while (wait_offline(pause, generation)) {
    pause = std::min(pause * 2, kLongestPause);
    auto op = auth_operation_begin(NewSignIn::No);
    if (!op || op->generation() != generation) return;
    auto finished = finish_sign_in(*op);
    if (!finished && after_failed_finish(*op, finished.error()) == Restored::Offline) {
      ks::wake_ui();
      continue;
    }
    break;
  }
  {
    auto guard = client_state_lock();
    guard->offline = false;
    guard->restore_started = false;
  }
  mark_client_state_changed();
  ks::wake_ui();
}

}  // namespace

void reset_restore_once_for_tests() { g_restore_once = false; }

qim::Result<void> restore_adopt_stored_session(const SignInOperation& op, std::optional<PersistedSession> stored,
                                               const std::string& cp_user_uuid, const std::string& cp_session_uuid,
                                               const std::string& cp_refresh_token) {
  auto changed = with_current_session(op, [&](SignedInSession& s) {
    s.restoring = true;
    s.notice = kRestoringNotice;
    s.session_stage = SessionStage::ServicesReconnect;
    if (!stored || stored->app_version != kClientVersion ||
        !same_sign_in(*stored, cp_user_uuid, cp_session_uuid, cp_refresh_token)) {
      return;
    }
    s.session_token = std::move(stored->session_token);
    s.zun_session_key = std::move(stored->zun_session_key);
    s.auth_method_json = std::move(stored->auth_method_json);
    s.user_meta_json = std::move(stored->user_meta_json);
    s.device_json = std::move(stored->device_json);
    s.current_device = decode_device_json(s.device_json);
    s.session_json = std::move(stored->session_json);
    s.session_record = parse_session_record(s.session_json);
  });
  mark_client_state_changed();
  return changed;
}

void run_session_restore() {
  std::optional<std::uint64_t> offline_generation;
  {
    auto op = auth_operation_begin(NewSignIn::No);
    qim::Result<Restored> restored = op ? restore_within(*op) : tl::unexpected(op.error());
    if (!restored) {
      {
        auto guard = client_state_lock();
        guard->notice = "Could not restore your saved account: " + error_clause(restored.error()) +
                        ". Sign in to recover.";
      }
      mark_client_state_changed();
    } else if (*restored == Restored::Offline) {
      offline_generation = op->generation();
    }
  }
  if (offline_generation) {
    // The stored session stays shown; the sign-in lock is free meanwhile.
    mark_client_state_changed();
    ks::wake_ui();
    retry_while_offline(*offline_generation);
    return;
  }
  client_state_lock()->restore_started = false;
  ks::wake_ui();
}

std::optional<std::string> restore_saved_session() {
  if (g_restore_once.exchange(true)) return std::nullopt;
  {
    auto guard = client_state_lock();
    if (!guard->primary_login_identifier.empty() && !guard->session_token.empty() && !guard->user_uuid.empty()) {
      return std::nullopt;
    }
  }
  auto stored = stored_session();
  auto read = checkpoint_read();
  if (!stored && ks::stored_entry_set_aside(kSessionKey)) {
    // What was stored could not be opened: the page says so rather than
    // opening empty without a word. Progress set aside with it is no more
    // restorable than the sign-in.
    client_state_lock()->notice = SessionNotice(SessionNoticeCause::StoredSignInSetAside, "");
    mark_client_state_changed();
    ks::wake_ui();
    if (!read && ks::stored_entry_set_aside(kCheckpointKey)) return std::nullopt;
  }
  // With nothing stored there is nothing to restore and no task to run.
  if (!stored && read && !*read) return std::nullopt;
  std::optional<std::string> restoring;
  if (stored && stored->usable()) {
    const bool flag = read && (!*read || checkpoint_matches(**read, *stored));
    if (flag) {
      client_state_lock()->restore_started = true;
      restoring = stored->user_uuid;
    }
  }
  ks::spawn_task(run_session_restore);
  return restoring;
}

}  // namespace qim_app_shared::core::kd_core::native_auth
