/*
 * Turns the signed-in session into one flat JSON object of strings in secure storage and reads it
 * back strictly. Names, read targets and written values sit in three arrays matched by position,
 * so one index stands for the same field in all of them. Reading keeps an absent record apart from
 * an unreadable one, and parsing checks only the form: whether a well-formed record may be used is
 * decided separately by usable().
 */
#include "core/kdCore/persisted_session.h"

#include <array>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;

// The order is shared with fields() and with the values in persisted_session_to_json, and the
// required-field checks use positions 2 and 3. A new or moved key has to change in all of these
// places.
constexpr std::array<const char*, 12> kKeys = {
    "app_version",      "identity_session_uuid", "primary_login_identifier", "session_token",
    "identity_refresh_token", "zun_session_key", "user_uuid", "auth_method_json",
    "account_state",    "device_json",           "session_json",             "user_meta_json"};

// The pointers lead into `p`, so they hold only while that very object lives.
std::array<std::string*, 12> fields(PersistedSession& p) {
  return {&p.app_version,   &p.identity_session_uuid, &p.primary_login_identifier,
          &p.session_token, &p.identity_refresh_token, &p.zun_session_key,
          &p.user_uuid,     &p.auth_method_json,      &p.account_state,
          &p.device_json,   &p.session_json,          &p.user_meta_json};
}

// The user sees one fixed message for every failure; what went wrong goes into the cause.
tl::unexpected<qim::Error> unreadable(std::string cause) {
  return qim::fail("The saved sign-in could not be read. Sign in again.", std::nullopt,
                   std::move(cause));
}

}  // namespace

std::string persisted_session_to_json(const SignedInSession& s) {
  // A null entry marks a value that is not taken from the session: position 0 is the client
  // version, and position 1 is null when there is no checkpoint and is then written as an empty
  // string.
  const std::array<const std::string*, 12> values = {
      nullptr,
      s.checkpoint ? &s.checkpoint->session_uuid : nullptr,
      &s.primary_login_identifier,
      &s.session_token,
      &s.identity_refresh_token,
      &s.zun_session_key,
      &s.user_uuid,
      &s.auth_method_json,
      &s.account_state,
      &s.device_json,
      &s.session_json,
      &s.user_meta_json};
  static const std::string kEmpty;
  static const std::string kVersion = kClientVersion;
  std::string out = "{";
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (i) out += ',';
    ks::append_json_string(out, kKeys[i]);
    out += ':';
    const std::string* v = i == 0 ? &kVersion : (values[i] ? values[i] : &kEmpty);
    ks::append_json_string(out, *v);
  }
  out += '}';
  return out;
}

void PersistedSession::save(const SignedInSession& s) {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return;
  // Only these three fields decide. A session in state "pending_verification" with all three
  // filled is still written, and usable() turns it down at the next start.
  if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty()) {
    // A record that stays behind is incomplete, and loading refuses it.
    qim::ignore_result(services->storage->remove(kSessionKey));
    return;
  }
  // The stored session only spares a sign-in at the next start; the session in memory goes on.
  qim::ignore_result(services->storage->write(kSessionKey, persisted_session_to_json(s)));
}

bool PersistedSession::usable() const {
  // The version must match exactly, so a record written by any other version asks for a new
  // sign-in. A record without app_version parses with an empty one and fails here.
  return app_version == kClientVersion && account_state == "active" &&
         !ks::is_blank(primary_login_identifier) && !ks::is_blank(session_token) &&
         !ks::is_blank(user_uuid);
}

qim::Result<PersistedSession> persisted_session_from_json(std::string_view json) {
  ks::JsonReader r(json);
  PersistedSession p;
  auto targets = fields(p);
  // Bit i is set once kKeys[i] has been read; it serves both the duplicate check and the
  // required-field check.
  unsigned seen = 0;
  if (auto b = r.begin_object(); !b) return unreadable(b.error().cause);
  while (true) {
    auto key = r.next_key();
    if (!key) return unreadable(key.error().cause);
    if (!*key) break;
    std::size_t index = kKeys.size();
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      if (**key == kKeys[i]) index = i;
    }
    // An index still at kKeys.size() means an unknown key, which is skipped with its value, so
    // extra fields do not make a record unreadable.
    if (index == kKeys.size()) {
      if (auto s = r.skip_value(); !s) return unreadable(s.error().cause);
      continue;
    }
    // A second "user_uuid", position 6, finds bit 64 already set and fails the whole record rather
    // than letting the later value win.
    if (seen & (1u << index)) return unreadable("duplicate field `" + **key + "`");
    seen |= 1u << index;
    auto value = r.read_string();
    if (!value) return unreadable(value.error().cause);
    *targets[index] = std::move(*value);
  }
  if (auto e = r.expect_end(); !e) return unreadable(e.error().cause);
  // Presence is what counts: "session_token":"" passes here and is refused later by usable().
  // Other missing fields just stay empty.
  if (!(seen & (1u << 2))) return unreadable("missing field `primary_login_identifier`");
  if (!(seen & (1u << 3))) return unreadable("missing field `session_token`");
  return p;
}

qim::Result<std::optional<PersistedSession>> persisted_session_read() {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return std::optional<PersistedSession>{};
  auto bytes = services->storage->read(kSessionKey);
  // A failed storage read is an error, whereas a successful read that finds no record gives an
  // empty optional below.
  if (!bytes) return unreadable(bytes.error().message);
  if (!*bytes) return std::optional<PersistedSession>{};
  auto p = persisted_session_from_json(**bytes);
  if (!p) return tl::unexpected(p.error());
  return std::optional<PersistedSession>(std::move(*p));
}

void stored_session_delete() {
  auto services = ks::runtime_services();
  // Best effort: the storage has already reported why it failed.
  if (services && services->storage) qim::ignore_result(services->storage->remove(kSessionKey));
}

}  // namespace qim_app_shared::core::kd_core
