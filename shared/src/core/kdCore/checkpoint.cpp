#include "core/kdCore/checkpoint.h"

#include <array>
#include <optional>

#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;

constexpr std::array<const char*, 5> kProgressNames = {
    "Pending", "VerifiedAwaitingServices", "Ready", "SignInRequired", "Restricted"};

void member(std::string& out, const char* key, const std::string& value) {
  out += ',';
  ks::append_json_string(out, key);
  out += ':';
  ks::append_json_string(out, value);
}

tl::unexpected<qim::Error> unreadable(std::string cause) {
  return qim::fail("Saved sign-in progress could not be read. Sign in to recover your account.",
                   std::nullopt, std::move(cause));
}

}  // namespace

const char* checkpoint_progress_name(CheckpointProgress progress) {
  return kProgressNames[static_cast<std::size_t>(progress)];
}

std::string checkpoint_to_json(const Checkpoint& c) {
  std::string out = "{\"version\":" + std::to_string(c.version);
  member(out, "email", c.email);
  member(out, "login_identifier", c.login_identifier);
  member(out, "user_uuid", c.user_uuid);
  member(out, "session_uuid", c.session_uuid);
  member(out, "refresh_token", c.refresh_token);
  member(out, "account_state", c.account_state);
  member(out, "account_status", c.account_status);
  member(out, "completion_stage", c.completion_stage);
  member(out, "progress", checkpoint_progress_name(c.progress));
  member(out, "first_name", c.first_name);
  member(out, "last_name", c.last_name);
  out += ",\"last_code_request_ms\":" + std::to_string(c.last_code_request_ms);
  out += ",\"verification_event_due\":";
  out += c.verification_event_due ? "true" : "false";
  out += '}';
  return out;
}

qim::Result<Checkpoint> checkpoint_from_json(std::string_view json) {
  ks::JsonReader r(json);
  Checkpoint c;
  c.version = 0;
  if (auto b = r.begin_object(); !b) return unreadable(b.error().cause);
  std::array<std::string*, 10> texts = {&c.email,          &c.login_identifier, &c.user_uuid,
                                        &c.session_uuid,   &c.refresh_token,    &c.account_state,
                                        &c.account_status, &c.completion_stage, &c.first_name,
                                        &c.last_name};
  constexpr std::array<const char*, 10> text_keys = {
      "email",          "login_identifier", "user_uuid",  "session_uuid", "refresh_token",
      "account_state",  "account_status",   "completion_stage", "first_name", "last_name"};
  std::vector<std::string> seen;
  while (true) {
    auto key = r.next_key();
    if (!key) return unreadable(key.error().cause);
    if (!*key) break;
    const std::string& k = **key;
    bool known = k == "version" || k == "progress" || k == "last_code_request_ms" ||
                 k == "verification_event_due";
    for (auto tk : text_keys) known = known || k == tk;
    if (!known) {
      if (auto s = r.skip_value(); !s) return unreadable(s.error().cause);
      continue;
    }
    for (const auto& s : seen) {
      if (s == k) return unreadable("duplicate field `" + k + "`");
    }
    seen.push_back(k);
    if (k == "version" || k == "last_code_request_ms") {
      auto n = r.read_number();
      if (!n) return unreadable(n.error().cause);
      auto v = ks::parse_unsigned_decimal(*n);
      if (!v || (*n)[0] == '+' || (k == "version" && *v > 0xFFFFFFFFull)) {
        return unreadable("invalid value for `" + k + "`");
      }
      if (k == "version") c.version = static_cast<std::uint32_t>(*v);
      else c.last_code_request_ms = *v;
    } else if (k == "verification_event_due") {
      auto b = r.read_bool();
      if (!b) return unreadable(b.error().cause);
      c.verification_event_due = *b;
    } else if (k == "progress") {
      auto s = r.read_string();
      if (!s) return unreadable(s.error().cause);
      bool found = false;
      for (std::size_t i = 0; i < kProgressNames.size(); ++i) {
        if (*s == kProgressNames[i]) {
          c.progress = static_cast<CheckpointProgress>(i);
          found = true;
        }
      }
      if (!found) return unreadable("unknown variant `" + *s + "`");
    } else {
      auto s = r.read_string();
      if (!s) return unreadable(s.error().cause);
      for (std::size_t i = 0; i < text_keys.size(); ++i) {
        if (k == text_keys[i]) *texts[i] = std::move(*s);
      }
    }
  }
  if (auto end = r.expect_end(); !end) return unreadable(end.error().cause);
  return c;
}

qim::Result<void> Checkpoint::save() const {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Secure storage is unavailable");
  auto written = services->storage->write(kCheckpointKey, checkpoint_to_json(*this));
  if (!written) {
    return qim::fail("Could not save sign-in progress. Retry before leaving the app.",
                     std::nullopt, written.error().message);
  }
  return {};
}

qim::Result<std::optional<Checkpoint>> checkpoint_read() {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Secure storage is unavailable");
  auto bytes = services->storage->read(kCheckpointKey);
  if (!bytes) return tl::unexpected(bytes.error());
  if (!*bytes) return std::optional<Checkpoint>{};
  auto c = checkpoint_from_json(**bytes);
  if (!c) return tl::unexpected(c.error());
  if (c->version != 1) return qim::fail("Saved sign-in progress requires a compatible app version");
  return std::optional<Checkpoint>(std::move(*c));
}

}  // namespace qim_app_shared::core::kd_core
