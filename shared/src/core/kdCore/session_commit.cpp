#include "core/kdCore/session_commit.h"

#include "core/kdCore/services_silence.h"

#include "core/kdCore/account_state.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/spent_refresh_tokens.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;

void remove_checkpoint_record() {
  auto services = ks::runtime_services();
  // Best effort: a checkpoint left behind belongs to no session once this one is gone.
  if (services && services->storage) qim::ignore_result(services->storage->remove(kCheckpointKey));
}

}  // namespace

qim::Result<void> session_commit(const SignInOperation& op, Checkpoint checkpoint,
                                 std::optional<std::string> identity_token) {
  // Another window of the account may have rotated the refresh token since
  // this process read it: a commit takes that one up rather than writing
  // back the token it replaced.
  if (auto stored = checkpoint_read()) {
    if (auto newer = newer_stored_refresh_token(checkpoint, *stored)) checkpoint.refresh_token = std::move(*newer);
  }
  mark_client_state_changed();
  auto guard = client_state_lock();
  SignedInSession& s = guard.session();
  if (op.generation() != s.sign_in_generation) return fail_sign_in_changed();
  s.primary_login_identifier =
      checkpoint.login_identifier.empty() ? checkpoint.email : checkpoint.login_identifier;
  s.email = checkpoint.email;
  s.user_uuid = checkpoint.user_uuid;
  s.identity_refresh_token = checkpoint.refresh_token;
  if (identity_token) s.identity_token = std::move(*identity_token);
  s.account_state = checkpoint.account_state;
  if (s.account_state == "pending_public_identity") {
    s.session_token.clear();
    s.zun_session_key.clear();
    s.zun_identity_token.clear();
    s.restore_started = false;
    s.offline = false;
    s.session_stage = SessionStage::ServicesReconnect;
    stored_session_delete();
    realtime_apply_session(realtime_snapshot(s));
  }
  s.checkpoint = std::move(checkpoint);
  s.checkpoint_unsaved = true;
  if (auto saved = s.checkpoint->save(); !saved) {
    s.notice = unsaved_record_words(saved.error());
    return tl::unexpected(saved.error());
  }
  s.checkpoint_unsaved = false;
  PersistedSession::save(s);
  return {};
}

qim::Result<void> ensure_checkpoint(const SignInOperation& op) {
  Checkpoint c;
  {
    auto guard = client_state_lock();
    if (op.generation() != guard->sign_in_generation) return fail_sign_in_changed();
    if (guard->checkpoint) return {};
    c.email = guard->primary_login_identifier;
    c.user_uuid = guard->user_uuid;
    c.refresh_token = guard->identity_refresh_token;
  }
  if (auto applied = session_apply_account_state(c, "active", "active", ""); !applied) {
    return applied;
  }
  c.progress = CheckpointProgress::Ready;
  return session_commit(op, std::move(c), std::nullopt);
}

qim::Result<void> auth_require_sign_in(const SignInOperation& op, std::string notice) {
  auto c = session_snapshot_for_operation(op);
  if (!c) return tl::unexpected(c.error());
  c->progress = CheckpointProgress::SignInRequired;
  c->refresh_token.clear();
  if (auto committed = session_commit(op, std::move(*c), std::string()); !committed) {
    return committed;
  }
  auto guard = client_state_lock();
  SignedInSession& s = guard.session();
  if (op.generation() != s.sign_in_generation) return fail_sign_in_changed();
  s.session_token.clear();
  s.zun_session_key.clear();
  s.zun_identity_token.clear();
  s.session_stage = SessionStage::None;
  s.notice = std::move(notice);
  stored_session_delete();
  realtime_apply_session(realtime_snapshot(s));
  return {};
}

void session_rejected(const std::string& user_uuid, const std::string& session_token) {
  // Only a request that carried the signed-in user's current token speaks
  // for this session: one sent without a token (a pending account, a token
  // already cleared) or with an older one says nothing about it.
  if (user_uuid.empty() || session_token.empty()) return;
  auto guard = client_state_lock();
  SignedInSession& s = guard.session();
  if (s.user_uuid != user_uuid || s.session_token != session_token) return;
  if (s.checkpoint && !s.checkpoint->refresh_token.empty()) {
    s.checkpoint->progress = CheckpointProgress::VerifiedAwaitingServices;
    // The checkpoint in memory carries the progress; the stored copy only helps a restart.
    qim::ignore_result(s.checkpoint->save());
    s.session_token.clear();
    s.notice = "Email verified. Reconnect Calendar to continue.";
    s.session_stage = SessionStage::ServicesReconnect;
    stored_session_delete();
    mark_client_state_changed();
  } else if (!s.primary_login_identifier.empty()) {
    client_sign_out_local(s);
  }
}

void session_ended_elsewhere(std::string notice) {
  auto guard = client_state_lock();
  SignedInSession& s = guard.session();
  if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty()) return;
  // A record that cannot be read proves nothing; one written again (a new
  // sign-in there) leaves this process's sign-in to its own requests.
  auto stored = persisted_session_read();
  if (!stored || *stored) return;
  client_sign_out_local(s);
  s.notice = std::move(notice);
}

void clear_post_lists(SignedInSession& s) {
  for (auto& list : s.post_lists) {
    list.posts.clear();
    list.total = 0;
  }
}

void client_sign_out_local(SignedInSession& s) {
  ++s.sign_in_generation;
  s.checkpoint.reset();
  s.notice.clear();
  s.in_flight = false;
  s.restoring = false;
  s.restore_started = false;
  s.offline = false;
  s.checkpoint_unsaved = false;
  s.host_flag = false;
  s.account_setup_value = 0;
  remove_checkpoint_record();
  for (std::string* text :
       {&s.primary_login_identifier, &s.session_token, &s.user_uuid, &s.email, &s.identity_token,
        &s.identity_refresh_token, &s.zun_session_key, &s.zun_identity_token, &s.profile_text,
        &s.user_meta_json, &s.auth_method_json, &s.device_json, &s.session_json,
        &s.account_state}) {
    text->clear();
  }
  s.selection_value = UINT32_MAX;
  s.user_attributes_json.clear();
  s.session_record.reset();
  s.hub_account_document.reset();
  s.lawyer_flag = 0;
  s.config_texts = {};
  s.refresh_requested = false;
  s.current_device.reset();
  s.change_marker.reset();
  s.profile_reply.reset();
  s.profile_small_pic_reply.reset();
  s.six_text_record.reset();
  clear_post_lists(s);
  s.media_cache.clear();
  s.backend_reachability = BackendReachability::Unknown;
  note_services_answered(true);
  s.session_stage = SessionStage::None;
  stored_session_delete();
  {
    auto t = transport_lock();
    t->connection_wanted = false;
    t->reconnect_mode = ReconnectMode::None;
    // Frames the signed-out account's connection delivered are not the next
    // account's to take.
    if (!t->inbox.empty()) {
      t->inbox.clear();
      if (t->inbox_revision != UINT64_MAX) ++t->inbox_revision;
    }
    t->connection_status = ConnectionStatus::Disconnected;
  }
  realtime_apply_session(RealtimeSnapshot{});
  mark_client_state_changed();
}

}  // namespace qim_app_shared::core::kd_core
