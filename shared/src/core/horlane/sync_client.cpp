/*
 * Builds the fields of three service calls and hands a failed call's error back unchanged.
 * Registering and acknowledging report only success or failure, while the free/busy query decodes
 * the reply's `p4` rows. Two helpers work without a call: one picks the token to acknowledge, the
 * other finds the span that covers a set of requests. No state is kept between calls.
 */
#include "base/unicode_space.h"
#include "core/horlane/sync_client.h"

#include <algorithm>

namespace qim_app_shared::core::horlane {

// Trims as `register_sync_client` does, so spacing alone does not change the key: " u " and "c"
// give "u:c".
std::string sync_registration_key(std::string_view sync_owner_id, std::string_view client_id) {
  return std::string(qim::trim_unicode_space(sync_owner_id)) + ":" + std::string(qim::trim_unicode_space(client_id));
}

qim::Result<void> register_sync_client(const HorlaneClient& client, std::string_view sync_owner_id,
                                       std::string_view client_id, std::string_view sync_cursor) {
  auto reply = horlane_call(client, "HAPI_RegisterHorlaneSyncClient",
                            {std::string(qim::trim_unicode_space(sync_owner_id)), std::string(qim::trim_unicode_space(client_id)),
                             std::string(kSyncClientName), std::string(kSyncClientKind),
                             std::string(qim::trim_unicode_space(sync_cursor))},
                            {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return {};
}

std::string ack_token(std::string_view reply_ack_text, const std::vector<SyncAck>& acks) {
  if (!is_blank(reply_ack_text)) return std::string(reply_ack_text);
  if (!acks.empty()) return acks.back().sync_token;
  return {};
}

qim::Result<void> ack_sync_client(const HorlaneClient& client, std::string_view sync_owner_id,
                                  const std::vector<SyncAck>& acks, std::string_view reply_ack_text) {
  // `ack_token` returns its text untrimmed, so it is trimmed here. One token fills both fields,
  // while each row below carries its own window's token.
  const std::string token(qim::trim_unicode_space(ack_token(reply_ack_text, acks)));
  Rows rows;
  rows.reserve(acks.size());
  for (const auto& ack : acks) {
    rows.push_back({ack.calendar_id, decimal(ack.start_ms), decimal(ack.end_ms), ack.sync_token});
  }
  auto reply = horlane_call(client, "HAPI_AckHorlaneSyncClient",
                            {std::string(qim::trim_unicode_space(sync_owner_id)), token, token}, std::move(rows), {});
  if (!reply) return tl::unexpected(reply.error());
  return {};
}

FreeBusyRange free_busy_range(const std::vector<EventWindowRequest>& requests, Date load_first_date,
                              Date load_end_date) {
  // Has to come first, since the range below starts from `requests[0]`.
  if (requests.empty()) return {0, 0, load_first_date, load_end_date};
  // Starting from a real request matters: a start of 0 would win over every later positive time.
  // Gaps are covered too, so 100..200 and 300..400 give 100..400.
  FreeBusyRange range{requests[0].start_ms, requests[0].end_ms, requests[0].first_day,
                      requests[0].end_day};
  for (const auto& r : requests) {
    range.start_ms = std::min(range.start_ms, r.start_ms);
    range.end_ms = std::max(range.end_ms, r.end_ms);
    range.first_day = std::min(range.first_day, r.first_day);
    range.end_day = std::max(range.end_day, r.end_day);
  }
  return range;
}

qim::Result<std::vector<FreeBusyInterval>> horlane_free_busy_query(
    const HorlaneClient& client, std::int64_t start_ms, std::int64_t end_ms,
    const std::vector<std::string>& calendar_ids) {
  auto reply = horlane_call(client, "HAPI_FreeBusyQuery", free_busy_request_fields(start_ms, end_ms),
                            free_busy_request_rows(calendar_ids), {});
  if (!reply) return tl::unexpected(reply.error());
  return read_free_busy_intervals(reply->p4);
}

}  // namespace qim_app_shared::core::horlane
