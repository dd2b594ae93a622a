#pragma once
// The background job behind Import, Import rest and Resume: checks the
// choices, reads every event of the chosen Google calendar, has the records
// reviewed, stops for the user's confirmation when the exclusions are new,
// writes the canonical batches and a new ledger, and runs the upload under
// the process's single import permit. Nothing is stored or sent to the
// calendar service before the upload starts. The outcome goes to the
// dialog's task slot.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calendar_import/import_review.h"
#include "calendar_import/import_upload.h"
#include "core/horlane/listing.h"
#include "core/kdCore/signed_in_session.h"
#include "languages/text_id.h"

namespace qim_app_shared::calendar_import {

/// The calendar chosen as the source of an import.
struct ImportSourceCalendar {
  enum class Kind : std::uint8_t { Google, Device };
  std::string account;
  std::string calendar_id;
  std::string name;
  std::string color;
  Kind kind = Kind::Google;
};

/// Records read and planned before the job (a calendar file): the job reads
/// no Google calendar and sends these.
struct PreparedImportSource {
  std::string source_kind;
  std::string source_name;  // the service's source calendar id: the file's name
  std::vector<ImportSourceEvent> records;
};

struct ImportJobRequest {
  std::string new_calendar_name;
  std::string description;
  std::string new_calendar_color;
  core::kd_core::SessionSnapshot session;
  std::optional<ImportSourceCalendar> source;
  std::optional<PreparedImportSource> prepared;  // set: `source` is not read
  std::optional<core::horlane::Calendar> target;  // absent: create a calendar
  std::optional<std::vector<ExcludedImportRecord>> confirmed_exclusions;
  std::shared_ptr<ImportCancelFlag> cancel = std::make_shared<ImportCancelFlag>(false);
  std::shared_ptr<ImportProgress> progress = std::make_shared<ImportProgress>();
  std::string working_zone;  // a zone name of the database
  bool resume = false;
};

struct ImportImported {
  core::horlane::CalendarImportJob job;
  std::optional<core::horlane::CalendarLists> lists;  // absent when the refresh failed
  /// Whether what it carried holds a repeating series; unknown for a resume.
  std::optional<bool> repeats;
};
struct ImportNeedsReview {
  std::vector<ExcludedImportRecord> excluded;
  std::size_t accepted = 0;
  /// What comes in, where the source's plan lists it (a calendar file).
  std::vector<ImportPreviewEntry> coming;
};
struct ImportCancelled {};
struct ImportFailed {
  std::string message;
};
using ImportJobOutcome = std::variant<ImportImported, ImportNeedsReview, ImportCancelled, ImportFailed>;

/// One import upload at a time in the process, taken without waiting.
class CalendarImportLock {
 public:
  bool try_acquire() { return !m_taken.exchange(true); }
  void release() { m_taken.store(false); }

 private:
  std::atomic<bool> m_taken{false};
};
CalendarImportLock& calendar_import_lock();

/// The job's whole run; blocking, for a worker.
ImportJobOutcome calendar_import_outcome(ImportJobRequest request);

/// A section 18 text that holds a count, in the plural form the user's
/// language gives `count`; the caller fills the count in.
std::string import_count_text(languages::TextId text, std::uint64_t count);

}  // namespace qim_app_shared::calendar_import
