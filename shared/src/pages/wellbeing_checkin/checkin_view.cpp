/*
 * Draws the check-in dialog from CheckinDialogState and changes that state when a widget is used.
 * build_checkin_dialog clears the body and adds rows for the current draft; the callbacks it
 * installs reach the state through a weak pointer and call the handlers at the end. Handlers that
 * alter which rows or choices are shown mark the state for a rebuild and request a frame, while
 * the two text handlers just store the text. All of them refuse changes once a write is pending,
 * so the draft stays what the pending request was built from.
 */
#include "pages/wellbeing_checkin/checkin_view.h"

#include <algorithm>
#include <chrono>

#include <date/tz.h>

#include "languages/translate.h"
#include "languages/translate_count.h"
#include "languages/ui_text.h"
#include "base/ymd_date.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/zone.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing_checkin {
namespace {

namespace cw = core::wellbeing;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
using wellbeing::add_caption_text;

constexpr languages::TextId kSaving = texts::wellbeing::saving_on_this_device;
constexpr languages::TextId kPaused = texts::wellbeing::paused;
constexpr languages::TextId kArchived = texts::wellbeing::archived;
constexpr languages::TextId kAnswer = texts::wellbeing::answer;
constexpr languages::TextId kAddAnother = texts::wellbeing::add_another_answer;
constexpr languages::TextId kDayStatus = texts::wellbeing::day_status;
constexpr languages::TextId kPeriodStatus = texts::wellbeing::period_status;
constexpr languages::TextId kCountSeconds = texts::program::count_seconds;
constexpr languages::TextId kYesNo = texts::wellbeing::yes_no;
constexpr languages::TextId kYes = texts::common::yes;
constexpr languages::TextId kNo = texts::common::no;
constexpr languages::TextId kRecordProgress = texts::wellbeing::record_progress;
constexpr languages::TextId kGoalNotMet = texts::wellbeing::goal_not_met;
constexpr languages::TextId kSkipped = texts::wellbeing::skipped;
constexpr languages::TextId kFinished = texts::wellbeing::finished_recording;
constexpr languages::TextId kQuantity = texts::wellbeing::quantity;
constexpr languages::TextId kRating = texts::wellbeing::rating;
constexpr languages::TextId kDurationSeconds = texts::wellbeing::duration_in_seconds;
constexpr languages::TextId kStep = texts::wellbeing::step;
constexpr languages::TextId kNote = texts::wellbeing::note_optional;
constexpr languages::TextId kMoreOptions = texts::wellbeing::more_options;
constexpr languages::TextId kFewerOptions = texts::wellbeing::fewer_options;

constexpr float kNoteHeight = 104.0f;
const std::string kDot = " \u00B7 ";

// Both are tested because they part after an outbox error: saving ends, but the pending write is
// kept for a resend, and the draft must not drift from it.
bool locked(const CheckinDialogState& s) { return s.saving || s.pending_write.has_value(); }
// Nothing is drawn here. A handler runs inside a widget's callback, and building at once would
// clear that widget's row while it is still being used.
void rebuild(CheckinDialogState& s) {
  s.needs_rebuild = true;
  core::kd_sockets::runtime_request_frame();
}

// Whether the day and period statuses belong among the answers. The selected answer is part of the
// test so that folding "More options" does not remove the choice the user is on: with "period"
// selected it stays true.
bool status_visible(const CheckinDialogState& s, const EntryContext& c) {
  return s.more_options || s.selected_answer == "period" || (is_multi_answer(c) && s.selected_answer == "day");
}

// "HH:MM" of `ms` in `zone`, when both are usable.
std::optional<std::string> local_time(std::int64_t ms, const std::string& zone) {
  // Zero or a negative time counts as no time recorded, so the label goes without one.
  if (ms <= 0) return std::nullopt;
  const date::time_zone* tz = cw::find_policy_zone(zone);
  if (!tz) return std::nullopt;
  try {
    const auto local = tz->to_local(std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms)));
    // Minutes since local midnight, which the division splits: 14:05 gives 845, then 845 / 60 = 14
    // and 845 % 60 = 5.
    const auto minutes = std::chrono::floor<std::chrono::minutes>(local - std::chrono::floor<date::days>(local)).count();
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", int(minutes / 60), int(minutes % 60));
    return std::string(text);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::string seconds_text(languages::Language language, const std::string& value) {
  // A value that cannot be formatted is shown as it was recorded. The length limit below leaves at
  // most 18 digits, which fit a long long, so std::stoll cannot throw for a long count.
  const std::string shown = format_duration_seconds(value).value_or(value);
  // A whole count takes its plural form; a fraction reads as the plain
  // row, the form ICU gives "1.5" in every language.
  const bool whole = !shown.empty() && shown.size() < 19 && shown.find_first_not_of("0123456789") == std::string::npos;
  const std::string text(whole ? languages::translate_count(language, kCountSeconds, std::stoll(shown))
                               : languages::translate(language, kCountSeconds));
  const auto at = text.find("{count}");
  // Puts the number where the translation wants it; 7 is the length of "{count}". "{count}
  // seconds" with 900 becomes "900 seconds", and a translation without the placeholder is returned
  // unchanged.
  return at == std::string::npos ? text : text.substr(0, at) + shown + text.substr(at + 7);
}

namespace {

// The text that tells several observations of one day apart in the chooser, such as "900 seconds ·
// 14:05". The time is in the policy's zone, not the device's, and is left out when local_time has
// none.
std::string observation_label(const Entry& e, const EntryContext& c) {
  std::string label;
  if (c.policy.answer.kind == "duration") {
    label = seconds_text(languages::frame_language(), e.value);
  } else {
    label = e.value + " " + c.policy.answer.unit;
  }
  if (auto at = local_time(e.occurred_at_ms, c.policy.time_zone)) label += kDot + *at;
  return label;
}

// Turns a period's exclusive end into its last day for display. Going through sys_days carries
// over month ends: "2026-03-01" gives "2026-02-28". Text that is no date gives an empty string.
std::string day_before(const std::string& date) {
  auto ymd = qim::parse_ymd(date);
  if (!ymd) return "";
  return qim::format_ymd(std::chrono::year_month_day(std::chrono::sys_days(*ymd) - std::chrono::days(1)));
}

// The caption tells the user what unit and range to type. A duration observation is asked for in
// seconds whatever unit the policy names; a rating with bounds 1 and 5 and step 1 gets "1–5" and
// the step appended.
std::string value_caption(const EntryContext& c, const Entry& e) {
  const cw::Answer& a = c.policy.answer;
  if (e.kind == "observation" && a.kind == "duration") return languages::ui_text(kDurationSeconds);
  std::string caption = languages::ui_text(a.kind == "rating" ? kRating : kQuantity);
  if (!a.unit.empty()) caption += kDot + a.unit;
  if (!a.currency.empty()) caption += kDot + a.currency;
  if (a.kind == "rating") caption += kDot + a.minimum + "\u2013" + a.maximum + kDot + languages::ui_text(kStep) + " " + a.step;
  return caption;
}

// Wraps a handler for use as a widget callback. It holds the dialog weakly, so a widget neither
// keeps a closed dialog alive nor touches its state afterwards. The generic parameter lets one
// wrapper serve both text and checkbox callbacks.
template <class F>
auto with_state(const std::weak_ptr<CheckinDialog>& weak, F change) {
  return [weak, change](auto value) {
    if (auto d = weak.lock()) change(d->state, value);
  };
}

}  // namespace

// Builds the choices in a fixed order: logged observations, then "new", "day" and "period". An
// observation's key is its uuid, and the keys are what choose_answer hands to build_checkin_entry,
// so both sides must agree on them.
std::vector<std::pair<std::string, std::string>> checkin_answer_options(const CheckinDialogState& s) {
  std::vector<std::pair<std::string, std::string>> options;
  if (!s.draft) return options;
  const EntryContext& c = s.draft->context;
  std::vector<Entry> observations;
  for (const auto& [uuid, record] : c.records) {
    // Deleted records stay in the context's map and must not come back as answers; records that
    // fail to decode are passed over as well.
    if (record.deleted) continue;
    auto e = cw::decode_entry(record);
    if (e && e->kind == "observation") observations.push_back(std::move(*e));
  }
  // Newest first. The uuid settles equal times, so the order is the same at each rebuild.
  std::sort(observations.begin(), observations.end(), [](const Entry& a, const Entry& b) {
    return a.occurred_at_ms != b.occurred_at_ms ? a.occurred_at_ms > b.occurred_at_ms : a.uuid < b.uuid;
  });
  for (const auto& e : observations) options.emplace_back(e.uuid, observation_label(e, c));
  const bool multi = is_multi_answer(c);
  const bool active = c.policy.state == "active";
  if (multi && active) options.emplace_back("new", languages::ui_text(kAddAnother));
  const bool visible = status_visible(s, c);
  // A habit with several answers a day hides its day status until it is asked for; a habit with a
  // single answer goes on, because "day" is its main answer.
  if (multi && !visible) return options;
  // Under a paused or archived policy the day is offered only to edit what is already logged, the
  // same rule build_checkin_request applies.
  if (active || find_logged_entry(c, day_entry_uuid(c))) options.emplace_back("day", languages::ui_text(kDayStatus));
  // The period has a policy of its own, whose state may differ from the day's, so it is tested
  // separately.
  if (visible && c.period &&
      (c.period->policy.state == "active" || find_logged_entry(c, period_entry_uuid(c)))) {
    options.emplace_back("period", languages::ui_text(kPeriodStatus));
  }
  return options;
}

void build_checkin_dialog(qim::vantrel_overlay::dialog::VantrelController& c, WidgetId body,
                          const OverlayHandle& overlay, const std::shared_ptr<CheckinDialog>& dialog) {
  wellbeing::clear_rows(c, body);
  const CheckinDialogState& s = dialog->state;
  std::weak_ptr<CheckinDialog> weak = dialog;
  // Added before the early returns below, so that a message stays visible while a write is kept
  // and the form is hidden.
  if (!s.message.empty()) add_caption_text(c, body, s.message);
  if (s.saving) {
    add_caption_text(c, body, languages::ui_text(kSaving));
    return;
  }
  // No inputs while a write is kept, since the handlers would drop whatever was entered.
  if (s.pending_write) return;
  if (!s.draft) {
    if (s.context.policy.state == "paused") {
      add_caption_text(c, body, languages::ui_text(kPaused));
    } else if (s.context.policy.state != "active") {
      add_caption_text(c, body, languages::ui_text(kArchived));
    }
    return;
  }
  const EntryContext& ctx = s.draft->context;
  const Entry& entry = s.draft->entry;
  const cw::Policy& policy = ctx.policy;
  if (!ctx.habit.question.empty()) add_caption_text(c, body, ctx.habit.question);
  // A lone answer needs no chooser: a single-answer habit with the extra options folded offers
  // just "day", so the row is left out.
  if (auto options = checkin_answer_options(s); options.size() >= 2) {
    std::vector<ib::InputOption> shown;
    // The order flips here: the option list holds (key, label), the select takes the label first.
    for (auto& [key, label] : options) shown.push_back({label, key});
    wellbeing::add_select(c, body, overlay, languages::ui_text(kAnswer), std::move(shown), s.selected_answer,
                          with_state(weak, [](CheckinDialogState& st, const std::string& v) { choose_answer(st, v); }));
  }
  auto status_section = [&] {
    std::vector<ib::InputOption> statuses{{languages::ui_text(kRecordProgress), ""}, {languages::ui_text(kGoalNotMet), "failed"}};
    // put_passes refuses a skipped day under a quota schedule, so the choice is not offered. A
    // period entry still gets it.
    if (!(entry.kind == "day" && policy.schedule.mode == "quota")) statuses.push_back({languages::ui_text(kSkipped), "skipped"});
    wellbeing::add_select(c, body, overlay, languages::ui_text(entry.kind == "period" ? kPeriodStatus : kDayStatus),
                          std::move(statuses), entry.status,
                          with_state(weak, [](CheckinDialogState& st, const std::string& v) { choose_status(st, v); }));
    wellbeing::add_checkbox(c, body, languages::ui_text(kFinished), entry.reporting_complete,
                            with_state(weak, [](CheckinDialogState& st, bool on) { set_reporting_complete(st, on); }));
  };
  auto value_field = [&] {
    wellbeing::add_text_input(c, body, value_caption(ctx, entry), s.draft->value_text,
                              with_state(weak, [](CheckinDialogState& st, const std::string& v) { set_value_text(st, v); }));
  };
  // A status or finished mark already set keeps the section open even when the options are folded,
  // so it can be seen and undone.
  const bool day_status =
      s.more_options || entry.reporting_complete || !entry.status.empty() || is_multi_answer(ctx);
  if (entry.kind == "period") {
    if (ctx.period) {
      const languages::Language language = languages::frame_language();
      add_caption_text(c, body,
                       format_checkin_date(ctx.period->from_date, language) + " \u2013 " +
                           format_checkin_date(day_before(ctx.period->to_date), language) + kDot +
                           ctx.period->policy.time_zone);
    }
    status_section();
  } else if (entry.kind == "day") {
    if (policy.answer.kind == "checklist") {
      for (const auto& item : policy.checklist) {
        const bool ticked = std::find(entry.checked.begin(), entry.checked.end(), item.uuid) != entry.checked.end();
        // The item's uuid is copied into the callback, which outlives this loop.
        wellbeing::add_checkbox(c, body, item.title, ticked, [weak, uuid = item.uuid](bool on) {
          if (auto d = weak.lock()) tick_checklist_item(d->state, uuid, on);
        });
      }
    } else if (policy.answer.kind == "boolean") {
      // Three states: an unanswered day selects the empty key, which matches neither option, so
      // that it does not look like a "No".
      const std::string current = !entry.boolean ? "" : *entry.boolean ? "true" : "false";
      wellbeing::add_select(c, body, overlay, languages::ui_text(kYesNo), {{languages::ui_text(kYes), "true"}, {languages::ui_text(kNo), "false"}},
                            current,
                            with_state(weak, [](CheckinDialogState& st, const std::string& v) { choose_yes_no(st, v); }));
    }
    if (day_status) status_section();
    if (policy.answer.kind == "rating") value_field();
  } else if (entry.kind == "observation") {
    value_field();
  }
  wellbeing::add_text_input(c, body, languages::ui_text(kNote), entry.note,
                            with_state(weak, [](CheckinDialogState& st, const std::string& v) { set_note_text(st, v); }),
                            kNoteHeight);
  wellbeing::add_bordered_button(c, body, languages::ui_text(s.more_options ? kFewerOptions : kMoreOptions), [weak] {
    if (auto d = weak.lock()) toggle_more_options(d->state);
  });
}

// Starts a fresh draft from the loaded context, so unsaved edits to the answer chosen before are
// lost. The draft may come out empty; the body then shows no form.
void choose_answer(CheckinDialogState& s, const std::string& key) {
  if (locked(s)) return;
  s.draft = build_checkin_entry(s.context, key);
  s.selected_answer = key;
  rebuild(s);
}

void choose_yes_no(CheckinDialogState& s, const std::string& value) {
  if (locked(s) || !s.draft) return;
  // Text other than "true" or "false" clears the answer back to unanswered.
  s.draft->entry.boolean = value == "true" ? std::optional(true) : value == "false" ? std::optional(false) : std::nullopt;
  rebuild(s);
}

void tick_checklist_item(CheckinDialogState& s, const std::string& item_uuid, bool checked) {
  if (locked(s) || !s.draft) return;
  auto& list = s.draft->entry.checked;
  // Removing the uuid first keeps it from being listed twice when an item is ticked again; ticking
  // a in [a, b] gives [b, a].
  list.erase(std::remove(list.begin(), list.end(), item_uuid), list.end());
  if (checked) list.push_back(item_uuid);
  rebuild(s);
}

void choose_status(CheckinDialogState& s, const std::string& status) {
  if (locked(s) || !s.draft) return;
  s.draft->entry.status = status;
  rebuild(s);
}

void set_reporting_complete(CheckinDialogState& s, bool complete) {
  if (locked(s) || !s.draft) return;
  s.draft->entry.reporting_complete = complete;
  rebuild(s);
}

// Stores the text unchecked, as it is parsed when the request is built. Unlike the choices, typing
// asks for no rebuild, which would replace the field under the user's cursor; the note works the
// same way.
void set_value_text(CheckinDialogState& s, const std::string& text) {
  if (!locked(s) && s.draft) s.draft->value_text = text;
}

void set_note_text(CheckinDialogState& s, const std::string& text) {
  if (!locked(s) && s.draft) s.draft->entry.note = text;
}

bool checkin_holds_typed_text(const CheckinDialogState& s) {
  if (locked(s) || !s.draft) return false;
  // The opening text is rebuilt from the context instead of being remembered, so typing a word and
  // removing it again counts as nothing typed. Choices such as yes or a status are not compared.
  const auto opened = build_checkin_entry(s.context, s.selected_answer);
  if (!opened) return !s.draft->value_text.empty() || !s.draft->entry.note.empty();
  return s.draft->value_text != opened->value_text || s.draft->entry.note != opened->entry.note;
}

// Keeps the draft and the selected answer; just the offered rows change.
void toggle_more_options(CheckinDialogState& s) {
  if (locked(s)) return;
  s.more_options = !s.more_options;
  rebuild(s);
}

}  // namespace qim_app_shared::pages::wellbeing_checkin
