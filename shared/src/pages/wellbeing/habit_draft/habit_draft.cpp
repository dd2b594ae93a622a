/*
 * Creates a fresh habit draft and turns an edited one into a habit and policy ready to be sent.
 * build_habit_draft works on copies and passes them through the title, question and colour checks,
 * then the schedule, the goal and the answer details; the first failure ends the build with no
 * result. The goal is worked out before the schedule mode decides where it is stored. Texts from
 * the form are trimmed and parsed by the small helpers, which return nothing rather than a
 * corrected value.
 */
#include "pages/wellbeing/habit_draft/habit_draft.h"

#include <limits>
#include <string_view>

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "core/kdSockets/uuid.h"
#include "pages/wellbeing/habit_draft/decimal_answer.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;

constexpr std::size_t kTitleChars = 240;
constexpr std::size_t kQuestionChars = 500;
constexpr std::size_t kUnitChars = 40;
constexpr std::size_t kChecklistItems = 32;
constexpr std::size_t kChecklistItemChars = 240;
constexpr std::uint64_t kMillisPerMinute = 60'000;

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// An empty colour is accepted; otherwise it must be # and six hex digits in either case.
bool is_colour_text(std::string_view s) {
  if (s.empty()) return true;
  if (s.size() != 7 || s[0] != '#') return false;
  for (char c : s.substr(1)) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// An optional plus sign and digits only, within 64 bits.
std::optional<std::uint64_t> unsigned_decimal(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    auto d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap silently and let a huge text
    // pass as a small number.
    if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// An optional sign and digits, within the signed 64-bit range.
std::optional<std::int64_t> signed_decimal(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // unsigned_decimal takes a plus sign of its own, so without this "-+5" would be read as -5.
  if (s.empty() || s.front() == '+') return std::nullopt;
  auto magnitude = unsigned_decimal(s);
  if (!magnitude) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (*magnitude > kMax + 1) return std::nullopt;
    // Negating as unsigned lets the lowest 64-bit value through; its magnitude is one above kMax
    // and has no positive signed form.
    return static_cast<std::int64_t>(0 - *magnitude);
  }
  if (*magnitude > kMax) return std::nullopt;
  return static_cast<std::int64_t>(*magnitude);
}

// A duration is typed in whole minutes and stored in milliseconds: "30" becomes "1800000". Other
// kinds keep the trimmed text as typed, once it parses as a decimal.
std::optional<std::string> normalise_goal_target(std::string_view text, const std::string& kind) {
  std::string_view s = qim::trim_unicode_space(text);
  if (kind == "duration") {
    auto minutes = unsigned_decimal(s);
    if (!minutes || *minutes > std::numeric_limits<std::uint64_t>::max() / kMillisPerMinute) return std::nullopt;
    std::string ms = std::to_string(*minutes * kMillisPerMinute);
    // The product can fit 64 bits and still exceed the 18 digits a decimal may have:
    // 16666666666667 minutes give 19 digits.
    if (!parse_decimal_answer(ms)) return std::nullopt;
    return ms;
  }
  if (!parse_decimal_answer(s)) return std::nullopt;
  return std::string(s);
}

// Writes only the fields its mode uses and clears the weekdays or frequency that would contradict
// it. Other schedule fields keep what the draft's policy held.
bool apply_schedule(const HabitDraft& draft, cw::Schedule& schedule) {
  if (draft.frequency == "daily") {
    schedule.mode = "fixed";
    schedule.frequency = "daily";
    schedule.weekdays.clear();
    return true;
  }
  if (draft.frequency == "weekly_quota") {
    auto quota = unsigned_decimal(qim::trim_unicode_space(draft.weekly_quota));
    if (!quota || *quota < 1 || *quota > 7) return false;
    schedule.mode = "quota";
    schedule.frequency.clear();
    schedule.weekdays.clear();
    schedule.period = "week";
    schedule.metric = "successful_days";
    schedule.week_start = 1;
    return true;
  }
  if (draft.frequency == "selected") {
    if (draft.selected_weekdays.empty()) return false;
    schedule.mode = "fixed";
    schedule.frequency = "weekly";
    schedule.weekdays = draft.selected_weekdays;
    return true;
  }
  return false;
}

// Yes/no and checklist answers ignore goal_comparator and the targets. An unknown answer kind is
// refused here, which is why apply_answer needs no branch for it.
std::optional<cw::Goal> goal_of(const HabitDraft& draft) {
  const std::string& kind = draft.policy.answer.kind;
  if (kind == "boolean") return cw::Goal{"boolean", "", "", draft.policy.goal.expected};
  if (kind == "checklist") return cw::Goal{"checklist", "", "", false};
  if (kind != "rating" && kind != "quantity" && kind != "duration") return std::nullopt;
  const std::string& comparator = draft.goal_comparator;
  if (comparator == "record_only") return cw::Goal{"record_only", "", "", false};
  if (comparator == "at_least" || comparator == "at_most" || comparator == "exactly") {
    auto value = normalise_goal_target(draft.target, kind);
    if (!value) return std::nullopt;
    return cw::Goal{comparator, *value, "", false};
  }
  if (comparator == "between") {
    auto low = normalise_goal_target(draft.target, kind);
    auto high = normalise_goal_target(draft.upper_target, kind);
    // Compared as numbers, because as texts "10" would sort before "9". Equal ends are allowed.
    if (!low || !high || *parse_decimal_answer(*low) > *parse_decimal_answer(*high)) return std::nullopt;
    return cw::Goal{"between", *low, *high, false};
  }
  return std::nullopt;
}

// Rewrites the number in its shortest form, so "+03" becomes "3". A bound of 19 digits fits 64
// bits but is refused by the decimal limit.
std::optional<std::string> canonical_rating_bound(std::string_view text) {
  auto v = signed_decimal(qim::trim_unicode_space(text));
  if (!v) return std::nullopt;
  std::string written = std::to_string(*v);
  if (!parse_decimal_answer(written)) return std::nullopt;
  return written;
}

// One item for each line that is not blank, all required, each with a new uuid on every call. A
// text of blank lines only gives none.
std::optional<std::vector<cw::ChecklistItem>> checklist_of(std::string_view text) {
  std::vector<cw::ChecklistItem> items;
  while (true) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = qim::trim_unicode_space(line);
    if (!line.empty()) {
      // Checked before adding, so 32 items pass and the next line with text fails the whole list.
      // Blank lines don't count.
      if (items.size() == kChecklistItems || qim::utf8::char_count(line) > kChecklistItemChars) return std::nullopt;
      items.push_back({core::kd_sockets::uuid_v4(), std::string(line), true});
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (items.empty()) return std::nullopt;
  return items;
}

// Fills the answer fields for the kind and drops a currency where it has no use; only a quantity
// keeps one. May leave the policy half changed on failure, so it must be given a copy.
bool apply_answer(const HabitDraft& draft, cw::Policy& policy) {
  cw::Answer& answer = policy.answer;
  const std::string& kind = answer.kind;
  if (kind == "rating") {
    auto low = canonical_rating_bound(draft.rating_minimum);
    auto high = canonical_rating_bound(draft.rating_maximum);
    auto step = canonical_rating_bound(draft.rating_step);
    if (!low || !high || !step) return false;
    // std::stoll can't throw here: the texts were just written from 64-bit integers.
    if (std::stoll(*low) > std::stoll(*high) || std::stoll(*step) < 1) return false;
    answer.minimum = *low;
    answer.maximum = *high;
    answer.step = *step;
    answer.currency.clear();
  } else if (kind == "quantity") {
    // Trimmed and put in capitals before the check, so " usd " is stored as "USD". Empty means no
    // currency.
    std::string currency(qim::trim_unicode_space(answer.currency));
    for (char& c : currency) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!currency.empty()) {
      if (currency.size() != 3) return false;
      for (char c : currency) {
        if (c < 'A' || c > 'Z') return false;
      }
    }
    answer.currency = std::move(currency);
  } else if (kind == "duration") {
    answer.currency.clear();
    answer.unit = "ms";
  } else if (kind == "checklist") {
    auto items = checklist_of(draft.checklist_text);
    if (!items) return false;
    policy.checklist = std::move(*items);
    answer.currency.clear();
  } else if (kind == "boolean") {
    answer.currency.clear();
  }
  // Runs last because a duration has replaced its unit with "ms" by now, whatever was typed. For
  // the other kinds an overlong unit is refused, even for yes/no.
  return qim::utf8::char_count(answer.unit) <= kUnitChars;
}

}  // namespace

HabitDraft new_habit_draft(const std::string& start_date, const std::string& time_zone) {
  HabitDraft d;
  d.habit.uuid = core::kd_sockets::uuid_v4();
  d.habit.colour = "#EAF2FE";
  d.habit.colour2 = "#5DADEC";
  d.habit.colour3 = "#DEDEDE";
  d.habit.time_of_day = "anytime";
  d.habit.start_date = start_date;
  d.policy.uuid = core::kd_sockets::uuid_v4();
  d.policy.habit_uuid = d.habit.uuid;
  d.policy.effective_from = start_date;
  d.policy.time_zone = time_zone;
  d.policy.state = "active";
  d.policy.answer.kind = "boolean";
  d.policy.schedule.mode = "fixed";
  d.policy.schedule.frequency = "daily";
  d.policy.goal = {"boolean", "", "", true};
  d.policy.end.kind = "none";
  return d;
}

// The title is stored trimmed and its length counted after that; the question is counted and
// stored with its spaces.
std::optional<std::pair<cw::Habit, cw::Policy>> build_habit_draft(const HabitDraft& draft) {
  cw::Habit habit = clone_habit(draft.habit);
  cw::Policy policy = clone_habit_policy(draft.policy);
  habit.time_of_day = "anytime";
  habit.title = std::string(qim::trim_unicode_space(habit.title));
  if (habit.title.empty() || qim::utf8::char_count(habit.title) > kTitleChars || has_nul(habit.title)) {
    return std::nullopt;
  }
  if (qim::utf8::char_count(habit.question) > kQuestionChars || has_nul(habit.question)) return std::nullopt;
  for (const std::string* colour : {&habit.colour, &habit.colour2, &habit.colour3}) {
    if (!is_colour_text(*colour)) return std::nullopt;
  }
  if (!apply_schedule(draft, policy.schedule)) return std::nullopt;
  auto goal = goal_of(draft);
  if (!goal) return std::nullopt;
  // With a quota the policy has two goals: the draft's goal judges a single day and moves to
  // day_goal, while the main goal becomes "at least" the weekly number. Recording only is refused,
  // as it sets no target by which a day could succeed.
  if (policy.schedule.mode == "quota") {
    if (goal->comparator == "record_only") return std::nullopt;
    policy.day_goal = std::move(*goal);
    policy.goal = {"at_least", std::string(qim::trim_unicode_space(draft.weekly_quota)), "", false};
  } else {
    policy.goal = std::move(*goal);
  }
  if (!apply_answer(draft, policy)) return std::nullopt;
  return std::pair{std::move(habit), std::move(policy)};
}

cw::Habit clone_habit(const cw::Habit& habit) { return habit; }

cw::Policy clone_habit_policy(const cw::Policy& policy) { return policy; }

}  // namespace qim_app_shared::pages::wellbeing
