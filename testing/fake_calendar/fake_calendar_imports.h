#pragma once
// Server-side calendar imports on top of the loopback calendar service:
// begin (idempotent per request uuid; "create" makes a calendar that is
// listed at once or only later), look up, one batch at a time strictly at
// the next index and once per request uuid (a repeat answers the current
// checkpoint), finish and cancel. Documents are checked as they arrive:
// an exception needs its master already imported; each imported record that
// is not cancelled also becomes an event row of the target calendar
// (a series with all its occurrences). What the batches brought is
// announced to whoever sees the calendar as the import ends (finished,
// cancelled, or looked up again). Installed as scripts, so
// queued replies and "apply, then drop" still work. Switches make the
// service misbehave for the client's checks.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

struct FakeImportJob {
  std::string user;
  std::string import_uuid;
  std::string calendar_uuid;
  std::string status = "open";
  std::size_t next_batch_index = 0;
  std::size_t imported_count = 0;
  std::string working_time_zone;
  std::string source_kind;
  std::string target_mode;
};

class FakeCalendarImports {
 public:
  /// Installs the five import operations on `service`, which must outlive it.
  explicit FakeCalendarImports(FakeCalendarService& service);

  /// A calendar created by an import is listed only once this is called
  /// (until then it exists at the service but is not in the user's list).
  void hold_created_calendars(bool hold);
  void list_held_calendars();
  /// Begin refuses these calendars as targets (no write access).
  void set_read_only(const std::string& calendar_id);

  // Faults.
  void ack_skips_a_batch(bool on);       // replies name next index + 1 too many
  void reply_nine_columns(bool on);      // a ninth text in every checkpoint row
  void reply_status(const std::string& status);  // e.g. "Complete"; empty: real
  void reply_bad_ids(bool on);           // "not-a-uuid" as the job id
  void reject_session(bool on);          // "Fail" with "200003"

  /// Called (outside the service's lock) before each import request is
  /// handled; false answers it 503 without applying it.
  void on_request(std::function<bool(const FakeEnvelope& request)> hook);
  /// Called (outside the service's lock) after each batch is applied, with its index.
  void on_batch_applied(std::function<void(std::size_t index)> hook);

  std::vector<FakeImportJob> jobs() const;
  /// Imported documents by "source_id", across all jobs, in arrival order.
  std::vector<std::string> documents() const;
  /// How often each batch request uuid was applied.
  std::map<std::string, std::size_t> applied_batches() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
