/*
 * Checks a habit reply against its request and against itself, then builds a LoadedHabit from it.
 * decode_habits_response goes from the reply's envelope to the single habit record, then to the
 * policies and last to the server time. live_object_ref supplies the revision and version for both
 * kinds of record. The result is filled in after the last check, so a broken rule yields an error
 * code and never half a habit.
 */
#include "core/wellbeing/loaded_habit.h"

#include <map>
#include <set>

#include "core/kdSockets/uuid.h"
#include "core/wellbeing/text_rules.h"
#include "core/wellbeing/zone.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const std::string kHabitGone = "219902";

tl::unexpected<std::string> bad() { return tl::unexpected(std::string(kUnusableReplyCode)); }

bool is_revision(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool section_complete(const ResponseMeta& meta, const std::string& name) {
  auto it = meta.sections.find(name);
  // A section the reply does not mention counts as incomplete.
  return it != meta.sections.end() && it->second.complete;
}

// The seconds of the years that "%Y-%m-%d" can write (-32767 to 32767).
constexpr std::int64_t kFirstSecond = -1096193865600;  // -32767-01-01T00:00:00Z
constexpr std::int64_t kLastSecond = 971890963199;     // 32767-12-31T23:59:59Z

}  // namespace

std::optional<UtcTime> utc_from_ms(std::int64_t ms) {
  std::int64_t seconds = ms / 1000;
  std::int64_t rest = ms % 1000;
  // Division truncates toward zero, so times before 1970 need a borrow: -1500 ms gives -1 s and
  // -500 ms, which becomes -2 s and 500,000,000 ns.
  if (rest < 0) {
    --seconds;
    rest += 1000;
  }
  if (seconds < kFirstSecond || seconds > kLastSecond) return std::nullopt;
  return UtcTime{seconds, static_cast<std::int32_t>(rest * 1'000'000)};
}

tl::expected<LiveRef, std::string> live_object_ref(const Record& record) {
  if (record.deleted || record.version < 1 || !is_revision(record.revision)) return bad();
  return LiveRef{record.revision, record.version};
}

tl::expected<LoadedHabit, std::string> decode_habits_response(std::string_view generation,
                                                              std::string_view habit_uuid,
                                                              const WellbeingResponse& response) {
  if (!kd_sockets::is_canonical_uuid(habit_uuid)) return bad();
  // A reply with more pages is refused, since policies could be left on a later page and the
  // history would have gaps.
  if (response.generation != generation || response.has_more) return bad();
  if (!section_complete(response.meta, "habits") || !section_complete(response.meta, "policies")) return bad();

  const Record* habit_record = nullptr;
  for (const auto& r : response.records) {
    if (r.kind != "habit") continue;
    if (habit_record) return bad();
    habit_record = &r;
  }
  if (!habit_record || habit_record->uuid != habit_uuid) return bad();
  // Tested before live_object_ref, which also refuses deleted records but with the general code,
  // so the caller could not tell that the habit is gone.
  if (habit_record->deleted) return tl::unexpected(kHabitGone);
  auto habit_ref = live_object_ref(*habit_record);
  if (!habit_ref) return bad();
  auto habit = decode_habit(*habit_record);
  if (!habit) return bad();
  // The record's outer fields must repeat what its decoded body says, and a habit has no parent.
  if (habit->uuid != habit_uuid || habit->deleted || habit->version != habit_record->version ||
      !habit_record->parent_uuid.empty() || habit_record->date != habit->start_date) {
    return bad();
  }

  std::set<std::string> seen;
  // Keyed by canonical date text, so walking the map later gives the policies in calendar order.
  std::map<std::string, LoadedPolicy> by_date;
  for (const auto& r : response.records) {
    if (r.kind != "policy") continue;
    auto ref = live_object_ref(r);
    if (!ref) return bad();
    auto policy = decode_habit_policy(r);
    if (!policy) return bad();
    const Policy& p = *policy;
    // A uuid that comes twice fails the whole reply, even under different dates; two uuids sharing
    // a date are settled further down.
    if (!kd_sockets::is_canonical_uuid(p.uuid) || !seen.insert(p.uuid).second || p.uuid != r.uuid) return bad();
    if (p.habit_uuid != habit_uuid || r.parent_uuid != habit_uuid) return bad();
    if (p.version != r.version) return bad();
    if (p.effective_from != r.date || !is_canonical_date(p.effective_from)) return bad();
    if (!find_policy_zone(p.time_zone)) return bad();
    if (p.state != "active" && p.state != "paused" && p.state != "archived") return bad();
    // One policy per effective date: the greater uuid stays.
    auto [it, fresh] = by_date.try_emplace(p.effective_from);
    // A fresh entry is still empty and must be filled. Otherwise the comparison makes the result
    // independent of record order: "b..." replaces "a...", never the reverse.
    if (fresh || p.uuid > it->second.policy.uuid) {
      // p refers into policy, so it must not be read after this move.
      it->second = LoadedPolicy{std::move(*policy), std::move(ref->revision), ref->version};
    }
  }
  // A habit without a policy is refused, which keeps the policies list from ever being empty.
  if (by_date.empty()) return bad();
  auto server_time = utc_from_ms(response.server_now_ms);
  if (!server_time) return bad();

  LoadedHabit out;
  out.habit = std::move(*habit);
  out.revision = std::move(habit_ref->revision);
  out.version = habit_ref->version;
  for (auto& [date, loaded] : by_date) out.policies.push_back(std::move(loaded));
  out.server_time = *server_time;
  return out;
}

}  // namespace qim_app_shared::core::wellbeing
