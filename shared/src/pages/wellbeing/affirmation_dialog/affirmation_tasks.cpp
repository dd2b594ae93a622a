/*
 * Runs the save and the preview of one open affirmation dialog and words the line that reports on
 * them. Both check the draft first, and a refusal becomes the model's message instead of a
 * request. A preview then runs on a spawned task and leaves its outcome in the shared slot, while
 * a save goes through submit_write, which works on the model's own fields. Once a save request is
 * kept, no preview starts.
 */
#include <algorithm>
#include <chrono>
#include <sstream>

#include <date/tz.h>

#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/affirmation_writes.h"
#include "languages/ui_text.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/affirmation_preview.h"
#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/text_rules.h"
#include "core/wellbeing/zone.h"
#include "pages/wellbeing/affirmation_dialog/affirmation_model.h"
#include "pages/wellbeing/dialog_rows/dialog_write.h"
#include "pages/wellbeing/dialog_texts/dialog_texts.h"
#include "texts/text_ids.h"
#include "wellbeing/controller/request_envelope.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;
namespace wc = wellbeing_controller;

// Every enabled delivery must name a day, whatever the general rules allow.
bool usable(const cw::AffirmationConfig& config) {
  // The validator yields a value when it finds a problem, so a set result means unusable.
  if (cw::validate_affirmation_config(config)) return false;
  for (const auto& r : config.reminders) {
    if (r.enabled && r.weekdays.empty()) return false;
  }
  return true;
}

// ISO day number (Monday 1 ... Sunday 7) of a canonical date.
int iso_weekday(const std::string& day) {
  // The day must already have passed is_canonical_date, as the outcome of the parse is not looked
  // at. For example, "2026-03-05" gives 4.
  std::istringstream in(day);
  date::sys_days d;
  in >> date::parse("%F", d);
  return static_cast<int>(date::weekday(d).iso_encoding());
}

// Two generations travel together: slot_generation names the start of the slot this result belongs
// to, generation the state of the draft it was asked for.
void finish_preview(const std::shared_ptr<PreviewSlot>& slot, std::uint64_t slot_generation, std::uint64_t generation,
                    tl::expected<cw::AffirmationSelection, std::string> result) {
  slot->finish(slot_generation, PreviewOutcome{generation, std::move(result)});
}

// The parameters are taken by value because they must live in the coroutine across the co_await,
// after the caller's copies are gone.
qim::vantrel_app::native::Future<void> run_preview(std::shared_ptr<PreviewSlot> slot, std::uint64_t slot_generation,
                                                   core::kd_core::SessionSnapshot session, cw::WellbeingRequest request,
                                                   cw::AffirmationPreview asked, std::uint64_t generation) {
  auto selection = co_await cw::fetch_affirmation_preview(std::move(session), std::move(request), std::move(asked));
  finish_preview(slot, slot_generation, generation, std::move(selection));
}

}  // namespace

std::string derive_object_uuid(const std::string& owner, const std::string& kind, const std::string& first,
                               const std::string& second) {
  return cw::derive_entry_uuid(owner, kind, first, second);
}

void mark_affirmation_edited(AffirmationDialogModel& model, bool rebuild) {
  ++model.preview_generation;
  model.preview.reset();
  model.message.clear();
  // Or-ed, so an edit that needs no rebuild can't cancel one already due.
  model.rebuild = model.rebuild || rebuild;
  core::kd_sockets::wake_ui();
}

void save_affirmation_task(AffirmationDialog& dialog) {
  AffirmationDialogModel& m = dialog.model;
  if (m.saving) return;
  // A kept request wins over the draft, so a retry sends the same mutation even if the draft has
  // changed since.
  std::optional<cw::WellbeingRequest> request = m.submitted_request;
  if (!request && usable(m.draft.config)) {
    auto made = cw::affirmation_request(cw::AffirmationSave{m.draft.config, m.draft.version, m.draft.revision},
                                        dialog.scope.generation);
    if (made) request = std::move(*made);
  }
  // An unusable draft or a failed build arrives here as an empty request. The braces hand over the
  // model's own fields, which is why m.saving can be read right after the call.
  submit_write(dialog.handles, dialog.scope, std::move(request), {m.submitted_request, m.saving, m.message},
               languages::ui_text(texts::wellbeing::check_the_texts_timezone), languages::ui_text(texts::wellbeing::this_configuration_is_too));
  // A save abandons the preview: its result would belong to a draft no longer edited.
  if (m.saving) m.preview_slot->reset();
  m.rebuild = true;
  core::kd_sockets::wake_ui();
}

void preview_affirmation_task(AffirmationDialog& dialog) {
  AffirmationDialogModel& m = dialog.model;
  // Returns without a message: a running preview or a kept save already has its own state to show.
  if (m.saving || m.submitted_request || m.preview_slot->in_flight()) return;
  const AffirmationDraft& d = m.draft;
  const auto refuse = [&](std::string message) {
    m.message = std::move(message);
    core::kd_sockets::wake_ui();
  };
  const bool valid_reminder = d.selected_reminder && *d.selected_reminder < d.config.reminders.size();
  // Canonical dates are zero-padded, year first, so comparing them as strings orders them by time:
  // "2026-02-26" sorts before "2026-03-01".
  if (!usable(d.config) || !d.config.enabled || !cw::is_canonical_date(d.preview_date) ||
      d.preview_date < d.config.start_date || !valid_reminder) {
    return refuse(languages::ui_text(texts::wellbeing::check_the_texts_timezone));
  }
  const cw::Reminder& reminder = d.config.reminders[*d.selected_reminder];
  const int day = iso_weekday(d.preview_date);
  // A preview date on a day the delivery skips is refused: 2026-03-06 is a Friday, 5, which a
  // delivery with weekdays {4} does not hold.
  if (!reminder.enabled ||
      std::find(reminder.weekdays.begin(), reminder.weekdays.end(), day) == reminder.weekdays.end()) {
    return refuse(languages::ui_text(texts::wellbeing::check_the_texts_timezone));
  }
  cw::AffirmationPreview asked{d.config, d.preview_date, reminder.uuid};
  auto request = cw::affirmation_request(asked, dialog.scope.generation);
  if (!request) return refuse(languages::ui_text(texts::wellbeing::check_the_texts_timezone));
  auto session = wc::mutations_session_snapshot(dialog.handles, dialog.scope);
  if (!session) return refuse(cw::write_failure_code(session.error()));
  // Filled in before the envelope check, so that the check sees the request with its receipt.
  request->write_receipt = session->second;
  if (!wc::check_request_envelope(*request, session->first)) return refuse(languages::ui_text(texts::wellbeing::this_configuration_is_too));
  m.message.clear();
  m.preview.reset();
  auto slot_generation = m.preview_slot->start("");
  if (!slot_generation) return refuse(languages::ui_text(texts::wellbeing::could_not_preview_this));
  // The task owns the slot jointly and everything else by value, and holds nothing of the dialog,
  // so the dialog may close while it runs. The lambda is mutable because it moves its captures on.
  core::kd_sockets::spawn_task([slot = m.preview_slot, g = *slot_generation, snapshot = std::move(session->first),
                                request = std::move(*request), asked = std::move(asked),
                                generation = m.preview_generation]() mutable {
    qim::vantrel_app::native::block_on(
        run_preview(slot, g, std::move(snapshot), std::move(request), std::move(asked), generation));
  });
  core::kd_sockets::wake_ui();
}

std::string affirmation_summary_text(const AffirmationDialogModel& model) {
  // The order is the priority: a message hides the loading text, and both hide a preview.
  if (!model.message.empty()) return model.message;
  if (model.preview_slot->in_flight()) return languages::ui_text(texts::common::loading);
  if (!model.preview) return {};
  std::string when;
  // at_ms counts from the UTC epoch and is shown in the automation's zone: 08:00 UTC on 2026-03-05
  // reads "09:00 CET" for Europe/Berlin. With an unknown zone or a failed conversion the time
  // stays empty and the text is still shown.
  if (const date::time_zone* zone = cw::find_policy_zone(model.draft.config.time_zone)) {
    try {
      const date::sys_time<std::chrono::milliseconds> at{std::chrono::milliseconds(model.preview->at_ms)};
      when = date::format("%Y-%m-%d %H:%M %Z", date::make_zoned(zone, date::floor<std::chrono::minutes>(at)));
    } catch (const std::exception&) {
      when.clear();
    }
  }
  return languages::ui_text(texts::wellbeing::preview) + " \u00b7 " + when + "\n" + model.preview->text;
}

}  // namespace qim_app_shared::pages::wellbeing
