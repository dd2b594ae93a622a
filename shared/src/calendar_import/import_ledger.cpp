/*
 * Keeps an import's state in storage so that it can be resumed, as two JSON records per account.
 * The ledger record holds the request, the batches and the ids; the smaller progress record holds
 * the job and flags that change during an upload. Loading reads the ledger and lays the progress
 * over it when both name the same import. apply_checkpoint checks a reported job against the saved
 * batches before taking it into memory, and storing it is a separate call.
 */
#include "calendar_import/import_ledger.h"

#include <functional>
#include <map>
#include <set>

#include "core/civil_time/decimal_text.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::calendar_import {
namespace {

using core::kd_sockets::append_json_string;
using core::kd_sockets::JsonReader;

// `first` must be true for the member right after an opening brace and for no other, or the commas
// come out wrong.
void key(std::string& out, const char* name, bool first = false) {
  if (!first) out.push_back(',');
  append_json_string(out, name);
  out.push_back(':');
}

void text(std::string& out, const char* name, const std::string& value, bool first = false) {
  key(out, name, first);
  append_json_string(out, value);
}

// Takes no `first`, so it cannot open an object; the batch index, which does, is written through
// key() instead.
void number(std::string& out, const char* name, std::uint64_t value) {
  key(out, name);
  out += std::to_string(value);
}

void flag(std::string& out, const char* name, bool value) {
  key(out, name);
  out += value ? "true" : "false";
}

// Gives malformed records one common message, with the particular fault passed beside it.
tl::unexpected<qim::Error> invalid(std::string detail) {
  return qim::fail("invalid JSON", std::nullopt, std::move(detail));
}

// Reads one object, member by member, into the named handlers; every name
// in `required` must appear, none may appear twice.
using MemberReader = std::function<qim::Result<void>(JsonReader&)>;
// Members with an unknown name are skipped, so a record with additional members still loads. A
// known name left out of `required` may be absent, and its target then keeps the value it had.
// Handlers write into their targets as they go, so after a failure the targets may be half filled.
qim::Result<void> read_object(JsonReader& in, const std::map<std::string, MemberReader>& members,
                              const std::set<std::string>& required) {
  if (auto ok = in.begin_object(); !ok) return ok;
  std::set<std::string> seen;
  while (true) {
    auto name = in.next_key();
    if (!name) return tl::unexpected(name.error());
    // No name means the closing brace was reached.
    if (!*name) break;
    // Unknown names are remembered too, so a repeated one fails even though its value would be
    // skipped.
    if (!seen.insert(**name).second) return invalid("duplicate field `" + **name + "`");
    const auto found = members.find(**name);
    // An unknown value still has to be consumed, or the next key would be looked for in the middle
    // of it.
    auto read = found == members.end() ? in.skip_value() : found->second(in);
    if (!read) return read;
  }
  for (const auto& name : required) {
    if (!seen.count(name)) return invalid("missing field `" + name + "`");
  }
  return {};
}

// The handler holds a reference, so `target` must outlive the read_object call it is passed to.
// The two readers below work the same way.
MemberReader string_into(std::string& target) {
  return [&target](JsonReader& in) -> qim::Result<void> {
    auto value = in.read_string();
    if (!value) return tl::unexpected(value.error());
    target = std::move(*value);
    return {};
  };
}

MemberReader u64_into(std::uint64_t& target) {
  return [&target](JsonReader& in) -> qim::Result<void> {
    auto value = in.read_number();
    if (!value) return tl::unexpected(value.error());
    auto parsed = core::civil_time::parse_unsigned_decimal(*value);
    // A leading plus sign is refused whatever the parser makes of it.
    if (!parsed || (*value)[0] == '+') return invalid("expected an unsigned 64-bit integer");
    target = *parsed;
    return {};
  };
}

MemberReader bool_into(bool& target) {
  return [&target](JsonReader& in) -> qim::Result<void> {
    auto value = in.read_bool();
    if (!value) return tl::unexpected(value.error());
    target = *value;
    return {};
  };
}

// All the members are required, including those that do not apply to the chosen mode: an import
// into a new calendar stores an empty target_calendar_uuid instead of leaving it out.
qim::Result<void> read_begin(JsonReader& in, BeginCalendarImport& b) {
  return read_object(in,
                     {{"request_uuid", string_into(b.request_uuid)},
                      {"source_kind", string_into(b.source_kind)},
                      {"workspace_uuid", string_into(b.workspace_uuid)},
                      {"target_mode", string_into(b.target_mode)},
                      {"target_calendar_uuid", string_into(b.target_calendar_uuid)},
                      {"new_calendar_name", string_into(b.new_calendar_name)},
                      {"new_calendar_color", string_into(b.new_calendar_color)},
                      {"source_calendar_id", string_into(b.source_calendar_id)},
                      {"working_time_zone", string_into(b.working_time_zone)}},
                     {"request_uuid", "source_kind", "workspace_uuid", "target_mode", "target_calendar_uuid",
                      "new_calendar_name", "new_calendar_color", "source_calendar_id", "working_time_zone"});
}

// Documents are appended, so `batch` must come in empty. Each document is itself stored as a JSON
// string, not as a nested object.
qim::Result<void> read_batch(JsonReader& in, CalendarImportBatch& batch) {
  MemberReader documents = [&batch](JsonReader& r) -> qim::Result<void> {
    if (auto ok = r.begin_array(); !ok) return ok;
    while (true) {
      auto more = r.next_element();
      if (!more) return tl::unexpected(more.error());
      if (!*more) return {};
      auto document = r.read_string();
      if (!document) return tl::unexpected(document.error());
      batch.documents.push_back(std::move(*document));
    }
  };
  return read_object(in,
                     {{"index", u64_into(batch.index)},
                      {"request_uuid", string_into(batch.request_uuid)},
                      {"documents", documents}},
                     {"index", "request_uuid", "documents"});
}

qim::Result<void> read_job(JsonReader& in, std::optional<CalendarImportJob>& job) {
  // The kind is looked at without consuming it, because null and an object need different readers.
  // Null means that no job has been recorded.
  auto kind = in.peek();
  if (!kind) return tl::unexpected(kind.error());
  if (*kind == JsonReader::Kind::Null) {
    job.reset();
    return in.read_null();
  }
  // Filled on the side and moved over at the end, so a job that fails to parse leaves `job` as it
  // was.
  CalendarImportJob j;
  auto read = read_object(in,
                          {{"import_uuid", string_into(j.import_uuid)},
                           {"calendar_uuid", string_into(j.calendar_uuid)},
                           {"status", string_into(j.status)},
                           {"next_batch_index", u64_into(j.next_batch_index)},
                           {"imported_count", u64_into(j.imported_count)},
                           {"working_time_zone", string_into(j.working_time_zone)},
                           {"source_kind", string_into(j.source_kind)},
                           {"target_mode", string_into(j.target_mode)}},
                          {"import_uuid", "calendar_uuid", "status", "next_batch_index", "imported_count",
                           "working_time_zone", "source_kind", "target_mode"});
  if (!read) return read;
  job = std::move(j);
  return {};
}

void append_job(std::string& out, const std::optional<CalendarImportJob>& job) {
  // Absence is written as null and not left out, because the progress reader requires the member.
  if (!job) {
    out += "null";
    return;
  }
  const auto& j = *job;
  out.push_back('{');
  text(out, "import_uuid", j.import_uuid, true);
  text(out, "calendar_uuid", j.calendar_uuid);
  text(out, "status", j.status);
  number(out, "next_batch_index", j.next_batch_index);
  number(out, "imported_count", j.imported_count);
  text(out, "working_time_zone", j.working_time_zone);
  text(out, "source_kind", j.source_kind);
  text(out, "target_mode", j.target_mode);
  out.push_back('}');
}

// Counts the documents in the first `n` batches. With batches of 50, 50 and 20 documents, n = 2
// gives 100. A larger `n` than there are batches gives the full total of 120, so callers that must
// tell the difference check `n` themselves.
std::uint64_t documents_before(const ImportLedger& ledger, std::uint64_t n) {
  std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < n && i < ledger.batches.size(); ++i) sum += ledger.batches[i].documents.size();
  return sum;
}

}  // namespace

// The names here have to match those in read_ledger_json. One written here but unknown there is
// silently skipped on loading; one required there but no longer written makes the saved ledger
// unreadable.
std::string write_ledger_json(const ImportLedger& l) {
  std::string out = "{";
  text(out, "owner", l.owner, true);
  key(out, "begin");
  out.push_back('{');
  const auto& b = l.begin;
  text(out, "request_uuid", b.request_uuid, true);
  text(out, "source_kind", b.source_kind);
  text(out, "workspace_uuid", b.workspace_uuid);
  text(out, "target_mode", b.target_mode);
  text(out, "target_calendar_uuid", b.target_calendar_uuid);
  text(out, "new_calendar_name", b.new_calendar_name);
  text(out, "new_calendar_color", b.new_calendar_color);
  text(out, "source_calendar_id", b.source_calendar_id);
  text(out, "working_time_zone", b.working_time_zone);
  out.push_back('}');
  text(out, "description", l.description);
  key(out, "batches");
  out.push_back('[');
  for (std::size_t i = 0; i < l.batches.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('{');
    key(out, "index", true);
    out += std::to_string(l.batches[i].index);
    text(out, "request_uuid", l.batches[i].request_uuid);
    key(out, "documents");
    core::kd_sockets::append_json_string_list(out, l.batches[i].documents);
    out.push_back('}');
  }
  out.push_back(']');
  key(out, "job");
  append_job(out, l.job);
  flag(out, "configured", l.configured);
  text(out, "finish_request_uuid", l.finish_request_uuid);
  text(out, "cancel_request_uuid", l.cancel_request_uuid);
  flag(out, "cancel_requested", l.cancel_requested);
  out.push_back('}');
  return out;
}

// Leaves the batches out, so saving a checkpoint does not write all the documents again. The two
// ids tie the record to its ledger.
std::string write_progress_json(const ImportLedger& l) {
  std::string out = "{";
  text(out, "request_uuid", l.begin.request_uuid, true);
  text(out, "finish_request_uuid", l.finish_request_uuid);
  key(out, "job");
  append_job(out, l.job);
  flag(out, "configured", l.configured);
  flag(out, "cancel_requested", l.cancel_requested);
  out.push_back('}');
  return out;
}

qim::Result<void> apply_progress_json(ImportLedger& ledger, std::string_view json) {
  JsonReader in(json, 16);
  // Everything is parsed into locals first, so a malformed record changes nothing in `ledger`.
  std::string request_uuid, finish_request_uuid;
  std::optional<CalendarImportJob> job;
  bool configured = false, cancel_requested = false;
  auto read = read_object(in,
                          {{"request_uuid", string_into(request_uuid)},
                           {"finish_request_uuid", string_into(finish_request_uuid)},
                           {"job", [&job](JsonReader& r) { return read_job(r, job); }},
                           {"configured", bool_into(configured)},
                           {"cancel_requested", bool_into(cancel_requested)}},
                          {"request_uuid", "finish_request_uuid", "job", "configured", "cancel_requested"});
  if (!read) return read;
  // Text after the closing brace makes the whole record invalid.
  if (auto end = in.expect_end(); !end) return end;
  // Progress left from another import is not an error: it is ignored and the ledger keeps the
  // state it was saved with. Both ids must match for it to apply.
  if (request_uuid != ledger.begin.request_uuid || finish_request_uuid != ledger.finish_request_uuid) return {};
  ledger.job = std::move(job);
  ledger.configured = configured;
  ledger.cancel_requested = cancel_requested;
  return {};
}

// "job" and "cancel_requested" may be absent and then keep their defaults; the other members are
// required. The ledger is returned only when the entire text was read.
qim::Result<ImportLedger> read_ledger_json(std::string_view json) {
  JsonReader in(json, 16);
  ImportLedger l;
  MemberReader batches = [&l](JsonReader& r) -> qim::Result<void> {
    if (auto ok = r.begin_array(); !ok) return ok;
    while (true) {
      auto more = r.next_element();
      if (!more) return tl::unexpected(more.error());
      if (!*more) return {};
      CalendarImportBatch batch;
      if (auto ok = read_batch(r, batch); !ok) return ok;
      l.batches.push_back(std::move(batch));
    }
  };
  auto read = read_object(in,
                          {{"owner", string_into(l.owner)},
                           {"begin", [&l](JsonReader& r) { return read_begin(r, l.begin); }},
                           {"description", string_into(l.description)},
                           {"batches", batches},
                           {"job", [&l](JsonReader& r) { return read_job(r, l.job); }},
                           {"configured", bool_into(l.configured)},
                           {"finish_request_uuid", string_into(l.finish_request_uuid)},
                           {"cancel_request_uuid", string_into(l.cancel_request_uuid)},
                           {"cancel_requested", bool_into(l.cancel_requested)}},
                          {"owner", "begin", "description", "batches", "configured", "finish_request_uuid",
                           "cancel_request_uuid"});
  if (!read) return tl::unexpected(read.error());
  if (auto end = in.expect_end(); !end) return tl::unexpected(end.error());
  return l;
}

// Three results are possible: an error, an empty optional when nothing is stored for `owner`, or
// the ledger with its latest progress. Callers must tell the first two apart, since a ledger that
// cannot be read is still there.
qim::Result<std::optional<ImportLedger>> ImportLedger::load(const std::string& owner) {
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Import storage unavailable");
  auto stored = services->storage->read(kImportLedgerKeyPrefix + owner);
  if (!stored) return tl::unexpected(stored.error());
  if (!*stored) return std::optional<ImportLedger>{};
  auto ledger = read_ledger_json(**stored);
  if (!ledger) return tl::unexpected(ledger.error());
  // The owner inside the record is compared as well as the key, so a record stored under the wrong
  // key is not resumed for this account.
  if (ledger->owner != owner) return qim::fail("Import belongs to another account");
  auto progress = services->storage->read(kImportProgressKeyPrefix + owner);
  if (!progress) return tl::unexpected(progress.error());
  // With no progress record the ledger's own job and flags stand. Otherwise the progress values
  // replace them.
  if (*progress) {
    if (auto applied = apply_progress_json(*ledger, **progress); !applied) return tl::unexpected(applied.error());
  }
  return std::optional<ImportLedger>{std::move(*ledger)};
}

qim::Result<void> ImportLedger::save(const ImportLedger& ledger) {
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Import storage unavailable");
  // The ledger goes first: writing the progress first and stopping there would leave an earlier
  // import's ledger without the progress that belongs to it.
  if (auto saved = services->storage->write(kImportLedgerKeyPrefix + ledger.owner, write_ledger_json(ledger)); !saved) {
    return saved;
  }
  // Then its progress. Stopped in between, the progress stored before
  // names another ledger, which this one replaced (it loads as saved), or
  // this same one as it was before this save (it loads as it was).
  return save_progress(ledger);
}

// The ledger record must already be stored with the same two ids, or the next load ignores what is
// written here.
qim::Result<void> ImportLedger::save_progress(const ImportLedger& ledger) {
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Import storage unavailable");
  return services->storage->write(kImportProgressKeyPrefix + ledger.owner, write_progress_json(ledger));
}

qim::Result<void> ImportLedger::remove(const std::string& owner) {
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Import storage unavailable");
  // The ledger goes first, because progress without a ledger is not even read by load. The other
  // order could leave a ledger that loads with the older state of its last full save.
  if (auto removed = services->storage->remove(kImportLedgerKeyPrefix + owner); !removed) return removed;
  return services->storage->remove(kImportProgressKeyPrefix + owner);
}

std::uint64_t ImportLedger::total_documents() const { return documents_before(*this, batches.size()); }

// Each check runs before the job is replaced, so a refused checkpoint leaves the ledger as it was.
// An accepted one changes memory alone; save_progress has to follow for it to survive a restart.
qim::Result<void> ImportLedger::apply_checkpoint(const CalendarImportJob& c) {
  const std::uint64_t n = c.next_batch_index;
  if (c.source_kind != begin.source_kind || c.target_mode != begin.target_mode) {
    return qim::fail("Import checkpoint belongs to a different request");
  }
  // For an existing target the calendar is known from the start. For a new one it is learned from
  // the first checkpoint and held fixed by the comparison below.
  if (begin.target_mode == "existing" && c.calendar_uuid != begin.target_calendar_uuid) {
    return qim::fail("Import target changed");
  }
  if (job) {
    if (c.import_uuid != job->import_uuid || c.calendar_uuid != job->calendar_uuid) {
      return qim::fail("Import identity changed");
    }
    // An equal index passes, so receiving the same checkpoint twice does no harm.
    if (n < job->next_batch_index) return qim::fail("Import checkpoint moved backwards");
  }
  // Has to come before the count check, since documents_before stops at the last batch: with three
  // batches, an index of 5 would otherwise give the same sum as 3.
  if (n > batches.size()) return qim::fail("Import checkpoint exceeds saved upload");
  // The imported count must equal the documents of the accepted batches exactly. With batches of
  // 50, 50 and 20, a next index of 2 must come with a count of 100.
  if (documents_before(*this, n) != c.imported_count) {
    return qim::fail("Import checkpoint does not match saved source records");
  }
  // A job reported complete must have taken every batch; with three batches, "complete" at index 2
  // is refused. Other statuses may stop anywhere.
  if (c.status == "complete" && n != batches.size()) {
    return qim::fail("Import closed before all source records were accepted");
  }
  job = c;
  return {};
}

// Compares against the session at the moment of the call, so a later switch of account is not
// noticed until it is called again. Being signed out fails in the same way as another user.
qim::Result<void> ensure_import_account(const std::string& owner) {
  const auto session = core::kd_core::current_session_snapshot();
  if (!session.signed_in() || session.user_uuid != owner) {
    return qim::fail("Account changed. Sign back into the original account to resume this import.");
  }
  return {};
}

qim::Result<ImportLedger> take_unfinished_import(std::optional<ImportLedger> stored) {
  // Here a missing ledger is an error, whereas load reports it as an ordinary empty result.
  if (!stored) return qim::fail("No unfinished calendar import");
  return std::move(*stored);
}

// Says whether a new import may overwrite what is stored. A ledger without a job still counts as
// unfinished and is kept, as is one whose job is "open"; any other status, such as "complete",
// frees the place.
bool ledger_replaceable(const std::optional<ImportLedger>& stored) {
  if (!stored) return true;
  if (!stored->job) return false;
  return stored->job->status != "open";
}

}  // namespace qim_app_shared::calendar_import
