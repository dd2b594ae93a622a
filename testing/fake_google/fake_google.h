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
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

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
  /// Adds or replaces an event (by "id") of a calendar.
  void put_event(const std::string& account, const std::string& calendar_id, const std::string& event_json);
  void remove_event(const std::string& account, const std::string& calendar_id, const std::string& event_id);
  /// The events of a calendar as stored, in insertion order (JSON texts).
  std::vector<std::string> events(const std::string& account, const std::string& calendar_id) const;
  /// Items per page of both listings (default 100).
  void set_page_size(std::size_t size);

  /// The next request of `endpoint` ("token", "calendarList", "events") gets
  /// `reply` instead of the model's answer; replies queue.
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

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
  std::unique_ptr<FakeServer> m_server;
};

}  // namespace tavik::testing
