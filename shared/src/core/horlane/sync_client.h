#pragma once
// Registering this installation as a sync client of the calendar service, so
// that later loads can be answered "reuse", and acknowledging the windows the
// service asked the client to confirm. Free/busy queries of calendars shared
// as free/busy only sit here too: they are the other small calls of a load.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/event_windows.h"
#include "core/horlane/rows.h"

namespace qim_app_shared::core::horlane {

inline constexpr std::string_view kSyncClientName = "Tavik Calendar";
inline constexpr std::string_view kSyncClientKind = "tavik-client-cal";

/// `sync_owner_id` and `client_id`, each trimmed, joined by ":"; a load
/// registers again whenever this changes.
std::string sync_registration_key(std::string_view sync_owner_id, std::string_view client_id);

/// One `HAPI_RegisterHorlaneSyncClient` call; the reply's content is not read.
qim::Result<void> register_sync_client(const HorlaneClient& client, std::string_view sync_owner_id,
                                       std::string_view client_id, std::string_view sync_cursor);

/// The window reply's acknowledgement text when not blank, else the last
/// entry's token, else empty.
std::string ack_token(std::string_view reply_ack_text, const std::vector<SyncAck>& acks);
/// One `HAPI_AckHorlaneSyncClient` call for `acks` (the caller sends none when empty).
qim::Result<void> ack_sync_client(const HorlaneClient& client, std::string_view sync_owner_id,
                                  const std::vector<SyncAck>& acks, std::string_view reply_ack_text);

/// The instant and date range of a free/busy query: the extremes of the
/// requests, or 0..0 and the load's own dates when there are none.
struct FreeBusyRange {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  Date first_day;
  Date end_day;
};
FreeBusyRange free_busy_range(const std::vector<EventWindowRequest>& requests, Date load_first_date,
                              Date load_end_date);
/// One `HAPI_FreeBusyQuery` for `calendar_ids` over [start_ms, end_ms).
qim::Result<std::vector<FreeBusyInterval>> horlane_free_busy_query(
    const HorlaneClient& client, std::int64_t start_ms, std::int64_t end_ms,
    const std::vector<std::string>& calendar_ids);

}  // namespace qim_app_shared::core::horlane
