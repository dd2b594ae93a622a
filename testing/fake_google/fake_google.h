#pragma once
// A loopback Google for the connected-calendar tests and the local services:
// - modelled: the refresh-token grant at "/token" (revoked tokens get 400
//   "invalid_grant"), the calendar list at "/calendar/v3/users/me/calendarList"
//   and the events of each calendar at "/calendar/v3/calendars/{id}/events",
//   both paged, overlapping the asked window, with "nextSyncToken" on the
//   last page as Google gives it; requests need a granted access token;
// - scripted: replies queued per endpoint ("token", "calendarList",
//   "events"), which win over the model: any status with Google's error
//   body, an HTML page, a dropped connection; a page token repeated for ever;
// - observed: the request log of the underlying server, a gate that holds
//   listing replies until opened, and in-flight counters.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

struct FakeGoogleModel;

class FakeGoogle {
 public:
  FakeGoogle();
  /// Listens on this loopback port (0: any free one).
  explicit FakeGoogle(std::uint16_t port);
  ~FakeGoogle();
  FakeGoogle(const FakeGoogle&) = delete;
  FakeGoogle& operator=(const FakeGoogle&) = delete;

  /// The origin that stands in for all of Google's endpoints.
  std::string base_url() const;
  FakeServer& server();

  /// `refresh_token` grants access to `account`'s calendars.
  void grant(const std::string& refresh_token, const std::string& account);
  /// Later grants of `refresh_token` answer 400 "invalid_grant".
  void revoke(const std::string& refresh_token);
  /// Adds or replaces a calendar-list entry (a JSON object with at least "id").
  void put_calendar(const std::string& account, const std::string& entry_json);
  void remove_calendar(const std::string& account, const std::string& calendar_id);
  /// Adds or replaces an event (by "id") of a calendar; a deleted id lives again.
  void put_event(const std::string& account, const std::string& calendar_id, const std::string& event_json);
  void remove_event(const std::string& account, const std::string& calendar_id, const std::string& event_id);
  /// The events of a calendar as stored, in insertion order (JSON texts).
  std::vector<std::string> events(const std::string& account, const std::string& calendar_id) const;
  /// Items per page of both listings (default 100).
  void set_page_size(std::size_t size);

  /// The next request of `endpoint` ("token", "calendarList", "events",
  /// "event" for reading one event, "write" for an insert, patch or delete,
  /// which is then not made) gets `reply` instead of the model's answer;
  /// replies queue.
  void script(const std::string& endpoint, HttpReply reply);
  /// A Google error body: {"error":{"code":status,"message":message}}.
  static HttpReply error_reply(int status, const std::string& message);
  static HttpReply html_reply(int status);
  /// Every listing page of `endpoint` names the same next page.
  void repeat_page_token(const std::string& endpoint, bool repeat);

  /// While closed, listing requests are held before they are answered.
  void close_gate();
  void open_gate();
  /// Listing requests received but not yet answered; the largest such
  /// number seen when a request was answered.
  std::size_t in_flight() const;
  std::size_t max_in_flight() const;
  std::size_t request_count(const std::string& endpoint) const;
  std::vector<HttpRequestRecord> requests(const std::string& endpoint) const;

  // Connecting an account: the consent page at "/o/oauth2/v2/auth" checks
  // the client, a loopback redirect, the S256 challenge and the state, then
  // redirects the browser back with a code (or "error=access_denied"); the
  // code grant at "/token" checks the verifier; "/v1/userinfo" names the
  // account. Scripted endpoints: "userinfo".
  enum class ConsentAnswer { Allow, AllowWithoutRefreshToken, Deny };
  /// The OAuth client the consent page and the code grant accept.
  void set_client(const std::string& id, const std::string& secret);
  /// Who is signed in to Google in the browser, and what they answer.
  void set_consent(const std::string& account, ConsentAnswer answer = ConsentAnswer::Allow);
  /// Code grants answered so far.
  std::size_t code_grant_count() const;

  // Writing events: POST ".../events" (a client-given id of base32hex
  // characters is kept; one already used gets 409), PATCH (a recursive
  // merge, arrays replaced) and DELETE of ".../events/{id}" with If-Match
  // (a stale tag gets 412), GET of one event (deleted: 410). Every write
  // gives the event a new etag. Scripted endpoint: "event" (the GET).
  /// An edit made on Google meanwhile: merges `patch_json`, new etag.
  void edit_event(const std::string& account, const std::string& calendar_id, const std::string& event_id,
                  const std::string& patch_json);
  /// The next event write is applied, then its reply dropped.
  void drop_next_write_reply();

  // Repeating series: GET ".../events?iCalUID=" (deleted entries when
  // "showDeleted"), GET ".../events/{id}/instances?originalStart=" (libical
  // expansion), and an occurrence id "{series}_{YYYYMMDDTHHMMSSZ}" becomes a
  // stored event when first read or written.
  /// Runs `hook` once, before answering the first Calendar request (its
  /// number counting from 1) for which `when` holds.
  void on_request(std::function<bool(std::size_t, const HttpRequestRecord&)> when,
                  std::function<void(FakeGoogle&)> hook);
  std::size_t calendar_request_count() const;
  /// Where the kill switch stops a client: before its request is applied, or
  /// after (the change is made but the answer never leaves).
  enum class KillPoint { BeforeApplying, AfterApplying };
  /// SIGKILLs the process `client_pid` names when the k-th Calendar request
  /// from now (counting from 1) arrives.
  void kill_client_at(std::size_t k, std::function<int()> client_pid, KillPoint point);

 private:
  FakeGoogleModel& model() const;
  struct Impl;
  std::shared_ptr<Impl> m_impl;
  std::unique_ptr<FakeServer> m_server;
};

}  // namespace tavik::testing
