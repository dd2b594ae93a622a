/*
 * Sends the reads of a check-in context and checks that each reply fits its request. The other
 * functions go through the string overload of send_context_request, which compares generations;
 * list_all_pages calls it in a loop, feeding each reply's cursor into the next request until no
 * more pages are announced. A failure on a later page discards the records gathered so far.
 */
#include "core/wellbeing/paged_listing.h"

#include <set>

#include "core/wellbeing/wellbeing_read.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using Failure = tl::unexpected<std::string>;

}  // namespace

native::Future<tl::expected<WellbeingResponse, std::string>> send_context_request(const ContextReadScope& scope,
                                                                                  std::string api,
                                                                                  JsonMap payload) {
  auto response =
      co_await send_wellbeing_read(scope.session, std::move(api), scope.generation, scope.write_receipt,
                                   std::move(payload));
  // The scope is a reference read again after the await, so the caller must keep it alive until
  // the future completes.
  if (response && response->generation != scope.generation) co_return Failure(kUnusableReplyCode);
  co_return response;
}

native::Future<tl::expected<WellbeingResponse, std::string>> send_context_request(const ContextReadScope& scope,
                                                                                  WellbeingOperation operation,
                                                                                  JsonMap payload) {
  return send_context_request(scope, operation_name(operation), std::move(payload));
}

native::Future<tl::expected<WellbeingResponse, std::string>> send_habit_list(const ContextReadScope& scope,
                                                                             const HabitListQuery& query) {
  JsonMap payload;
  json_map_insert_str(payload, "cursor", query.cursor);
  json_map_insert_i64(payload, "limit", query.limit);
  json_map_insert_str(payload, "search", query.search);
  json_map_insert_str(payload, "status", query.status);
  return send_context_request(scope, WellbeingOperation::ListMyHabits, std::move(payload));
}

native::Future<tl::expected<std::vector<Record>, std::string>> list_all_pages(const ContextReadScope& scope,
                                                                              std::string api, JsonMap payload) {
  const std::string section = api == "HAPI_ListWellbeingHabitPolicies" ? "policies" : "logs";
  std::vector<Record> records;
  std::set<std::string> used;
  // Replaces a cursor the caller may have set, so the listing starts at the first page.
  json_map_insert_str(payload, "cursor", "");
  for (int requests = 0;; ++requests) {
    // The hundredth request may still be sent; a listing that needs one more fails.
    if (requests == kMaxListingRequests) co_return Failure("219908");
    auto response = co_await send_context_request(scope, api, payload);
    if (!response) co_return Failure(response.error());
    auto meta = response->meta.sections.find(section);
    // The section must agree with the reply: complete and has_more have to be opposites, so both
    // true or both false is refused, as are differing cursors.
    if (meta == response->meta.sections.end() || meta->second.complete == response->has_more ||
        meta->second.next_cursor != response->next_cursor) {
      co_return Failure(kUnusableReplyCode);
    }
    for (auto& r : response->records) records.push_back(std::move(r));
    // Exactly 10,000 records pass, 10,001 fail, even on the last page.
    if (records.size() > kMaxListingRecords) co_return Failure("219908");
    if (!response->has_more) co_return records;
    // An empty cursor would start again at the first page and a repeated one would go round in
    // circles. The first request's empty cursor is not in the set, hence the separate test.
    if (response->next_cursor.empty() || !used.insert(response->next_cursor).second) co_return Failure(kUnusableReplyCode);
    json_map_insert_str(payload, "cursor", response->next_cursor);
  }
}

}  // namespace qim_app_shared::core::wellbeing
