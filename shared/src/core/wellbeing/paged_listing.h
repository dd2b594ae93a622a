#pragma once
// Reads for the check-in context: one request whose reply must belong to
// the generation it was sent under, and a listing followed page by page
// under firm limits on requests, records and cursors.

#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/operation.h"
#include "core/wellbeing/protocol.h"
#include "core/wellbeing/request.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

inline constexpr int kListingPageSize = 100;
inline constexpr int kMaxListingRequests = 100;
inline constexpr std::size_t kMaxListingRecords = 10000;

/// What every read of a context needs besides its operation and payload.
struct ContextReadScope {
  kd_core::SessionSnapshot session;
  std::string generation;
  std::string write_receipt;
};

/// One read; "219910" also when the reply is of another generation.
qim::vantrel_app::native::Future<tl::expected<WellbeingResponse, std::string>> send_context_request(
    const ContextReadScope& scope, std::string api, JsonMap payload);
/// The same for one of the operations the pages ask for.
qim::vantrel_app::native::Future<tl::expected<WellbeingResponse, std::string>> send_context_request(
    const ContextReadScope& scope, WellbeingOperation operation, JsonMap payload);

/// One page of the user's habits: from `cursor` (empty for the first), at
/// most `limit`, matching `search` and of `status`.
struct HabitListQuery {
  std::string cursor;
  std::int64_t limit = 0;
  std::string search;
  std::string status;
};
qim::vantrel_app::native::Future<tl::expected<WellbeingResponse, std::string>> send_habit_list(
    const ContextReadScope& scope, const HabitListQuery& query);

/// Every record of every page of `api` ("policies" section for the policy
/// listing, "logs" otherwise), in page order; "219908" past 100 requests or
/// 10,000 records, "219910" for a section that disagrees with its reply or
/// an empty or repeated cursor.
qim::vantrel_app::native::Future<tl::expected<std::vector<Record>, std::string>> list_all_pages(
    const ContextReadScope& scope, std::string api, JsonMap payload);
/// The same for one of the operations the pages ask for.
qim::vantrel_app::native::Future<tl::expected<WellbeingResponse, std::string>> send_context_request(
    const ContextReadScope& scope, WellbeingOperation operation, JsonMap payload);

}  // namespace qim_app_shared::core::wellbeing
