/*
 * Turns the dialog's draft into a request for the outbox, or into nothing when a rule fails.
 * build_checkin_request first ties the draft to the asked date and, for a period entry, to the
 * loaded period, then checks that the governing policy still allows a write. A delete leaves
 * there; a put goes on through put_passes, which fills in the entry's value from the typed text.
 * The draft itself stays unchanged, since the work is done on a copy of its entry.
 */
#include "pages/wellbeing_checkin/checkin_request.h"

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "core/wellbeing/habit_log_writes.h"
#include "pages/wellbeing/habit_draft/decimal_answer.h"

namespace qim_app_shared::pages::wellbeing_checkin {
namespace {

namespace cw = core::wellbeing;
using wellbeing::parse_decimal_answer;

// One whole unit in parsed answers, which count in millionths: "1.5" is 1'500'000 and leaves
// 500'000, so it is not whole.
constexpr __int128 kWhole = 1'000'000;

bool blank(const std::string& s) { return qim::trim_unicode_space(s).empty(); }

// The value against the day policy's answer bounds, and for ratings its step.
bool value_passes(const std::string& value, const cw::Answer& answer) {
  auto v = parse_decimal_answer(value);
  if (!v) return false;
  std::optional<__int128> minimum;
  if (!answer.minimum.empty()) {
    minimum = parse_decimal_answer(answer.minimum);
    // A bound that is set but does not parse rejects the value rather than being ignored.
    if (!minimum || *v < *minimum) return false;
  }
  if (!answer.maximum.empty()) {
    auto maximum = parse_decimal_answer(answer.maximum);
    if (!maximum || *v > *maximum) return false;
  }
  if ((answer.kind == "duration" || answer.kind == "rating") && *v % kWhole != 0) return false;
  if (answer.kind == "rating") {
    auto step = parse_decimal_answer(answer.step);
    // The step is a divisor below, so zero must be refused first, and steps are counted from the
    // minimum, so a rating without one fails. With minimum 1 and step 0.5, 2.5 passes (1.5 is
    // three steps) and 2.75 fails.
    if (!step || *step <= 0 || !minimum) return false;
    if ((*v - *minimum) % *step != 0) return false;
  }
  return true;
}

// The rules of a put; `entry` receives the value it will carry.
bool put_passes(const AnswerDraft& draft, Entry& entry, bool logged) {
  const cw::Policy& policy = draft.context.policy;
  if (qim::utf8::char_count(entry.note) > kNoteChars || entry.note.find('\0') != std::string::npos) return false;
  if (!entry.status.empty() && entry.status != "failed" && entry.status != "skipped") return false;
  if (entry.kind == "day") {
    if (entry.status == "skipped" && policy.schedule.mode == "quota") return false;
    if (policy.answer.kind == "rating") {
      entry.value = std::string(qim::trim_unicode_space(draft.value_text));
      if (!entry.value.empty() && !value_passes(entry.value, policy.answer)) return false;
    }
    // A day must say something: a "No" counts because the boolean is then set, while a note of
    // spaces does not.
    return entry.boolean.has_value() || !entry.value.empty() || !entry.checked.empty() || !entry.status.empty() ||
           entry.reporting_complete || !blank(entry.note);
  }
  if (entry.kind == "observation") {
    std::string value = std::string(qim::trim_unicode_space(draft.value_text));
    if (value.empty()) return false;
    if (policy.answer.kind == "duration") {
      auto ms = parse_duration_seconds(value);
      if (!ms) return false;
      // The bounds are checked against the converted duration, not the seconds as typed.
      value = std::move(*ms);
    }
    entry.value = std::move(value);
    return value_passes(entry.value, policy.answer);
  }
  if (entry.kind == "period") {
    if (entry.boolean || !entry.value.empty() || !entry.checked.empty()) return false;
    // An already logged period may be put with everything empty, which lets its status be cleared
    // again.
    return logged || !entry.status.empty() || entry.reporting_complete || !blank(entry.note);
  }
  return true;
}

std::optional<cw::WellbeingRequest> made(qim::Result<cw::WellbeingRequest> request) {
  if (!request) return std::nullopt;
  return std::move(*request);
}

}  // namespace

std::optional<cw::WellbeingRequest> build_checkin_request(const std::optional<AnswerDraft>& draft,
                                                          const std::string& date, bool remove,
                                                          const std::string& generation) {
  if (!draft || draft->context.date != date) return std::nullopt;
  const EntryContext& context = draft->context;
  Entry entry = draft->entry;
  if (entry.kind == "period") {
    if (!context.period || entry.date != context.period->from_date || entry.uuid != period_entry_uuid(context)) {
      return std::nullopt;
    }
  }
  const bool logged = find_logged_entry(context, entry.uuid).has_value();
  const cw::Policy& governing = entry.kind == "period" ? context.period->policy : context.policy;
  // Under an inactive policy a logged entry can still be changed, but no new one started.
  if (governing.state != "active" && !logged) return std::nullopt;

  // Looked up apart from `logged`: a record in the context supplies its version and revision even
  // if it does not count as logged. Without a record the write expects version 0.
  auto record = context.records.find(entry.uuid);
  const bool has_record = record != context.records.end();
  const cw::HabitLogBase base{.habit_uuid = context.habit.uuid,
                              .expected_habit_version = context.version,
                              .expected_habit_revision = context.revision,
                              .expected_version = has_record ? record->second.version : 0,
                              .expected_revision = has_record ? record->second.revision : ""};
  if (remove) {
    if (!logged) return std::nullopt;
    return made(cw::habit_log_request(cw::HabitLogDelete{base, entry.uuid}, generation));
  }
  if (!put_passes(*draft, entry, logged)) return std::nullopt;
  return made(cw::habit_log_request(cw::HabitLogPut{base, std::move(entry)}, generation));
}

}  // namespace qim_app_shared::pages::wellbeing_checkin
