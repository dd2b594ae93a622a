#pragma once
// The import dialog's state: everything its body, buttons and progress
// dialog show is read from here. It lives on the UI thread only; the tasks
// get copies and the shared, locked cells (task slot, progress, cancel flag,
// progress status, the three button flags, the new calendar's form).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/kdCore/signed_in_session.h"
#include "file_dialog/file_dialog.h"
#include "languages/text_id.h"
#include "widget_adapters/colour_field/colour_field.h"
#include "pages/import_dialog/google_connect_cancel.h"
#include "pages/import_dialog/import_dialog_result.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::pages::import_dialog {

using calendar_import::ExcludedImportRecord;
using calendar_import::ImportCancelFlag;
using calendar_import::ImportProgress;
using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;
using SharedFlag = std::shared_ptr<std::atomic<bool>>;

inline constexpr const char* kNewCalendarColour = "#6195D2";
/// The source chooser's entry that connects another Google account.
inline constexpr const char* kNewGoogleValue = "new-google";
/// The source kind chooser's entry for a calendar file.
inline constexpr const char* kCalendarFileValue = "ics";

/// The calendar an import into a new calendar creates. The colour is the
/// colour field's form state, so the picker writes it directly.
struct ImportNewCalendarForm {
  std::mutex mutex;
  std::string name, description;
  std::shared_ptr<colour_field::FormColourState> colour = [] {
    auto c = std::make_shared<colour_field::FormColourState>();
    c->colour = kNewCalendarColour;
    return c;
  }();
};

/// What the progress dialog shows: a text and whether the spinner turns.
struct ProgressStatus {
  std::mutex mutex;
  std::string text;
  bool busy = true;
};

struct ImportReviewShown {
  std::vector<ExcludedImportRecord> exclusions;
  std::uint64_t accepted_count = 0;
  std::vector<calendar_import::ImportPreviewEntry> coming;  // what the plan brings in, where it lists it
};

struct SourcePicker {
  bool final_list = false;
  std::vector<ImportSourceCalendar> calendars;
};

enum class ProgressMode : std::uint8_t { None = 0, Busy = 1, Import = 2, GoogleConnection = 3, Finished = 4 };

/// The stop of the dialog's running task, asked by its Cancel and when the
/// dialog goes: a reading nobody waits for any more ends rather than
/// running on to the program's end.
class TaskStop {
 public:
  TaskStop() = default;
  TaskStop(const TaskStop&) = delete;
  TaskStop& operator=(const TaskStop&) = delete;
  ~TaskStop() { m_source.request_stop(); }
  /// The token of a fresh stop, for the task about to start.
  std::stop_token renew() {
    m_source = std::stop_source();
    return m_source.get_token();
  }
  void request_stop() { m_source.request_stop(); }
  /// The token the running task was given.
  std::stop_token token() const { return m_source.get_token(); }

 private:
  std::stop_source m_source;
};

struct ImportDialogState {
  std::optional<OverlayId> progress_dialog;
  std::optional<GoogleConnectCancelSender> google_connect_cancel;
  core::kd_core::SessionSnapshot session;
  std::vector<ImportSourceCalendar> sources;
  std::vector<Calendar> destinations;
  std::string status_text;
  std::optional<std::string> selected_source;
  std::optional<ChosenCalendarFile> file_source;  // set: the import reads this file, not a calendar
  std::optional<std::string> selected_destination;
  std::optional<ImportReviewShown> review;
  std::optional<SourcePicker> source_picker;
  std::shared_ptr<ImportNewCalendarForm> new_calendar_form = std::make_shared<ImportNewCalendarForm>();
  qim::vantrel_widgets::FieldBinding colour_cells = [] {
    qim::vantrel_widgets::FieldBinding b;
    b.text->replace(kNewCalendarColour);
    return b;
  }();
  std::shared_ptr<ImportTaskSlot> task_slot = std::make_shared<ImportTaskSlot>();
  TaskStop task_stop;
  std::shared_ptr<ImportProgress> progress = std::make_shared<ImportProgress>();
  std::shared_ptr<ImportCancelFlag> cancel_flag = std::make_shared<ImportCancelFlag>(false);
  std::shared_ptr<ProgressStatus> progress_status = [] {
    auto s = std::make_shared<ProgressStatus>();
    return s;
  }();
  SharedFlag close_enabled = std::make_shared<std::atomic<bool>>(true);
  SharedFlag primary_enabled = std::make_shared<std::atomic<bool>>(false);
  SharedFlag secondary_enabled = std::make_shared<std::atomic<bool>>(false);
  std::string working_time_zone = "UTC";
  bool import_started = false;
  bool progress_dialog_queued = false;
  bool needs_rebuild = true;
  bool loaded = false;
  bool busy = false;
  bool resumable = false;
  bool finished = false;
  ProgressMode progress_dialog_mode = ProgressMode::None;
  /// How a Google connection reaches the browser (tests script their own).
  external_calendars::google::GoogleConsentSettings consent;
  /// The desktop's open dialog for a calendar file (tests script their own).
  std::shared_ptr<file_dialog::FileDialogs> file_dialogs = std::make_shared<file_dialog::ZenityFileDialogs>();
};

using ImportDialogHandle = std::shared_ptr<ImportDialogState>;

/// A new state for `session`, with the progress status at "Loading calendars…".
ImportDialogHandle import_dialog_state_new(core::kd_core::SessionSnapshot session);

/// Writes a shared button flag; a change requests a frame.
void set_shared_flag(const SharedFlag& flag, bool value);

}  // namespace qim_app_shared::pages::import_dialog
