#pragma once
// The state behind the loopback Google, shared by the files that answer its
// endpoints: tokens, calendars, events and the consent in progress. Every
// member is read and written under `mutex`.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fake_google/fake_google.h"

namespace tavik::testing::google_model {

using nlohmann::json;
using FormPairs = std::vector<std::pair<std::string, std::string>>;

std::string percent_decode(const std::string& text, bool plus_is_space);
FormPairs form_pairs(const std::string& text);
std::optional<std::string> pair_value(const FormPairs& pairs, const std::string& name);
/// A Google error body: {"error":{"code":status,"message":message}}.
HttpReply model_error(int status, const std::string& message);

/// An authorization code handed out by the consent page, not yet spent.
struct PendingCode {
  std::string account;
  std::string challenge;
  std::string redirect_uri;
  bool offline = true;
};

}  // namespace tavik::testing::google_model

namespace tavik::testing {

struct FakeGoogleModel {
  mutable std::mutex mutex;
  std::map<std::string, std::string> refresh_tokens;  // refresh token -> account
  std::map<std::string, bool> revoked;
  std::map<std::string, std::string> access_tokens;  // access token -> account
  std::map<std::string, std::vector<google_model::json>> calendars;  // account -> entries
  std::map<std::pair<std::string, std::string>, std::vector<google_model::json>> events;  // (account, calendar) -> events
  std::map<std::string, std::deque<HttpReply>> scripts;
  std::map<std::string, bool> repeat_tokens;
  std::size_t page_size = 100;
  std::uint64_t next_access = 0;
  std::uint64_t next_sync = 0;
  std::size_t answered = 0;
  std::size_t max_in_flight = 0;
  std::shared_ptr<std::atomic<bool>> gate = std::make_shared<std::atomic<bool>>(false);
  FakeServer* server = nullptr;

  // The consent page and the code grant.
  std::string client_id;
  std::string client_secret;
  std::string consent_account;
  FakeGoogle::ConsentAnswer consent_answer = FakeGoogle::ConsentAnswer::Allow;
  std::map<std::string, google_model::PendingCode> codes;
  std::uint64_t next_code = 0;

  // Event writes: ids deleted per calendar, the etag counter, and whether
  // the next write's reply is dropped after it was applied.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> deleted;
  std::uint64_t next_etag = 0;
  bool drop_next_write = false;

  // Repeating series: Calendar requests seen, and hooks run when the k-th
  // one arrives (the mutex held).
  std::size_t calendar_requests = 0;
  struct RequestHook {
    std::function<bool(std::size_t, const HttpRequestRecord&)> when;
    std::function<void(FakeGoogleModel&)> run;
    /// The request is then dropped unanswered and unapplied.
    bool drops_request = false;
  };
  std::vector<RequestHook> request_hooks;
  /// Run once a request's answer is ready, before it is sent.
  std::vector<RequestHook> after_hooks;

  std::optional<HttpReply> scripted(const std::string& endpoint);
  /// The account of the request's bearer token; nothing for a missing or
  /// unknown token.
  std::optional<std::string> account_of(const HttpRequestRecord& request) const;
  /// A fresh entity tag.
  std::string new_etag();
};

/// The consent page ("/o/oauth2/v2/auth") and user info ("/v1/userinfo").
std::optional<HttpReply> answer_consent_routes(FakeGoogleModel& model, const HttpRequestRecord& request);
/// The authorization-code grant of "/token"; the caller holds the mutex.
HttpReply answer_code_grant(FakeGoogleModel& model, const google_model::FormPairs& form);
/// The listing of one iCalUID, a series' instances, and occurrences made
/// stored events when first addressed; none for every other request.
std::optional<HttpReply> answer_series_routes(FakeGoogleModel& model, const HttpRequestRecord& request);
/// Runs the after-answer hooks of a Calendar request.
void after_series_request(FakeGoogleModel& model, const HttpRequestRecord& request);
/// GET, PATCH, DELETE of ".../calendars/{id}/events/{event}" and POST of
/// ".../calendars/{id}/events".
std::optional<HttpReply> answer_event_routes(FakeGoogleModel& model, const HttpRequestRecord& request);
/// The events listing of an import (no window, series whole, deletions
/// kept); nothing for other listings. The caller holds the mutex.
std::optional<HttpReply> answer_import_listing(FakeGoogleModel& model, const HttpRequestRecord& request,
                                               const std::string& account, const std::string& calendar_id);

}  // namespace tavik::testing
