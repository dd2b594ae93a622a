/*
 * Checks a set of accepted records, turns each into one JSON document and hands the documents to a
 * packer in rounds. A round takes the records whose referenced record was written in an earlier
 * round, and its last batch is closed before the next round begins. The text comes from small
 * append helpers that share one output string and depend on their call order. The first invalid,
 * duplicate, dangling, cyclic or oversized record fails the whole call, and no batches are
 * returned.
 */
#include "calendar_import/canonical_records.h"

#include <unordered_map>
#include <unordered_set>

#include "calendar_import/import_error.h"
#include "calendar_import/import_review.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::calendar_import {
namespace {

using core::kd_sockets::append_json_string;

// Puts the separating comma first, so the object's opening brace and first member must already be
// in `out`; straight after a brace the result would be invalid JSON.
void write_key(std::string& out, const char* key) {
  out.push_back(',');
  append_json_string(out, key);
  out.push_back(':');
}

void write_text(std::string& out, const char* key, const std::string& value) {
  write_key(out, key);
  append_json_string(out, value);
}

void write_optional_text(std::string& out, const char* key, const std::string& value) {
  if (!value.empty()) write_text(out, key, value);
}

void write_optional_list(std::string& out, const char* key, const std::vector<std::string>& list) {
  if (list.empty()) return;
  write_key(out, key);
  core::kd_sockets::append_json_string_list(out, list);
}

// Leaves the object open: write_canonical_time adds the members of the chosen kind and then the
// closing brace.
void write_kind_field(std::string& out, const char* kind) {
  out += "{\"kind\":";
  append_json_string(out, kind);
}

void write_canonical_time(std::string& out, const char* key, const ImportSourceTime& time) {
  write_key(out, key);
  if (const auto* instant = std::get_if<InstantTime>(&time)) {
    write_kind_field(out, "instant");
    out += ",\"epoch_ms\":" + std::to_string(instant->epoch_ms);
  } else if (const auto* day = std::get_if<DateOnly>(&time)) {
    write_kind_field(out, "date");
    write_text(out, "date", day->date);
  } else {
    const auto& local = std::get<LocalTime>(time);
    write_kind_field(out, "local");
    write_text(out, "local", local.local);
    write_text(out, "time_zone", local.time_zone);
  }
  out.push_back('}');
}

bool refers(const ImportSourceEvent& r) {
  return r.kind == ImportSourceKind::Exception || r.kind == ImportSourceKind::SplitMaster;
}
bool is_series_head(const ImportSourceEvent& r) {
  return r.kind == ImportSourceKind::Master || r.kind == ImportSourceKind::SplitMaster;
}

// Fills one open batch and moves it to the finished list when the next document would pass a
// limit. The three totals describe only m_documents, so they grow with it in add and return to
// zero in close.
class BatchPacker {
 public:
  qim::Result<void> add(const ImportSourceEvent& record, std::string document) {
    const std::size_t cost = canonical_request_cost(document);
    // A document too big for even an empty batch is refused here, since closing the open one would
    // not make room. Exactly 850,000 bytes still pass, but a cost of 1,032,193 does not, because
    // the ceiling itself is excluded.
    if (document.size() > kMaxBatchDocumentBytes || cost >= kBatchCostCeiling) {
      return qim::fail("Event " + record.source_id + " is too large to import");
    }
    const std::size_t attendees = record.attendees.size();
    // The limits are tested with the new document counted in: at a cost of 1,032,000 in the open
    // batch, a document costing 192 joins it and one costing 193 starts the next.
    if (m_documents.size() >= kMaxBatchDocuments) {
      close();
    } else if (!m_documents.empty() &&
               (m_bytes + document.size() > kMaxBatchDocumentBytes || m_cost + cost >= kBatchCostCeiling ||
                m_attendees + attendees > kMaxBatchAttendees)) {
      close();
    }
    m_bytes += document.size();
    m_cost += cost;
    m_attendees += attendees;
    m_documents.push_back(std::move(document));
    return {};
  }

  // push_canonical_batch: every round ends its own batches.
  void close() {
    if (m_documents.empty()) return;
    // The list's size before the push numbers the batch, counting from 0 in writing order.
    m_batches.push_back(CalendarImportBatch{m_batches.size(), core::kd_sockets::uuid_v4(), std::move(m_documents)});
    m_documents.clear();
    m_bytes = m_cost = m_attendees = 0;
  }

  // Hands over closed batches only, so close must come first or the documents of the open batch
  // are left out.
  std::vector<CalendarImportBatch> take() { return std::move(m_batches); }

 private:
  std::vector<CalendarImportBatch> m_batches;
  std::vector<std::string> m_documents;
  std::size_t m_bytes = 0, m_cost = 0, m_attendees = 0;
};

}  // namespace

// The document travels as a string inside other JSON, so its quotes and backslashes are escaped
// once more: {"a":1} has 7 bytes, 11 as a JSON string, and costs 14.
std::size_t canonical_request_cost(const std::string& document) {
  std::string scratch;
  scratch.reserve(document.size() + 16);
  append_json_string(scratch, document);
  return scratch.size() + 3;
}

std::string write_canonical_document(const ImportSourceEvent& r) {
  std::string out;
  out.reserve(128);
  out += "{\"source_id\":";
  append_json_string(out, r.source_id);
  write_optional_text(out, "source_uid", r.source_uid);
  write_optional_text(out, "source_event_type", r.event_type);
  write_text(out, "kind", import_kind_name(r.kind));
  write_text(out, "title", r.title);
  write_text(out, "description", r.description);
  write_text(out, "location", r.location);
  write_text(out, "status", r.status);
  write_text(out, "visibility", r.visibility);
  write_text(out, "transparency", r.transparency);
  write_canonical_time(out, "start", r.start);
  write_canonical_time(out, "end", r.end);
  write_optional_text(out, "rrule", r.rrule);
  write_optional_list(out, "rdates", r.rdates);
  write_optional_list(out, "exdates", r.exdates);
  write_optional_list(out, "exrules", r.exrules);
  write_optional_text(out, "master_source_id", r.master_source_id);
  write_optional_text(out, "recurrence_original_local", r.recurrence_original_local);
  write_optional_text(out, "predecessor_source_id", r.predecessor_source_id);
  write_optional_text(out, "split_original_local", r.split_original_local);
  if (!r.attendees.empty()) {
    write_key(out, "attendees");
    out.push_back('[');
    bool first = true;
    for (const auto& a : r.attendees) {
      if (!first) out.push_back(',');
      first = false;
      out += "{\"email\":";
      append_json_string(out, a.email);
      write_text(out, "display_name", a.display_name);
      write_text(out, "response_status", a.response_status);
      out.push_back('}');
    }
    out.push_back(']');
  }
  out.push_back('}');
  return out;
}

qim::Result<std::vector<CalendarImportBatch>> write_canonical_batches(const std::vector<ImportSourceEvent>& accepted) {
  std::unordered_map<std::string, std::size_t> by_id;
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    auto valid = validate_import_record(accepted[i]);
    if (!valid) return tl::unexpected(valid.error());
    if (!by_id.emplace(accepted[i].source_id, i).second) {
      return qim::fail("Duplicate source ID " + accepted[i].source_id);
    }
  }
  // Runs once the map is complete, so a reference may name a record that stands later in the list.
  // Unchecked, a dangling reference would stall the rounds below and be reported as a cycle.
  for (const auto& r : accepted) {
    if (!refers(r)) continue;
    const std::string& ref = r.kind == ImportSourceKind::Exception ? r.master_source_id : r.predecessor_source_id;
    const auto found = by_id.find(ref);
    if (found == by_id.end() || !is_series_head(accepted[found->second])) {
      return qim::fail("Missing recurrence master " + ref + " for " + r.source_id);
    }
  }

  std::vector<std::size_t> remaining(accepted.size());
  for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
  std::unordered_set<std::string> written;
  BatchPacker packer;
  while (!remaining.empty()) {
    // Exceptions wait for every series head, not just their own: with master M, split S of M and
    // exception E of M, the rounds are M, then S, then E.
    bool heads_remain = false;
    for (std::size_t i : remaining) heads_remain = heads_remain || is_series_head(accepted[i]);
    std::vector<std::size_t> taken, kept;
    for (std::size_t i : remaining) {
      const auto& r = accepted[i];
      bool ready = false;  // emit_when_ready
      switch (r.kind) {
        case ImportSourceKind::Single:
        case ImportSourceKind::Master: ready = true; break;
        case ImportSourceKind::SplitMaster: ready = written.count(r.predecessor_source_id) > 0; break;
        case ImportSourceKind::Exception: ready = !heads_remain && written.count(r.master_source_id) > 0; break;
      }
      (ready ? taken : kept).push_back(i);
    }
    // All references are known to exist, so a round stalls only on split masters that form a ring,
    // such as A after B and B after A, or on one that names itself.
    if (taken.empty()) return qim::fail("Calendar contains a cyclic recurrence dependency");
    for (std::size_t i : taken) {
      auto added = packer.add(accepted[i], write_canonical_document(accepted[i]));
      if (!added) return tl::unexpected(added.error());
    }
    packer.close();
    // Recorded only after the round is packed and closed; doing it during selection would let a
    // record share a batch with the one it refers to.
    for (std::size_t i : taken) written.insert(accepted[i].source_id);
    remaining = std::move(kept);
  }
  return packer.take();
}

}  // namespace qim_app_shared::calendar_import
