/*
 * Saves a user's public name and handle so that a lost answer can be followed by the very same
 * request. public_identity_submit validates the input, then reuses a matching stored edit or
 * builds a new one from the identity the service holds now. The edit is written to secure storage
 * before it is sent, and removed once the service has accepted or refused it. Completing an
 * identity also needs public_identity_finish_complete, which refreshes the session and, for an
 * account that was pending, connects its services.
 */
#include "core/public_identity/public_identity_submit.h"

#include "base/log.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/native_auth/operations/service_connection.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "core/public_identity/identity_text_rules.h"
#include "core/public_identity/pending_edit.h"
#include "languages/placeholders.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::public_identity {
namespace {

namespace ks = kd_sockets;
namespace kc = kd_core;
namespace na = kd_core::native_auth;

constexpr const char* kComplete = "EAAPI_CompletePublicIdentity";
constexpr const char* kUpdate = "EAAPI_UpdateDisplayName";

bool resendable(const PendingEdit& e, const std::string& user, const std::string& name,
                const std::optional<std::string>& handle) {
  // Every part must match what the user wants now, because a reused record is sent as it stands. A
  // present handle implies the completing operation, an absent one the name update, so a record
  // with the wrong api is not reused.
  return e.user_uuid == user && e.display_name == name && e.handle == handle && e.version > 0 &&
         ks::is_uuid_text(e.request_uuid) && e.api == (handle ? kComplete : kUpdate);
}

// Which operation the current identity allows, or the sentence refusing it.
qim::Result<std::string> operation_for(const PublicIdentity& current, const PublicIdentity& loaded,
                                       const std::optional<std::string>& handle) {
  // `loaded` is what the user saw while editing. If the service now holds something else, saving
  // would overwrite a change the user has not seen.
  if (current.display_name != loaded.display_name || current.handle != loaded.handle) {
    return qim::fail("Public details changed elsewhere. Reopen Profile to review them before saving.");
  }
  if (current.complete) {
    if (handle) return qim::fail("Your public handle is already set. Reopen Profile.");
    return std::string(kUpdate);
  }
  if (!handle) return qim::fail("Choose a public handle before saving your display name.");
  // A pending identity may already have a handle; then just that same handle is accepted.
  if (!current.handle.empty() && current.handle != *handle) return qim::fail("Your public handle cannot be changed.");
  return std::string(kComplete);
}

}  // namespace

qim::Error public_identity_refresh_error(const qim::Error& failure, languages::Language language) {
  return qim::Error{languages::fill_named_placeholder(
      std::string(languages::translate(language, texts::additional::public_details_were_saved)), "{error}",
      failure.message)};
}

qim::Result<PublicIdentity> public_identity_submit(const kc::SessionSnapshot& snapshot, const PublicIdentity& loaded,
                                                   const std::string& entered_name,
                                                   const std::optional<std::string>& entered_handle,
                                                   languages::Language language) {
  // From here on the normalised name and handle are used, so " Ada " and "Ada" count as the same
  // edit when compared with a stored record.
  auto name = validate_profile_text(entered_name, language);
  if (!name) return tl::unexpected(name.error());
  std::optional<std::string> handle;
  if (entered_handle) {
    auto h = validate_public_handle(*entered_handle, language);
    if (!h) return tl::unexpected(h.error());
    handle = std::move(*h);
  }
  // Stops details loaded for one account from being saved under another after an account switch.
  if (snapshot.user_uuid != loaded.user_uuid) return qim::fail("The signed-in account changed. Reopen Profile.");
  auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Secure storage is unavailable");
  // The user's id is part of the key, so each account has its own pending edit.
  const std::string key = kPendingEditKeyPrefix + snapshot.user_uuid;
  auto stored = services->storage->read(key);
  if (!stored) return tl::unexpected(stored.error());
  std::optional<PendingEdit> record;
  if (*stored) {
    auto read = pending_edit_from_json(**stored);
    if (read) {
      record = std::move(*read);
    } else {
      // A record nobody can read must not block every later save: it is
      // replaced by the edit made now.
      qim::log::warn("qim_app_shared::public_identity",
                     "unreadable pending public identity edit replaced: " + read.error().message);
    }
  }
  // A matching record skips this block and goes out with its old version and request id. If the
  // user has changed the name since, a new record with a new id takes its place.
  if (!record || !resendable(*record, snapshot.user_uuid, *name, handle)) {
    auto current = public_identity_get(snapshot);
    if (!current) return tl::unexpected(current.error());
    // The service already shows this name as complete, so no edit is sent. With a handle entered,
    // the session may still need its completing step, which runs before returning.
    if (current->complete && current->display_name == *name) {
      if (handle) {
        if (auto finished = public_identity_finish_complete(snapshot); !finished) {
          return tl::unexpected(finished.error());
        }
      }
      return *current;
    }
    auto api = operation_for(*current, loaded, handle);
    if (!api) return tl::unexpected(api.error());
    // The version comes from the identity just fetched, not from `loaded`, and the new request id
    // stays with this edit through every resend.
    record = PendingEdit{snapshot.user_uuid, *api, *name, handle, current->version, ks::uuid_v7()};
  }
  // This write must come before the send: if the answer is lost, the record is what lets the next
  // attempt repeat the same request. If it cannot be stored, nothing is sent.
  if (auto written = services->storage->write(key, pending_edit_to_json(*record)); !written) {
    return tl::unexpected(written.error());
  }
  ks::RObj request;
  const std::string version = std::to_string(record->version);
  if (record->api == kComplete) {
    // The positions matter: completing puts the handle first, so the name is at index 1, while a
    // name update has it at index 0.
    request.p3 = {record->handle.value_or(""), record->display_name, version, record->request_uuid};
  } else {
    request.p3 = {record->display_name, version, record->request_uuid};
  }
  auto reply = na::with_session_recovery(std::move(request), snapshot, record->api);
  // The record stays stored on this path, so saving the same values again resends it.
  if (!reply) return tl::unexpected(reply.error());
  // A valid answer or a "Fail" settles the edit. A reply that fits neither keeps the record, since
  // it does not tell whether the edit was applied.
  auto parsed = public_identity_parse(*reply, record->api, snapshot.user_uuid);
  // Best effort: a pending record left behind is sent again and answered the same way.
  if (parsed || reply->p1 == "Fail") qim::ignore_result(services->storage->remove(key));
  if (!parsed) return tl::unexpected(parsed.error());
  if (record->api == kComplete) {
    if (auto finished = public_identity_finish_complete(snapshot); !finished) {
      // The edit itself has succeeded by now, so the error is wrapped in a message that says the
      // details were saved.
      return tl::unexpected(public_identity_refresh_error(finished.error(), language));
    }
  }
  return parsed;
}

qim::Result<void> public_identity_finish_complete(const kc::SessionSnapshot& snapshot) {
  auto op = kc::auth_operation_begin(kc::NewSignIn::No);
  if (!op) return tl::unexpected(op.error());
  // Runs before any session data is used, so an operation that no longer matches the caller's
  // snapshot goes no further.
  if (auto c = kc::auth_check_operation_current(*op, snapshot); !c) return c;
  if (auto c = kc::ensure_checkpoint(*op); !c) return c;
  auto record = kc::session_snapshot_for_operation(*op);
  if (!record) return tl::unexpected(record.error());
  // Noted before the refresh, which can change the account state; the value picks the requested
  // services here and decides below whether to connect them.
  const bool pending = record->account_state == "pending_public_identity";
  auto reply = na::identity_refresh_session(*op, pending ? "tavik-identity,tavik-horlane,tavik-zun" : "tavik-identity");
  if (!reply) return tl::unexpected(reply.error());
  auto after = kc::session_snapshot_for_operation(*op);
  if (!after) return tl::unexpected(after.error());
  // The state is read again after the refresh. An account that is still not active fails here,
  // before its new identity token is stored.
  if (after->account_state != "active") return qim::fail("Public identity completion required");
  auto token = kc::eauth::find_service_credential(reply->p4, "tavik-identity");
  if (!token) return tl::unexpected(token.error());
  // The token is set and the session saved in one callback, so memory and stored session change
  // together.
  if (auto c = na::with_current_session(*op,
                                        [&](kc::SignedInSession& s) {
                                          s.identity_token = *token;
                                          kc::PersistedSession::save(s);
                                        });
      !c) {
    return c;
  }
  // An account that was already active asked for the identity service alone, so its reply is not
  // used to connect others.
  if (pending) {
    auto connected = na::connect_services(*op, *reply);
    if (!connected) return tl::unexpected(connected.error());
  }
  return {};
}

}  // namespace qim_app_shared::core::public_identity
