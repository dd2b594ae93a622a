/*
 * Turns each calendar import operation into positional texts, sends it, and reads the reply's p3
 * back as a job checkpoint. The operations share one path: call performs the exchange and hands
 * the row to parse_import_checkpoint_row. A batch upload is built first as an ImportBatchRequest,
 * so its encoded size can be measured before the same request is sent.
 */
#include "core/horlane/import/import_requests.h"

#include "core/civil_time/decimal_text.h"
#include "core/kdSockets/robj.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane {
namespace {

// A UUID refused by its reader keeps the reader's word as its cause.
qim::Result<void> check_uuid(const std::string& text, const char* message) {
  // Only validity matters here: the parsed value is dropped, and callers go on using the original
  // spelling.
  if (kd_sockets::parse_uuid_any_form(text)) return {};
  return qim::fail(message, std::nullopt, "invalid UUID text");
}

// An error can also come from parsing the row, after the service has replied, so failure here does
// not prove that the operation had no effect.
qim::Result<CalendarImportJob> call(const HorlaneClient& client, const char* operation, Texts p3, Rows p4 = {}) {
  auto reply = horlane_call(client, operation, std::move(p3), std::move(p4), {});
  if (!reply) return tl::unexpected(reply.error());
  return parse_import_checkpoint_row(reply->p3);
}

}  // namespace

qim::Result<CalendarImportJob> parse_import_checkpoint_row(const std::vector<std::string>& row) {
  namespace column = checkpoint_column;
  // Must come first, because the columns below are indexed without bounds checks. A longer row is
  // refused as well.
  if (row.size() != 8) return qim::fail("Invalid import checkpoint row");
  const std::string& status = row[column::status];
  if (status != "open" && status != "complete" && status != "cancelled") {
    return qim::fail("Invalid import checkpoint status");
  }
  if (auto ok = check_uuid(row[column::import_uuid], "Invalid import job ID"); !ok) return tl::unexpected(ok.error());
  if (auto ok = check_uuid(row[column::calendar_uuid], "Invalid import target ID"); !ok) {
    return tl::unexpected(ok.error());
  }
  // The parser's own error is passed on. "+7" reads as 7, while "-0", empty text and
  // 18446744073709551616 fail.
  auto next = civil_time::parse_unsigned_decimal(row[column::next_batch_index]);
  if (!next) return tl::unexpected(next.error());
  auto count = civil_time::parse_unsigned_decimal(row[column::imported_count]);
  if (!count) return tl::unexpected(count.error());
  // Initialised by position, so this order must follow the fields of CalendarImportJob; swapping
  // two texts would still compile. The last three are copied unchecked.
  return CalendarImportJob{
      row[column::import_uuid], row[column::calendar_uuid], status, *next, *count, row[column::working_time_zone],
      row[column::source_kind], row[column::target_mode]};
}

qim::Result<CalendarImportJob> horlane_begin_calendar_import(const HorlaneClient& client,
                                                             const BeginCalendarImport& b) {
  // Ten texts by position, with the format name inserted third. Fields that do not apply go as
  // empty texts; dropping one would shift all that follow.
  return call(client, "HAPI_BeginCalendarImport",
              {b.request_uuid, b.source_kind, kCanonicalEventsFormat, b.workspace_uuid, b.target_mode,
               b.target_calendar_uuid, b.new_calendar_name, b.new_calendar_color, b.source_calendar_id,
               b.working_time_zone});
}

qim::Result<CalendarImportJob> horlane_get_calendar_import(const HorlaneClient& client,
                                                           const std::string& import_uuid) {
  return call(client, "HAPI_GetCalendarImport", {import_uuid});
}

qim::Result<CalendarImportJob> horlane_finish_calendar_import(const HorlaneClient& client,
                                                              const std::string& import_uuid,
                                                              const std::string& finish_request_uuid) {
  return call(client, "HAPI_FinishCalendarImport", {import_uuid, finish_request_uuid});
}

qim::Result<CalendarImportJob> horlane_cancel_calendar_import(const HorlaneClient& client,
                                                              const std::string& import_uuid,
                                                              const std::string& cancel_request_uuid) {
  return call(client, "HAPI_CancelCalendarImport", {import_uuid, cancel_request_uuid});
}

ImportBatchRequest import_batch_request(const std::string& import_uuid, const CalendarImportBatch& batch) {
  ImportBatchRequest request;
  request.p3 = {import_uuid, std::to_string(batch.index), batch.request_uuid};
  request.p4.reserve(batch.documents.size());
  // Each document becomes a row of its own holding one text; a batch without documents gives an
  // empty p4.
  for (const auto& document : batch.documents) request.p4.push_back({document});
  return request;
}

qim::Result<std::size_t> import_batch_envelope_bytes(const HorlaneClient& client, const ImportBatchRequest& request) {
  kd_sockets::RObj envelope;
  // The operation name and credentials count towards the size, so this name must match the one
  // horlane_import_calendar_batch sends.
  envelope.req = "HAPI_ImportCalendarBatch";
  envelope.p1 = client.credentials.user_uuid;
  envelope.p2 = client.credentials.session_token;
  envelope.p3 = request.p3;
  envelope.p4 = request.p4;
  auto encoded = kd_sockets::robj_encode(envelope);
  if (!encoded) return qim::fail("failed to encode RObj to JSON");
  // Counts the JSON form, where quotes inside a document are escaped: {"a":1} grows from 7 to 9
  // bytes within its string.
  return encoded->size();
}

// The request is consumed by the send; a caller that may retry passes a copy.
qim::Result<CalendarImportJob> horlane_import_calendar_batch(const HorlaneClient& client, ImportBatchRequest request) {
  return call(client, "HAPI_ImportCalendarBatch", std::move(request.p3), std::move(request.p4));
}

}  // namespace qim_app_shared::core::horlane
