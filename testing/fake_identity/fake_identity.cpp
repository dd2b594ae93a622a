/*
 * Answers identity and hub requests over HTTP from accounts held in memory. The handler built in
 * the constructor parses the envelope, logs it, takes the script set for the operation, if there
 * is one, and passes the request to `identity` for /api or to `hub_op` for the /api/auth paths.
 * Identity tokens, sessions and hub tokens lead to a user uuid, the key of the accounts, and a hub
 * session is opened by presenting an identity token. The state sits in Impl under one recursive
 * mutex, which stays held while an operation runs.
 */
#include "testing/fake_identity/fake_identity.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "testing/fake_services/fake_entropy.h"

namespace tavik::testing {
namespace {

// Lays out two random numbers as a version 4 UUID: the literal 4 is the version digit, and 0x8000
// with 14 random bits makes the fourth group start with 8, 9, a or b.
std::string random_uuid() {
  const std::uint64_t a = fake_random_u64(), b = fake_random_u64();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32), unsigned((a >> 16) & 0xFFFF),
                unsigned(a & 0xFFF), unsigned(0x8000 | (b >> 48 & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return buf;
}

std::int64_t now_s() {
  return fake_now_ms() / 1000;
}

// A state other than "active" counts as unfinished, and stage_of then names the state itself:
// "pending_verification" gives "pending_completion" with the stage "pending_verification".
std::string status_of(const std::string& state) { return state == "active" ? "active" : "pending_completion"; }
std::string stage_of(const std::string& state) { return state == "active" ? "" : state; }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The service answers an exchange with the device the client presented,
// under the id it lists the account's devices by (the install id), so the
// client can tell its own row among them.
nlohmann::json presented_device(const FakeEnvelope& e) {
  const FakeTexts row = e.p4.empty() ? FakeTexts{} : e.p4.front();
  // A column past the end of the row reads as empty, so a short row is accepted; without an id in
  // column 1 the device gets a random one.
  const auto column = [&](std::size_t i) { return i < row.size() ? row[i] : std::string(); };
  if (column(1).empty()) return {{"device_id", random_uuid()}, {"device_type", "desktop"}};
  return {{"device_id", column(1)},          {"device_install_id", column(1)}, {"device_label", column(2)},
          {"device_type", column(3)},        {"device_os", column(4)},         {"app_version", column(5)},
          {"physical_device_id", column(6)}, {"app_id", column(7)},            {"device_state", "active"}};
}

bool whole_number(const std::string& t) {
  const std::size_t from = !t.empty() && t[0] == '-' ? 1 : 0;
  return t.size() > from && std::all_of(t.begin() + from, t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every integer of a JSON value, at any depth, becomes `marker`.
void mark_json_integers(nlohmann::json& value, const std::string& marker) {
  if (value.is_number_integer()) {
    value = marker;
  } else if (value.is_structured()) {
    for (auto& inner : value) mark_json_integers(inner, marker);
  }
}

// A text that is a whole number, or a JSON text's integers, as `number`:
// written as digits, so that it may exceed what any integer type holds.
std::string with_numbers(const std::string& text, const std::string& number) {
  if (whole_number(text)) return number;
  if (text.empty() || (text.front() != '{' && text.front() != '[')) return text;
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return text;
  // `number` may be too large for a JSON integer, so a marker string holds each place until the
  // text is written and is then swapped, quotes included, for the raw digits: {"a":5} with
  // 99999999999999999999 becomes {"a":99999999999999999999}.
  mark_json_integers(parsed, "\x01number\x01");
  std::string out = parsed.dump();
  const std::string marker = "\"\\u0001number\\u0001\"";
  for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + number.size())) {
    out.replace(at, marker.size(), number);
  }
  return out;
}

void replace_whole_numbers(FakeEnvelope& reply, const std::string& number) {
  for (auto& text : reply.p3) text = with_numbers(text, number);
  for (auto& row : reply.p4) {
    for (auto& text : row) text = with_numbers(text, number);
  }
  for (auto& table : reply.p5) {
    for (auto& row : table) {
      for (auto& text : row) text = with_numbers(text, number);
    }
  }
}

}  // namespace

// No padding is added. The byte 0x41 gives the six bits 010000, a Q, and leaves 01, which the last
// step fills up to 010000, so the result is "QQ". Bits already written may run off the top of
// `buffer`, since each step masks the six it needs.
std::string fake_base64url(const std::string& bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    buffer = (buffer << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += k[(buffer >> bits) & 0x3F];
    }
  }
  if (bits > 0) out += k[(buffer << (6 - bits)) & 0x3F];
  return out;
}

struct FakeIdentity::Impl {
  // Recursive: operations added from other files call back into the fake.
  mutable std::recursive_mutex mutex;
  std::map<std::string, FakeIdentity::Operation> operations;
  std::map<std::string, FakeIdentityAccount> accounts;  // by user uuid
  struct Session {
    std::string user;
    std::string refresh;
    bool open = true;
  };
  std::map<std::string, Session> sessions;      // by session uuid
  std::set<std::string> rotated;                // refresh tokens used up
  std::map<std::string, std::string> tokens;    // issued token -> user uuid
  std::map<std::string, std::string> hub;       // hub session token -> user uuid
  std::map<std::string, FakeEnvelope> applied;  // public identity request id -> reply
  std::map<std::string, FakeIdentityScript> scripts;
  std::vector<FakeEnvelope> log;
  std::int64_t token_lifetime_s = 3600;
  std::string creation_state = "pending_account_identity";
  std::string verified_state = "pending_public_identity";

  // Builds a token of three dot-separated parts, the last one empty, and records its owner.
  // by_token goes by this record alone; the exp claim is there for the client to read.
  std::string issue(const FakeIdentityAccount& a) {
    // A "jti" claim makes every issued token distinct.
    nlohmann::json payload{{"username", a.username}, {"primary_email", a.email}, {"exp", now_s() + token_lifetime_s},
                           {"jti", random_uuid()}};
    std::string t = "e30." + fake_base64url(payload.dump()) + ".";
    tokens[t] = a.user_uuid;
    return t;
  }
  // Gives one row with its own fresh token for each non-empty scope: "a,,b" gives two rows and
  // empty text none.
  FakeRows credential_rows(const FakeIdentityAccount& a, const std::string& scopes) {
    FakeRows rows;
    std::size_t start = 0;
    while (start <= scopes.size()) {
      auto end = scopes.find(',', start);
      std::string scope = scopes.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!scope.empty()) rows.push_back({scope, scope, issue(a), std::to_string(token_lifetime_s), "Bearer"});
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return rows;
  }
  std::pair<std::string, std::string> open_session(const std::string& user) {
    std::string id = random_uuid();
    std::string refresh = "rt-" + random_uuid();
    sessions[id] = Session{user, refresh};
    return {id, refresh};
  }
  FakeTexts sign_in_texts(const FakeIdentityAccount& a, const std::string& session, const std::string& refresh) {
    return {issue(a), "", a.user_uuid, "", a.state, "", session, "", status_of(a.state), stage_of(a.state), refresh};
  }
  FakeTexts identity_texts(const FakeIdentityAccount& a) {
    nlohmann::json j{{"user_id", a.user_uuid},     {"account_status", status_of(a.state)},
                     {"completion_stage", stage_of(a.state)}, {"primary_email", a.email},
                     {"first_name", a.first_name}, {"last_name", a.last_name}};
    return {j.dump(), "", a.state};
  }
  FakeTexts public_texts(const FakeIdentityAccount& a) {
    return {a.user_uuid, a.handle, a.display_name, std::to_string(a.public_version),
            a.state == "active" ? "complete" : "pending_public_identity"};
  }
  // Compares without regard to case. The pointer leads into the map and stays valid while other
  // accounts are added, but it may be used only under the lock.
  FakeIdentityAccount* by_email(const std::string& email) {
    for (auto& [id, a] : accounts) {
      if (lower(a.email) == lower(email)) return &a;
    }
    return nullptr;
  }
  // The token alone is not enough: p1 has to name the user it was issued to.
  FakeIdentityAccount* by_token(const FakeEnvelope& e) {
    auto it = tokens.find(e.p2);
    if (it == tokens.end() || it->second != e.p1) return nullptr;
    auto a = accounts.find(it->second);
    return a == accounts.end() ? nullptr : &a->second;
  }

  FakeEnvelope identity(const FakeEnvelope& e);
  FakeEnvelope hub_op(const std::string& op, const FakeEnvelope& e, const FakeIdentityScript& script);
};

FakeEnvelope FakeIdentity::Impl::identity(const FakeEnvelope& e) {
  const std::string& op = e.req;
  // Added operations come first, so they can replace a built-in one. They get the request before
  // any token check; those that need a user have to call user_for_token themselves.
  if (auto it = operations.find(op); it != operations.end()) return it->second(e);
  auto text = [&](std::size_t i) { return i < e.p3.size() ? e.p3[i] : std::string(); };
  if (op == "EAAPI_CreateAccount") {
    if (by_email(text(0))) return FakeEnvelope::failure(op, "Email already registered");
    FakeIdentityAccount a;
    a.user_uuid = random_uuid();
    a.email = text(0);
    a.username = text(0);
    a.password = text(1);
    a.state = creation_state;
    accounts[a.user_uuid] = a;
    auto [session, refresh] = open_session(a.user_uuid);
    return FakeEnvelope::success(op, sign_in_texts(a, session, refresh));
  }
  if (op == "EAAPI_Login") {
    auto* a = by_email(text(0));
    if (!a || a->password != text(1)) return FakeEnvelope::failure(op, "Invalid email or password");
    auto [session, refresh] = open_session(a->user_uuid);
    // Scoped credentials are for active accounts; others get a session but no rows, and can go on
    // to complete the account.
    FakeRows rows = a->state == "active" ? credential_rows(*a, text(2)) : FakeRows{};
    return FakeEnvelope::success(op, sign_in_texts(*a, session, refresh), rows);
  }
  if (op == "EAAPI_RefreshSession") {
    // This has to precede the search: a rotated token is no longer held by a session, so the loop
    // would end in the other failure and hide the reuse.
    if (rotated.count(text(0))) return FakeEnvelope::failure(op, "refresh token was already rotated");
    for (auto& [id, s] : sessions) {
      if (!s.open || s.refresh != text(0)) continue;
      auto& a = accounts[s.user];
      // The old token is recorded before it is overwritten. If rt-1 is exchanged for rt-2, a
      // second use of rt-1 fails above while rt-2 goes on working.
      rotated.insert(s.refresh);
      s.refresh = "rt-" + random_uuid();
      return FakeEnvelope::success(
          op, {a.user_uuid, id, a.state, status_of(a.state), stage_of(a.state), s.refresh, issue(a)},
          credential_rows(a, text(1)));
    }
    return FakeEnvelope::failure(op, "refresh session is no longer valid");
  }
  if (op == "EAAPI_VerifyAccount") {
    for (auto& [id, s] : sessions) {
      if (!s.open || s.refresh != text(3) || s.user != text(0)) continue;
      auto& a = accounts[s.user];
      // The empty-code test matters: without it an account with no code set would accept an empty
      // one.
      if (a.state != "pending_verification" || a.code.empty() || a.code != text(1)) {
        return FakeEnvelope::failure(op, "Invalid verification code");
      }
      a.state = verified_state;
      return FakeEnvelope::success(op, sign_in_texts(a, id, s.refresh));
    }
    return FakeEnvelope::failure(op, "refresh session is no longer valid");
  }
  // From here on an accepted token is required; the built-in operations above rely on a password
  // or refresh token instead, or create the account.
  auto* a = by_token(e);
  if (!a) return FakeEnvelope::failure(op, "Identity token rejected");
  if (op == "EAAPI_GetAccountIdentity") return FakeEnvelope::success(op, identity_texts(*a));
  if (op == "EAAPI_CompleteAccountIdentity") {
    if (e.p3.size() != 11) return FakeEnvelope::failure(op, "Malformed account details");
    a->first_name = text(0);
    a->last_name = text(1);
    // The state moves only from this one stage, so a repeated call updates the names without
    // sending a later account back.
    if (a->state == "pending_account_identity") a->state = "pending_verification";
    return FakeEnvelope::success(op, identity_texts(*a));
  }
  if (op == "EAAPI_RequestEmailVerification") return FakeEnvelope::success(op);
  if (op == "EAAPI_GetPublicIdentity") return FakeEnvelope::success(op, public_texts(*a));
  if (op == "EAAPI_CompletePublicIdentity" || op == "EAAPI_UpdateDisplayName") {
    const bool complete = op == "EAAPI_CompletePublicIdentity";
    const std::string rid = complete ? text(3) : text(2);
    // A repeated request id gets its first reply again. The look-up precedes the version check
    // because the first call raised the version: a retry still sending 1 to an account now at 2
    // would be refused as a conflict. Only successes are stored, so a refused request can be sent
    // again under the same id.
    if (auto it = applied.find(rid); it != applied.end()) return it->second;
    const std::string version = complete ? text(2) : text(1);
    if (version != std::to_string(a->public_version)) return FakeEnvelope::failure(op, "Public identity conflict");
    if (complete) {
      a->handle = text(0);
      a->display_name = text(1);
      if (a->state == "pending_public_identity") a->state = "active";
    } else {
      a->display_name = text(0);
    }
    ++a->public_version;
    auto reply = FakeEnvelope::success(op, public_texts(*a));
    applied[rid] = reply;
    return reply;
  }
  if (op == "EAAPI_SignOut") {
    // All of the user's sessions close, not just one, so their refresh tokens stop working.
    for (auto& [id, s] : sessions) {
      if (s.user == a->user_uuid) s.open = false;
    }
    return FakeEnvelope::success(op);
  }
  return FakeEnvelope::failure(op, "Unknown operation");
}

FakeEnvelope FakeIdentity::Impl::hub_op(const std::string& op, const FakeEnvelope& e,
                                        const FakeIdentityScript& script) {
  if (op == "HOAPI_Auth_ExchangeIdentitySession") {
    auto it = e.p3.empty() ? tokens.end() : tokens.find(e.p3[0]);
    if (it == tokens.end()) return FakeEnvelope::failure(op, "Calendar credential rejected");
    auto& a = accounts[it->second];
    std::string token = "hub-" + random_uuid();
    hub[token] = a.user_uuid;
    nlohmann::json session{{"uuid", random_uuid()}, {"session_state", "active"}, {"issued_at_ms", now_s() * 1000}};
    nlohmann::json device = presented_device(e);
    // exchange_user changes only the uuid shown in the reply; the hub token stays tied to the real
    // account, so later hub calls still need that user's uuid in p1.
    return FakeEnvelope::success(op, {token, R"({"roles":["member"]})", script.exchange_user.value_or(a.user_uuid),
                                      R"({"method":"password"})", a.state, device.dump(), session.dump(), "", "{}"});
  }
  if (op == "HOAPI_Auth_GetAccountIdentity") {
    auto it = hub.find(e.p2);
    if (it == hub.end() || it->second != e.p1) return FakeEnvelope::failure(op, "Hub session is not valid");
    nlohmann::json who{{"user_uuid", it->second}};
    return FakeEnvelope::success(op, {who.dump(), "", "", "{}"});
  }
  if (op == "HOAPI_Auth_SignOut") {
    auto it = hub.find(e.p2);
    if (it == hub.end() || it->second != e.p1) return FakeEnvelope::failure(op, "Hub session is not valid");
    hub.erase(it);
    return FakeEnvelope::success(op);
  }
  return FakeEnvelope::failure(op, "Unknown operation");
}

FakeIdentity::FakeIdentity(FakeServer& server) : m_impl(std::make_shared<Impl>()) {
  // The handlers may outlast the fake, so they hold Impl weakly; a request that arrives once it is
  // gone gets 503.
  std::weak_ptr<Impl> weak = m_impl;
  auto handle = [weak](const std::string& hub_op, const HttpRequestRecord& request) {
    auto impl = weak.lock();
    if (!impl) return HttpReply::json("{}", 503);
    auto envelope = FakeEnvelope::from_json(request.body);
    if (!envelope) return HttpReply::json("{}", 400);
    // Held until the reply is built, so operations run one at a time. The mutex has to be
    // recursive because added operations call public methods that lock it again.
    std::lock_guard lock(impl->mutex);
    // On hub paths the operation comes from the path, whatever the body says, so the log and the
    // scripts go by that name.
    if (!hub_op.empty()) envelope->req = hub_op;
    impl->log.push_back(*envelope);
    FakeIdentityScript script;
    if (auto it = impl->scripts.find(envelope->req); it != impl->scripts.end()) {
      // A script serves one request: it is copied, then erased.
      script = it->second;
      impl->scripts.erase(it);
    }
    // A scripted `http` or `status` returns before the operation runs, so no account changes. The
    // fields handled further down act on the finished reply: fail_code on a successful
    // EAAPI_CreateAccount reports a failure although the account now exists.
    if (script.http) return *script.http;
    if (script.status) {
      HttpReply reply = HttpReply::json("", *script.status);
      if (script.retry_after) reply.headers.push_back({"Retry-After", *script.retry_after});
      return reply;
    }
    FakeEnvelope reply = hub_op.empty() ? impl->identity(*envelope) : impl->hub_op(hub_op, *envelope, script);
    if (script.fail_code) reply = FakeEnvelope::failure(envelope->req, *script.fail_code);
    if (script.foreign_req) reply.req = *script.foreign_req;
    if (script.duplicate_credential && !reply.p4.empty()) reply.p4.push_back(reply.p4.front());
    if (script.numbers) replace_whole_numbers(reply, *script.numbers);
    HttpReply http = HttpReply::json(reply.to_json());
    // With drop_reply the operation has already taken effect, so a client that retries meets the
    // changed state.
    http.drop_after_handler = script.drop_reply;
    return http;
  };
  server.route("/api", [handle](const HttpRequestRecord& r) { return handle("", r); });
  for (const char* op : {"HOAPI_Auth_ExchangeIdentitySession", "HOAPI_Auth_GetAccountIdentity", "HOAPI_Auth_SignOut"}) {
    server.route(std::string("/api/auth/") + op, [handle, op](const HttpRequestRecord& r) { return handle(op, r); });
  }
}

FakeIdentity::~FakeIdentity() = default;

// An account already under the given uuid is replaced. Active accounts get a handle and display
// name because that state normally follows the step that sets them. No session is opened.
std::string FakeIdentity::add_account(const std::string& email, const std::string& password,
                                      const std::string& state, const std::string& user_uuid) {
  std::lock_guard lock(m_impl->mutex);
  FakeIdentityAccount a;
  a.user_uuid = user_uuid.empty() ? random_uuid() : user_uuid;
  a.email = email;
  a.username = email;
  a.password = password;
  a.state = state;
  if (state == "active") {
    a.handle = "member";
    a.display_name = "Member";
  }
  m_impl->accounts[a.user_uuid] = a;
  return a.user_uuid;
}

void FakeIdentity::set_creation_state(const std::string& state) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->creation_state = state;
}

void FakeIdentity::set_token_lifetime(std::chrono::seconds lifetime) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->token_lifetime_s = lifetime.count();
}

void FakeIdentity::set_verified_state(const std::string& state) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->verified_state = state;
}

void FakeIdentity::set_code(const std::string& email, const std::string& code) {
  std::lock_guard lock(m_impl->mutex);
  if (auto* a = m_impl->by_email(email)) a->code = code;
}

// `user` must be the uuid of a known account, since indexing would otherwise create an empty one.
// Open sessions and issued tokens are not touched.
void FakeIdentity::set_state(const std::string& user, const std::string& state) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->accounts[user].state = state;
}

std::optional<FakeIdentityAccount> FakeIdentity::account(const std::string& user) const {
  std::lock_guard lock(m_impl->mutex);
  auto it = m_impl->accounts.find(user);
  if (it == m_impl->accounts.end()) return std::nullopt;
  return it->second;
}

// `edit` works on the stored account with the lock held. user_uuid is put back afterwards because
// it is the map's key, and tokens and sessions refer to it.
void FakeIdentity::update_account(const std::string& user, const std::function<void(FakeIdentityAccount&)>& edit) {
  std::lock_guard lock(m_impl->mutex);
  auto it = m_impl->accounts.find(user);
  if (it == m_impl->accounts.end()) return;
  edit(it->second);
  it->second.user_uuid = user;
}

std::optional<FakeIdentityAccount> FakeIdentity::account_by_email(const std::string& email) const {
  std::lock_guard lock(m_impl->mutex);
  auto* a = m_impl->by_email(email);
  if (!a) return std::nullopt;
  return *a;
}

std::pair<std::string, std::string> FakeIdentity::open_session(const std::string& user) {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->open_session(user);
}

void FakeIdentity::script(const std::string& operation, FakeIdentityScript script) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->scripts[operation] = std::move(script);
}

// An empty name returns the whole log in order of arrival, including requests that a script made
// fail.
std::vector<FakeEnvelope> FakeIdentity::requests(const std::string& operation) const {
  std::lock_guard lock(m_impl->mutex);
  std::vector<FakeEnvelope> out;
  for (const auto& e : m_impl->log) {
    if (operation.empty() || e.req == operation) out.push_back(e);
  }
  return out;
}

void FakeIdentity::add_operation(const std::string& operation, Operation handler) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->operations[operation] = std::move(handler);
}

std::optional<std::string> FakeIdentity::user_for_token(const FakeEnvelope& request) {
  std::lock_guard lock(m_impl->mutex);
  auto* a = m_impl->by_token(request);
  if (!a) return std::nullopt;
  return a->user_uuid;
}

// `user_uuid` must belong to a known account. Tokens issued earlier stay accepted beside the new
// one.
std::string FakeIdentity::issue_token(const std::string& user_uuid) {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->issue(m_impl->accounts[user_uuid]);
}

std::size_t FakeIdentity::count(const std::string& operation) const { return requests(operation).size(); }

}  // namespace tavik::testing
