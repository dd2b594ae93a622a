/*
 * Maps an answer key to the entry it stands for and converts durations between stored milliseconds
 * and typed seconds. default_answer_key picks the key to open on, and build_checkin_entry turns a
 * key into a draft, taking the logged entry from the context's records or making a fresh one. Both
 * find day and period entries through derived uuids, so the same owner, habit and date lead back
 * to the same record.
 */
#include "pages/wellbeing_checkin/checkin_answer.h"

#include <chrono>

#include "base/ymd_date.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/entry_id.h"
#include "languages/shown_dates.h"
#include "pages/wellbeing/habit_draft/decimal_answer.h"

namespace qim_app_shared::pages::wellbeing_checkin {
namespace {

namespace cw = core::wellbeing;
using wellbeing::parse_decimal_answer;

// Scale of the numbers parse_decimal_answer returns: "1" comes back as 1,000,000.
constexpr __int128 kMillionth = 1'000'000;

bool policy_active(const core::wellbeing::Policy& p) { return p.state == "active"; }

// A new entry of `kind` on `date`: the one the dialog writes when nothing is logged.
Entry fresh_entry(std::string uuid, const EntryContext& context, std::string kind, std::string date) {
  Entry e;
  e.uuid = std::move(uuid);
  e.habit_uuid = context.habit.uuid;
  e.kind = std::move(kind);
  e.date = std::move(date);
  e.source = "manual";
  return e;
}

}  // namespace

bool is_multi_answer(const EntryContext& context) {
  const std::string& kind = context.policy.answer.kind;
  return kind == "quantity" || kind == "duration";
}

std::string day_entry_uuid(const EntryContext& context) {
  return cw::derive_entry_uuid(context.owner, "day", context.habit.uuid, context.date);
}

// Keyed by the first date of the period, not the date being answered, so all days of one period
// share one entry. Empty when the context has no period.
std::string period_entry_uuid(const EntryContext& context) {
  return context.period ? cw::derive_entry_uuid(context.owner, "period", context.habit.uuid, context.period->from_date)
                        : std::string();
}

std::optional<Entry> find_logged_entry(const EntryContext& context, const std::string& uuid) {
  auto found = context.records.find(uuid);
  if (found == context.records.end()) return std::nullopt;
  auto entry = cw::decode_entry(found->second);
  if (!entry) return std::nullopt;
  return std::move(*entry);
}

std::string default_answer_key(const EntryContext& context) {
  const bool multi = is_multi_answer(context);
  if (multi) {
    std::optional<Entry> latest;
    for (const auto& [uuid, record] : context.records) {
      if (record.deleted) continue;
      auto entry = cw::decode_entry(record);
      if (!entry || entry->kind != "observation") continue;
      // On equal times the smaller uuid wins, so the choice does not depend on the order of the
      // records.
      if (!latest || entry->occurred_at_ms > latest->occurred_at_ms ||
          (entry->occurred_at_ms == latest->occurred_at_ms && entry->uuid < latest->uuid)) {
        latest = std::move(*entry);
      }
    }
    if (latest) return latest->uuid;
  }
  if (policy_active(context.policy)) return multi ? "new" : "day";
  // With the policy inactive nothing new may be added, but an answer already logged can still be
  // opened.
  if (find_logged_entry(context, day_entry_uuid(context))) return "day";
  if (context.period &&
      (policy_active(context.period->policy) || find_logged_entry(context, period_entry_uuid(context)))) {
    return "period";
  }
  return "";
}

std::optional<AnswerDraft> build_checkin_entry(EntryContext context, const std::string& key) {
  const bool multi = is_multi_answer(context);
  std::optional<Entry> entry;
  bool logged = false;
  if (key == "new") {
    if (!multi) return std::nullopt;
    // Observations get a random uuid because a day can hold several; a derived one would make the
    // second overwrite the first.
    entry = fresh_entry(core::kd_sockets::uuid_v4(), context, "observation", context.date);
  } else if (key == "day") {
    const std::string uuid = day_entry_uuid(context);
    entry = find_logged_entry(context, uuid);
    logged = entry.has_value();
    if (!entry) entry = fresh_entry(uuid, context, "day", context.date);
  } else if (key == "period") {
    if (!context.period) return std::nullopt;
    const std::string uuid = period_entry_uuid(context);
    entry = find_logged_entry(context, uuid);
    logged = entry.has_value();
    if (!entry) entry = fresh_entry(uuid, context, "period", context.period->from_date);
  } else {
    entry = find_logged_entry(context, key);
    if (!entry || entry->kind != "observation") return std::nullopt;
    logged = true;
  }
  // A period entry answers to the policy of its period, which may differ from the policy of the
  // day.
  const cw::Policy& governing = entry->kind == "period" ? context.period->policy : context.policy;
  // An inactive policy blocks fresh entries only; logged ones stay editable.
  if (!policy_active(governing) && !logged) return std::nullopt;
  std::string value_text = entry->value;
  if (context.policy.answer.kind == "duration" && !entry->value.empty()) {
    auto seconds = format_duration_seconds(entry->value);
    if (!seconds) return std::nullopt;
    value_text = std::move(*seconds);
  }
  return AnswerDraft{std::move(context), std::move(*entry), std::move(value_text)};
}

std::string format_checkin_date(const std::string& date, languages::Language language) {
  auto ymd = qim::parse_ymd(date);
  if (!ymd) return date;
  return languages::format_shown_date(language, languages::kDayDateSkeleton, *ymd);
}

std::optional<std::string> parse_duration_seconds(const std::string& text) {
  auto v = parse_decimal_answer(text);
  // The parsed value counts millionths of a second, so a remainder by 1000 means more than three
  // decimals. "90.5" is 90,500,000 and becomes "90500"; "0.0005" is 500 and is refused.
  if (!v || *v < 0 || *v % 1000 != 0) return std::nullopt;
  const auto ms = static_cast<std::int64_t>(*v / 1000);
  std::string out = std::to_string(ms);
  // The milliseconds are a number a thousand times larger than the typed one, so they are parsed
  // again to make sure they still are an accepted answer.
  if (!parse_decimal_answer(out)) return std::nullopt;
  return out;
}

std::optional<std::string> format_duration_seconds(const std::string& value) {
  auto v = parse_decimal_answer(value);
  if (!v || *v < 0 || *v % kMillionth != 0) return std::nullopt;
  const auto ms = static_cast<std::int64_t>(*v / kMillionth);
  std::string out = std::to_string(ms / 1000);
  if (const std::int64_t rest = ms % 1000; rest != 0) {
    std::string fraction = std::to_string(rest);
    // Zeros in front keep the place value: 90050 ms leaves 50, padded to "050" and trimmed to
    // "05", giving "90.05".
    fraction.insert(0, 3 - fraction.size(), '0');
    while (fraction.back() == '0') fraction.pop_back();
    out += "." + fraction;
  }
  return out;
}

}  // namespace qim_app_shared::pages::wellbeing_checkin
