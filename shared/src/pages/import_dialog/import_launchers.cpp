/*
 * Carries out what the dialog's buttons and choosers ask for and derives labels, enabled flags and
 * texts from the state. An action gathers what its task needs, by value or shared pointer, and
 * hands it to launch_import_task, which puts the task in the slot and marks the dialog busy.
 * sync_import_dialog_view later takes the result out of the slot and calls apply_import_result,
 * which ends the busy state and stores the outcome. The query functions after that read the state
 * without changing it. While the dialog is busy no second task is launched.
 */
#include "pages/import_dialog/import_launchers.h"

#include <algorithm>
#include <filesystem>

#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/placeholders.h"
#include "languages/ui_text.h"
#include "pages/import_dialog/calendar_file_tasks.h"
#include "pages/import_dialog/import_messages.h"
#include "pages/import_dialog/import_tasks.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::import_dialog {
namespace {


namespace ci = calendar_import;

std::string with_count(std::string text, std::string_view placeholder, std::uint64_t count) {
  return languages::fill_named_placeholder(std::move(text), placeholder, std::to_string(count));
}

// Starts the Google source task with a fresh cancel channel; the old sender
// is dropped (stopping an earlier connection) only once the start succeeded.
void launch_google_source_task(ImportDialogState& state, const std::string& status) {
  auto [sender, receiver] = google_connect_channel();
  const bool started = launch_import_task(state, status, [consent = state.consent, receiver = std::move(receiver)] {
    return google_source_choice_task(consent, receiver);
  });
  if (!started) {
    // The task never ran: dropping the new sender reaches nobody.
    return;
  }
  state.google_connect_cancel.reset();
  // While the sender is held, wanted_progress_mode picks the Google connection mode;
  // apply_import_result lets go of it.
  state.google_connect_cancel.emplace(std::move(sender));
}

// The file the dialog was opened for becomes its source, going into the
// primary calendar (else the first one it may write to, else a new one
// named after the file), so its plan can be shown at once.
void take_opened_file(ImportDialogState& state, std::variant<ChosenCalendarFile, ImportFailure> file) {
  // A failed reading leaves the form as loaded. Its text gives way to the resume message when a
  // saved import waits.
  if (auto* failed = std::get_if<ImportFailure>(&file)) {
    if (!state.resumable) state.status_text = std::move(failed->text);
    return;
  }
  auto& chosen = std::get<ChosenCalendarFile>(file);
  // Every destination is an active calendar, so none came without columns.
  const auto primary = std::find_if(state.destinations.begin(), state.destinations.end(),
                                    [](const Calendar& calendar) { return calendar.primary; });
  if (primary != state.destinations.end()) {
    state.selected_destination = primary->id;
  } else if (!state.destinations.empty()) {
    state.selected_destination = state.destinations.front().id;
  } else {
    std::lock_guard lock(state.new_calendar_form->mutex);
    // The name without folder and extension: "team.ics" gives "team". No destination is selected
    // here, as there is none to select.
    state.new_calendar_form->name = std::filesystem::path(chosen.name).stem().string();
  }
  state.file_source = std::move(chosen);
}

// The dialog's account as it is signed in now. The dialog may have opened
// under a session since renewed (a sign-in finishing after a start signed
// out, a refresh by another window): each step sends with the current one.
// False when another account, or none, is signed in.
bool take_current_session(ImportDialogState& state) {
  auto now = core::horlane::snapshot_signed_in_session();
  if (!now || now->user_uuid != state.session.user_uuid) return false;
  state.session = std::move(*now);
  return true;
}

}  // namespace

// Starts a task for the actions below. True means it was handed to the slot, from which its result
// reaches apply_import_result. False means nothing was started: either the dialog is busy, which
// leaves the state untouched, or the slot refused, and its message becomes the status.
bool launch_import_task(ImportDialogState& state, const std::string& status, std::function<ImportDialogResult()> body) {
  if (state.busy) return false;
  state.busy = true;
  state.needs_rebuild = true;
  state.status_text = status;
  set_shared_flag(state.close_enabled, false);
  set_shared_flag(state.primary_enabled, false);
  set_shared_flag(state.secondary_enabled, false);
  auto started = client_task::launch_task(state.task_slot, status, std::move(body));
  if (!started) {
    // Undoes busy and the Close flag; the other two flags are worked out again by the next sync.
    state.status_text = started.error().message;
    state.busy = false;
    set_shared_flag(state.close_enabled, true);
    return false;
  }
  return true;
}

// Starts an import from a calendar or a file, confirms a reviewed one, or resumes a saved one. The
// state tells the cases apart: `review`, `file_source` and `resumable` decide what the request
// carries.
void start_import(const ImportDialogHandle& handle, const OverlayHandle& overlay) {
  ImportDialogState& state = *handle;
  if (state.busy || !state.loaded || state.finished || !take_current_session(state)) return;
  ci::ImportJobRequest request;
  request.session = state.session;
  if (state.review) request.confirmed_exclusions = state.review->exclusions;
  if (state.selected_source && !state.file_source) {
    for (const auto& source : state.sources) {
      if (source_local_id(source) == *state.selected_source) {
        request.source = source;
        break;
      }
    }
  }
  // A saved import goes before a chosen file and needs no source of its own, so resuming passes
  // the check below with neither.
  const bool from_file = state.file_source && !state.resumable;
  if (!request.source && !from_file && !state.resumable) {
    show_choose_source_dialog(overlay);
    return;
  }
  if (state.selected_destination) {
    for (const auto& calendar : state.destinations) {
      if (calendar.id == *state.selected_destination) {
        request.target = calendar;
        break;
      }
    }
  }
  {
    // Form and colour have separate mutexes; scoped_lock takes both with deadlock avoidance, so
    // the name and the colour are read together.
    std::scoped_lock lock(state.new_calendar_form->mutex, state.new_calendar_form->colour->mutex);
    request.new_calendar_name = state.new_calendar_form->name;
    request.description = state.new_calendar_form->description;
    request.new_calendar_color = state.new_calendar_form->colour->colour;
  }
  request.working_zone = state.working_time_zone;
  // A new flag rather than a cleared one: a task that still holds the old flag stays cancelled.
  state.cancel_flag = std::make_shared<ImportCancelFlag>(false);
  state.progress->set(0, 0);
  request.cancel = state.cancel_flag;
  request.progress = state.progress;
  request.resume = state.resumable;
  state.import_started = true;
  const std::string status = languages::ui_text(state.resumable ? texts::calendar_import::import_calendar
                                                                : texts::calendar_import::reading_source_calendar);
  std::function<ImportDialogResult()> body;
  if (from_file) {
    body = [request = std::move(request), file = *state.file_source]() mutable {
      return calendar_file_import_task(std::move(request), std::move(file));
    };
  } else {
    body = [request = std::move(request)]() mutable { return import_job_task(std::move(request)); };
  }
  if (!launch_import_task(state, status, std::move(body))) {
    state.import_started = false;
  }
}

// Three cases: a running import is asked to stop, an idle dialog without a review or with a saved
// import starts the cancel task, and an idle review goes back to the form.
void cancel_import_or_back(const ImportDialogHandle& handle) {
  ImportDialogState& state = *handle;
  if (state.busy) {
    if (state.import_started) {
      // The task shares this flag and has to notice it; busy is not ended here but when the result
      // is applied. The wake lets the button and the text change now. A busy dialog without an
      // import is left alone.
      state.cancel_flag->store(true);
      core::kd_sockets::wake_ui();
    }
    return;
  }
  if (!state.review || state.resumable) {
    if (!take_current_session(state)) return;
    launch_import_task(state, languages::ui_text(texts::calendar_import::cancelling_import),
                       [session = state.session] { return run_import_cancel_task(session); });
    return;
  }
  state.review.reset();
  state.needs_rebuild = true;
  // With a file chosen the form has its source: nothing is left to ask for.
  state.status_text =
      state.file_source ? std::string() : languages::ui_text(texts::calendar_import::choose_a_source_calendar);
}

// `value` is a source's local id or the entry for another Google account. A calendar and a file
// exclude each other, so choosing one clears the other.
void choose_import_source(const ImportDialogHandle& handle, const std::string& value) {
  ImportDialogState& state = *handle;
  if (value != kNewGoogleValue) {
    state.selected_source = value;
    state.file_source.reset();
    state.status_text.clear();
    state.needs_rebuild = true;
    return;
  }
  launch_google_source_task(state, languages::ui_text(texts::calendar_import::connecting_google_calendar));
}

// Google calendars already known are offered at once; with none known, a task fetches them first.
void choose_google_source_kind(const ImportDialogHandle& handle, const std::string& value) {
  if (value != "google") return;
  ImportDialogState& state = *handle;
  std::vector<ImportSourceCalendar> google;
  for (const auto& source : state.sources) {
    if (source.kind == ImportSourceCalendar::Kind::Google) google.push_back(source);
  }
  if (!google.empty()) {
    state.source_picker = SourcePicker{false, std::move(google)};
    state.status_text = languages::ui_text(texts::calendar_import::choose_a_source_calendar);
    state.needs_rebuild = true;
    core::kd_sockets::wake_ui();
    return;
  }
  launch_google_source_task(state, languages::ui_text(texts::calendar_import::loading_calendars));
}

void choose_calendar_file(const ImportDialogHandle& handle) {
  ImportDialogState& state = *handle;
  // Needed although launch_import_task checks busy too: the capture below renews the stop source
  // before that check, which would cut the running task off from request_stop.
  if (state.busy) return;
  launch_import_task(state, languages::ui_text(texts::calendar_import::reading_source_calendar),
                     [dialogs = state.file_dialogs, zone = state.working_time_zone, stop = state.task_stop.renew()] {
                       return calendar_file_choice_task(dialogs, zone, stop);
                     });
}

void choose_import_destination(const ImportDialogHandle& state, const std::string& value) {
  state->selected_destination = value.empty() ? std::nullopt : std::optional<std::string>(value);
  // A plan is for one destination: another one is planned and shown anew.
  if (state->file_source) state->review.reset();
  state->needs_rebuild = true;
}

// Ends the busy state first, then lets the one branch matching the result's kind store the
// outcome. A failure leaves the sources, the file and the review as they were.
void apply_import_result(ImportDialogState& state, client_task::TaskResult<ImportDialogResult> result,
                         const ImportShellEffects& effects) {
  state.google_connect_cancel.reset();
  state.busy = false;
  state.import_started = false;
  state.needs_rebuild = true;
  set_shared_flag(state.close_enabled, true);
  // A slot refusal arrives as a bare text; it is shown as it is.
  ImportDialogResult value = result ? std::move(*result) : ImportDialogResult(ImportFailure{result.error()});

  if (auto* failed = std::get_if<ImportFailure>(&value)) {
    state.resumable = failed->resumable;
    state.status_text = failed->text;
  } else if (auto* file = std::get_if<ChosenCalendarFile>(&value)) {
    state.file_source = std::move(*file);
    state.selected_source.reset();
    state.review.reset();
    state.status_text.clear();
  } else if (auto* data = std::get_if<CalendarData>(&value)) {
    state.sources = std::move(data->sources);
    state.destinations = std::move(data->destinations);
    state.working_time_zone = std::move(data->working_time_zone);
    state.resumable = data->resumable;
    state.loaded = true;
    state.status_text =
        state.resumable ? languages::ui_text(texts::calendar_import::resume_the_saved_import) : std::string();
    // Comes after the fields above, as take_opened_file reads the destinations and the resumable
    // flag.
    if (data->file) take_opened_file(state, std::move(*data->file));
  } else if (auto* listed = std::get_if<SourceCalendars>(&value)) {
    // The picker gets a copy here because the loop below moves the calendars out.
    state.source_picker = SourcePicker{listed->final_list, listed->calendars};
    for (auto& calendar : listed->calendars) {
      const std::string id = source_local_id(calendar);
      auto same = std::find_if(state.sources.begin(), state.sources.end(),
                               [&](const ImportSourceCalendar& s) { return source_local_id(s) == id; });
      // A known calendar is replaced in place, a new one appended, and those not listed stay: A, B
      // with a listing of B, C gives A, B, C.
      if (same != state.sources.end()) {
        *same = std::move(calendar);
      } else {
        state.sources.push_back(std::move(calendar));
      }
    }
    state.status_text = languages::ui_text(texts::calendar_import::choose_a_source_calendar);
  } else if (std::holds_alternative<ImportCancelled>(value)) {
    state.resumable = false;
    state.review.reset();
    state.finished = true;
    state.status_text =
        with_count(ci::import_count_text(texts::calendar_import::import_cancelled_count_copied, 0), "{count}", 0);
  } else if (auto* review = std::get_if<ImportNeedsReview>(&value)) {
    state.review = ImportReviewShown{std::move(review->excluded), review->accepted, std::move(review->coming)};
    state.status_text =
        review->accepted != 0 ? std::string() : languages::ui_text(texts::calendar_import::no_supported_events_remain);
  } else if (auto* imported = std::get_if<ImportImported>(&value)) {
    state.resumable = false;
    state.finished = true;
    state.review.reset();
    // Recurrence and exceptions are named only where something repeated
    // (or, resuming, where that is not known).
    const languages::TextId done = imported->job.status == "cancelled" ? texts::calendar_import::import_cancelled_count_copied
                                   : imported->repeats == false        ? texts::program::imported_count_records
                                                                      : texts::calendar_import::imported_count_records_including;
    state.status_text = with_count(ci::import_count_text(done, imported->job.imported_count), "{count}",
                                   imported->job.imported_count);
    // The lists are applied before the store is reloaded for the calendar the job names. Either
    // effect may be unset.
    if (imported->lists && effects.apply_lists) effects.apply_lists(*imported->lists);
    if (effects.reload_store) effects.reload_store(imported->job.calendar_uuid);
  }
}

std::string import_primary_button_label(const ImportDialogState& state) {
  if (state.resumable) return languages::ui_text(texts::calendar_import::resume);
  // "Import rest" only where the review left something out.
  const bool rest = state.review && !state.review->exclusions.empty();
  return languages::ui_text(rest ? texts::calendar_import::import_rest : texts::calendar_import::import_);
}

// The test matches the idle branches of cancel_import_or_back; change the two together, or the
// label no longer says what the button does.
std::string import_secondary_button_label(const ImportDialogState& state) {
  return languages::ui_text(!state.review || state.resumable ? texts::calendar_import::cancel_import
                                                             : texts::calendar_import::back);
}

bool import_primary_enabled(const ImportDialogState& state) {
  return state.loaded && !state.busy && !state.finished && (!state.review || state.review->accepted_count != 0);
}

bool import_secondary_enabled(const ImportDialogState& state) {
  if (state.finished) return false;
  // A running import can be cancelled once: with the flag set, the button stays off until the task
  // ends.
  if (state.import_started && !state.cancel_flag->load()) return true;
  return (state.resumable || state.review) && !state.busy;
}

std::string import_progress_text(const ImportDialogState& state) {
  // The flag stays set after the task has ended, until the next start_import, so the ended case
  // returns the status and not old counts.
  if (state.cancel_flag->load())
    return state.busy ? languages::ui_text(texts::calendar_import::cancelling_import) : state.status_text;
  const auto [done, total] = state.progress->get();
  if (state.busy && total != 0) {
    // The noun counts the total: "0 of 1 record…".
    std::string text =
        with_count(ci::import_count_text(texts::calendar_import::done_of_total_records, total), "{done}", done);
    return with_count(std::move(text), "{total}", total);
  }
  return state.status_text;
}

// Order counts: the Google connection comes before the others, a finished idle import before the
// import mode, and plain busy is what remains, as while the calendars load.
ProgressMode wanted_progress_mode(const ImportDialogState& state) {
  if (!state.busy && !state.resumable && !state.finished) return ProgressMode::None;
  if (state.google_connect_cancel) return ProgressMode::GoogleConnection;
  // An ended import offers Close alone: nothing is left to cancel or resume.
  if (state.finished && !state.busy) return ProgressMode::Finished;
  if (state.import_started || state.resumable || state.finished) return ProgressMode::Import;
  return ProgressMode::Busy;
}

// Apart from `loaded`, the exact opposite of the cases that want a progress dialog, so the body
// and that dialog are not wanted together.
bool import_body_shows_screen(const ImportDialogState& state) {
  return state.loaded && !state.resumable && !state.finished && !state.busy;
}

// Touches the slot alone; busy and the button flags are for the caller to put right.
void abandon_task_slot_task(ImportTaskSlot& slot) {
  if (slot.reset()) core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::pages::import_dialog
