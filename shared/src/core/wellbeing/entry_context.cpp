/*
 * Gathers what one check-in needs through a chain of dependent reads and gives up at the first
 * mismatch, so a caller gets a complete context or an error text. The habit reply comes first
 * because its server time decides whether its own policies are recent enough and, with the
 * policy's time zone, which day is today. The policy then decides whether there is a quota period,
 * and the period which days' logs are read. Results pass from step to step as locals; the slot is
 * touched only at the end, by the task body.
 */
#include "core/wellbeing/entry_context.h"

#include <chrono>

#include "base/ymd_date.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/entry.h"
#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/policy_on_date.h"
#include "core/wellbeing/wellbeing_read.h"
#include "core/wellbeing/zone.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using client_task::TaskResult;

const std::string kMisfit = "219900";

tl::unexpected<std::string> fail(const std::string& code) { return tl::unexpected(code); }

// The UTC date `days` days before the instant.
std::string utc_date_before(const UtcTime& at, int days) {
  // Flooring to whole days before subtracting drops the time of day and lets the calendar handle
  // month ends: 2024-03-01 12:00 UTC less 2 days gives 2024-02-28.
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{at.seconds}});
  return qim::format_ymd(std::chrono::year_month_day{day - std::chrono::days{days}});
}

JsonMap policies_payload(const std::string& habit_uuid) {
  JsonMap payload;
  json_map_insert_str(payload, "habit_uuid", habit_uuid);
  json_map_insert_i64(payload, "limit", kListingPageSize);
  return payload;
}

JsonMap logs_payload(const std::string& habit_uuid, const std::string& from, const std::string& to) {
  JsonMap payload = one_habit_payload(habit_uuid);
  json_map_insert_str(payload, "from_date", from);
  json_map_insert_str(payload, "to_date", to);
  // Deleted records are wanted as well: retained_records keeps them, so the context also shows
  // entries that were removed.
  json_map_insert_bool(payload, "include_deleted", true);
  json_map_insert_i64(payload, "limit", kListingPageSize);
  return payload;
}

// The records of `date`'s log listing, each checked to be of that date.
native::Future<tl::expected<std::vector<Record>, std::string>> day_logs(const ContextReadScope& scope,
                                                                        const std::string& habit_uuid,
                                                                        const std::string& date) {
  // The listing takes a range, so a single day needs the next one as its end: 2024-02-29 is asked
  // for as 2024-02-29 to 2024-03-01.
  auto after = day_after(date);
  if (!after) co_return fail(kUnusableReplyCode);
  auto records = co_await list_all_pages(scope, "HAPI_ListMyWellbeingHabitLogs", logs_payload(habit_uuid, date, *after));
  if (!records) co_return records;
  for (const auto& r : *records) {
    // A record of another date fails the whole listing instead of being skipped.
    if (r.date != date) co_return fail(kUnusableReplyCode);
  }
  co_return records;
}

// The log records worth keeping for a check-in of `date`, or "219910" for
// one that does not belong or does not hold together.
tl::expected<std::map<std::string, Record>, std::string> retained_records(const std::vector<Record>& records,
                                                                          const EntryContextRequest& req,
                                                                          const std::optional<QuotaPeriod>& period) {
  std::map<std::string, Record> kept;
  // Built from the period's first day, not the requested one, so every day of a period leads to
  // the same entry.
  const std::string period_entry =
      period ? derive_entry_uuid(req.owner, "period", req.habit_uuid, period->from_date) : std::string();
  for (const auto& r : records) {
    const bool of_day = r.date == req.date;
    if (r.kind != "entry" || r.parent_uuid != req.habit_uuid || !(of_day || (period && r.date == period->from_date))) {
      return fail(kUnusableReplyCode);
    }
    if (!kd_sockets::is_identifying_uuid(r.uuid) || r.version <= 0 || r.revision.empty()) return fail(kUnusableReplyCode);
    // The records may come from two listings joined together, so this also catches a uuid that
    // appears under both dates.
    if (kept.contains(r.uuid)) return fail(kUnusableReplyCode);
    // decode_entry fails for a deleted record, so deleted ones are judged by their record fields
    // alone.
    if (!r.deleted) {
      auto e = decode_entry(r);
      if (!e || e->uuid != r.uuid || e->habit_uuid != req.habit_uuid || e->date != r.date || e->deleted) {
        return fail(kUnusableReplyCode);
      }
      if (e->kind != "day" && e->kind != "period" && e->kind != "observation") return fail(kUnusableReplyCode);
      // Day and period entries have fixed identifiers so two devices answer the same entry.
      if (e->kind != "observation" && e->uuid != derive_entry_uuid(req.owner, e->kind, req.habit_uuid, r.date)) {
        return fail(kUnusableReplyCode);
      }
    }
    // Other records of the period's first day are checked but dropped. For a check-in on
    // 2024-03-07 in a period from 2024-03-04, the day entry of 03-04 is left out and the period
    // entry of 03-04 is kept.
    if (of_day || (period && r.uuid == period_entry)) kept.emplace(r.uuid, r);
  }
  return kept;
}

}  // namespace

native::Future<TaskResult<EntryContext>> load_entry_context(EntryContextRequest req) {
  // Refers into the coroutine's own copy of the request, so it stays valid across every co_await
  // below.
  const ContextReadScope& scope = req.scope;
  auto date_check = qim::parse_ymd(req.date);
  // Dates are compared as text further down, which orders them correctly only in the padded form;
  // formatting the parsed date again rejects any other spelling. A following day must exist
  // because the log listing needs it as its end.
  if (!kd_sockets::is_identifying_uuid(req.owner) || !kd_sockets::is_identifying_uuid(req.habit_uuid) ||
      !date_check || qim::format_ymd(*date_check) != req.date || !day_after(req.date)) {
    co_return fail(kMisfit);
  }

  auto habit_reply = co_await send_context_request(scope, "HAPI_GetMyWellbeingHabit", one_habit_payload(req.habit_uuid));
  if (!habit_reply) co_return fail(habit_reply.error());
  // Points into habit_reply->records, which must stay unchanged until the revision and version are
  // copied out at the end.
  const Record* habit_record = nullptr;
  for (const auto& r : habit_reply->records) {
    if (r.kind == "habit" && r.uuid == req.habit_uuid && !r.deleted) {
      habit_record = &r;
      break;
    }
  }
  if (!habit_record) co_return fail("219902");
  auto habit = decode_habit(*habit_record);
  if (!habit || habit->uuid != req.habit_uuid || habit_record->version <= 0 || habit_record->revision.empty()) {
    co_return fail(kUnusableReplyCode);
  }
  // The service's clock is used, so a wrong device clock cannot shift which days count as recent
  // or as future.
  auto now = utc_from_ms(habit_reply->server_now_ms);
  if (!now) co_return fail(kUnusableReplyCode);
  const std::string recent_floor = utc_date_before(*now, kRecentPolicyDays);

  // Older days may fall under policies the habit read no longer carries.
  std::vector<Record> policy_records;
  // The floor itself still counts as recent: with a server date of 2024-03-10 the floor is
  // 2024-03-08, so 03-08 uses the policies in the habit reply and 03-07 needs the full listing.
  const bool from_history = req.date < recent_floor;
  if (from_history) {
    auto listed = co_await list_all_pages(scope, "HAPI_ListWellbeingHabitPolicies", policies_payload(req.habit_uuid));
    if (!listed) co_return fail(listed.error());
    policy_records = std::move(*listed);
  } else {
    auto section = habit_reply->meta.sections.find("policies");
    // An incomplete section could lack the very policy that governs the date, so it is refused
    // rather than searched.
    if (section == habit_reply->meta.sections.end() || !section->second.complete) co_return fail(kUnusableReplyCode);
    // Copied, not moved, because habit_record still points into these records.
    policy_records = habit_reply->records;
  }
  auto policy = policy_in_force_on(policy_records, req.habit_uuid, req.date, BeforeFirstPolicy::Refuse);
  if (!policy) co_return fail(policy.error());
  // Today is taken in the policy's zone: at 23:30 UTC on 2024-03-09 a zone nine hours ahead is
  // already at 03-10, and that date is accepted.
  auto today = date_in_zone(*now, policy->time_zone);
  if (!today) co_return fail(kUnusableReplyCode);
  if (req.date < habit->start_date || req.date > *today) co_return fail(kMisfit);
  if (policy->state != "active" && policy->state != "paused" && policy->state != "archived") co_return fail(kMisfit);
  // The end date itself can still be answered; the day after it is the first one refused.
  if (policy->end.kind == "date" && req.date > policy->end.date) co_return fail(kMisfit);

  std::optional<QuotaPeriod> period;
  if (policy->schedule.mode == "quota") {
    auto span = quota_period_of(*policy, req.date);
    if (!span) co_return fail(kUnusableReplyCode);
    // A recent day can lie in a period that began before the floor. With a floor of 2024-03-08, a
    // check-in on 03-09 in a period from 03-04 needs the full listing to find the policy of 03-04.
    if (!from_history && span->from_date < recent_floor) {
      auto listed =
          co_await list_all_pages(scope, "HAPI_ListWellbeingHabitPolicies", policies_payload(req.habit_uuid));
      if (!listed) co_return fail(listed.error());
      policy_records = std::move(*listed);
    }
    // A period can begin before the habit's first policy, so here the earliest one stands in,
    // while the requested day itself is refused in that case.
    auto period_policy =
        policy_in_force_on(policy_records, req.habit_uuid, span->from_date, BeforeFirstPolicy::UseEarliest);
    if (!period_policy) co_return fail(period_policy.error());
    // If the policy changed within the period, the old and the new one must still agree on its
    // bounds; otherwise the period entry's identifier would depend on which policy was asked.
    if (quota_period_of(*period_policy, req.date) != span) co_return fail(kUnusableReplyCode);
    period = QuotaPeriod{span->from_date, span->to_date, std::move(*period_policy)};
  }

  auto records = co_await day_logs(scope, req.habit_uuid, req.date);
  if (!records) co_return fail(records.error());
  // When the day opens the period its logs are already loaded; reading them again would make every
  // record a duplicate and fail retained_records.
  if (period && period->from_date != req.date) {
    auto more = co_await day_logs(scope, req.habit_uuid, period->from_date);
    if (!more) co_return fail(more.error());
    records->insert(records->end(), std::make_move_iterator(more->begin()), std::make_move_iterator(more->end()));
  }
  auto kept = retained_records(*records, req, period);
  if (!kept) co_return fail(kept.error());

  EntryContext out;
  out.owner = req.owner;
  out.habit = std::move(*habit);
  out.revision = habit_record->revision;
  out.version = habit_record->version;
  out.policy = std::move(*policy);
  out.date = req.date;
  out.period = std::move(period);
  out.records = std::move(*kept);
  co_return out;
}

native::Future<void> load_entry_context_task(std::shared_ptr<CheckinTaskState> state, std::uint64_t task_generation,
                                             EntryContextRequest request) {
  TaskResult<EntryContext> outcome = co_await load_entry_context(std::move(request));
  // A failed load travels inside the outcome, so it reaches the slot through the same call as a
  // good one.
  state->finish(task_generation, std::move(outcome));
}

}  // namespace qim_app_shared::core::wellbeing
