/*
 * Turns a loaded habit into editable text and back into a single write request. The form keeps the
 * habit as loaded, and a save compares each edited text with it so that the patch carries only
 * differences. A status change is worked out separately as a policy that either replaces the one
 * starting on the chosen date or begins a new one. A field that breaks its rule stops the whole
 * patch, so nothing is sent in part.
 */
#include "pages/wellbeing_manage/manage_form.h"

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/habit_writes.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/text_rules.h"

namespace qim_app_shared::pages::wellbeing_manage {
namespace {

namespace cw = core::wellbeing;

constexpr std::size_t kTitleChars = 240;
constexpr std::size_t kQuestionChars = 500;
constexpr std::size_t kIconChars = 80;
constexpr std::size_t kTags = 30;
constexpr std::size_t kTagChars = 80;

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }
// The limit counts UTF-8 characters, not bytes, so accented letters do not use it up faster.
bool fits(std::string_view s, std::size_t chars) { return !has_nul(s) && qim::utf8::char_count(s) <= chars; }

bool is_colour(std::string_view s) {
  // Empty means no colour of its own and is allowed. Otherwise it takes '#' and six hex digits:
  // "#5DADEC" passes, "#FFF" fails on its size.
  if (s.empty()) return true;
  if (s.size() != 7 || s[0] != '#') return false;
  for (char c : s.substr(1)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string joined_tags(const std::vector<std::string>& tags) {
  std::string out;
  for (const auto& t : tags) {
    if (!out.empty()) out += '\n';
    out += t;
  }
  return out;
}

std::string today_in_force(const cw::LoadedHabit& habit) {
  return cw::policy_today_in_zone(habit, cw::effective_policy_today(habit).policy.time_zone);
}

}  // namespace

HabitManageForm new_habit_manage_form(cw::LoadedHabit habit) {
  HabitManageForm f;
  const cw::Habit& h = habit.habit;
  f.title_text = h.title;
  f.question_text = h.question;
  f.colour_text = h.colour;
  f.colour2_text = h.colour2;
  f.colour3_text = h.colour3;
  f.icon_text = h.icon;
  f.tags_text = joined_tags(h.tags);
  const std::string today = today_in_force(habit);
  // Dates are YYYY-MM-DD text, so comparing strings compares days. A start of 2024-05-01 with
  // today at 2024-04-20 gives 2024-05-01; a start in the past gives today.
  f.effective_date = h.start_date < today ? today : h.start_date;
  // Made once per form, so repeated saves of this form name the same new policy.
  f.new_policy_uuid = core::kd_sockets::uuid_v4();
  // Moved last, because `h` refers into `habit` and is read up to here.
  f.loaded_habit = std::move(habit);
  return f;
}

std::vector<std::string> parse_tag_lines(std::string_view text) {
  std::vector<std::string> tags;
  // "run\n  walk \n\n" gives "run" and "walk": the spaces are trimmed and the blank line is
  // skipped. Duplicates are kept.
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = qim::trim_unicode_space(text.substr(0, end));
    if (!line.empty()) tags.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return tags;
}

std::variant<std::monostate, PolicyChange, InvalidChange> status_policy_change(const HabitManageForm& form) {
  const std::string& choice = form.status_choice;
  if (choice.empty()) return std::monostate{};
  const cw::LoadedHabit& habit = form.loaded_habit;
  if ((choice != "active" && choice != "paused" && choice != "archived") ||
      !cw::is_canonical_date(form.effective_date) || form.effective_date < habit.habit.start_date) {
    return InvalidChange{};
  }
  const cw::LoadedPolicy* in_force = nullptr;
  // Searched from the back for the latest policy that has begun by the chosen date, which needs
  // the policies in ascending date order. With policies from 2024-01-01 and 2024-03-01, the date
  // 2024-02-10 finds the January one.
  for (auto it = habit.policies.rbegin(); it != habit.policies.rend(); ++it) {
    if (it->policy.effective_from <= form.effective_date) {
      in_force = &*it;
      break;
    }
  }
  if (!in_force) return InvalidChange{};
  // Today comes from the server time in that policy's own zone, not from the device clock.
  auto today = cw::date_in_zone(habit.server_time, in_force->policy.time_zone);
  if (!today || form.effective_date < *today) return InvalidChange{};
  // Checked after the dates, so a bad date is invalid even when the status would stay the same.
  if (in_force->policy.state == choice) return std::monostate{};
  PolicyChange change{in_force->policy, 0, ""};
  change.policy.effective_from = form.effective_date;
  change.policy.state = choice;
  // A policy that starts on this very day is replaced and must still be at the loaded version and
  // revision. Otherwise a new one begins with its own uuid and version 0, expecting version 0 and
  // an empty revision.
  if (in_force->policy.effective_from == form.effective_date) {
    change.expected_version = in_force->version;
    change.expected_revision = in_force->revision;
  } else {
    change.policy.uuid = form.new_policy_uuid;
    change.policy.version = 0;
    change.policy.interrupted_on_start = false;
  }
  return change;
}

std::optional<cw::WellbeingRequest> habit_patch_request(const HabitManageForm& form, const std::string& generation) {
  const cw::LoadedHabit& loaded = form.loaded_habit;
  const cw::Habit& h = loaded.habit;
  // An untouched title is not trimmed; a loaded title with outer spaces would otherwise look like
  // an edit.
  const std::string title =
      form.title_text == h.title ? form.title_text : std::string(qim::trim_unicode_space(form.title_text));
  if (title.empty() || !fits(title, kTitleChars)) return std::nullopt;
  if (!fits(form.question_text, kQuestionChars) || !fits(form.icon_text, kIconChars)) return std::nullopt;
  for (const std::string* c : {&form.colour_text, &form.colour2_text, &form.colour3_text}) {
    if (!is_colour(*c)) return std::nullopt;
  }
  const std::vector<std::string> tags = parse_tag_lines(form.tags_text);
  if (tags.size() > kTags) return std::nullopt;
  for (const auto& t : tags) {
    if (!fits(t, kTagChars)) return std::nullopt;
  }
  const auto change = status_policy_change(form);
  if (std::holds_alternative<InvalidChange>(change)) return std::nullopt;

  // The dialog has no description or time-of-day field: both are left as
  // they are rather than cleared or reset by every save.
  cw::HabitPatch patch{.habit_uuid = h.uuid, .expected_version = loaded.version, .expected_revision = loaded.revision};
  if (title != h.title) patch.title = title;
  if (form.question_text != h.question) patch.question = form.question_text;
  if (form.colour_text != h.colour) patch.colour = form.colour_text;
  if (form.colour2_text != h.colour2) patch.colour2 = form.colour2_text;
  if (form.colour3_text != h.colour3) patch.colour3 = form.colour3_text;
  // Compares the text, not the parsed list, so even an added blank line sends the tags.
  if (form.tags_text != joined_tags(h.tags)) patch.tags = tags;
  if (const auto* policy = std::get_if<PolicyChange>(&change)) {
    patch.policy = cw::HabitPatch::PolicyWrite{policy->policy, policy->expected_version, policy->expected_revision};
  }
  auto request = cw::habit_write_request(patch, generation);
  if (!request) return std::nullopt;
  return std::move(*request);
}

std::optional<cw::WellbeingRequest> habit_delete_request(const HabitManageForm& form, const std::string& generation) {
  auto request = cw::habit_write_request(
      cw::HabitDelete{form.loaded_habit.habit.uuid, form.loaded_habit.version, form.loaded_habit.revision}, generation);
  if (!request) return std::nullopt;
  return std::move(*request);
}

}  // namespace qim_app_shared::pages::wellbeing_manage
