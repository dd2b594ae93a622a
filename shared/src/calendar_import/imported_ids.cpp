/*
 * Keeps one JSON object per account in secure storage, mapping each calendar uuid to the source
 * ids imported into it. Loading picks one calendar's list from that object; remembering reads the
 * whole object, merges in the ledger's ids and writes it all back, so other calendars' lists
 * survive.
 */
#include "calendar_import/imported_ids.h"

#include <nlohmann/json.hpp>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::calendar_import {
namespace {

using nlohmann::json;

// {"<calendar uuid>": ["<source id>", ...], ...}; anything else reads as empty.
qim::Result<json> load_record(const std::string& owner) {
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Import storage unavailable");
  auto stored = services->storage->read(kImportedIdsKeyPrefix + owner);
  if (!stored) return tl::unexpected(stored.error());
  if (!*stored) return json::object();
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  json record = json::parse(**stored, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return json::object();
  return record;
}

}  // namespace

qim::Result<std::set<std::string>> load_imported_ids(const std::string& owner, const std::string& calendar_uuid) {
  auto record = load_record(owner);
  if (!record) return tl::unexpected(record.error());
  std::set<std::string> out;
  const auto found = record->find(calendar_uuid);
  if (found == record->end() || !found->is_array()) return out;
  for (const auto& id : *found) {
    if (id.is_string()) out.insert(id.get<std::string>());
  }
  return out;
}

qim::Result<void> remember_imported_ids(const ImportLedger& ledger) {
  // Returns success, so a caller need not test the ledger first. The job is checked before its
  // status is read.
  if (ledger.begin.source_kind != kFileSourceKind || !ledger.job || ledger.job->status != "complete") return {};
  auto record = load_record(ledger.owner);
  if (!record) return tl::unexpected(record.error());
  // Inserts null for a calendar not seen before, which the next line turns into an array. The
  // reference points into the record, so assigning to it changes what is dumped.
  json& list = (*record)[ledger.job->calendar_uuid];
  if (!list.is_array()) list = json::array();
  // The set drops repeats and sorts: stored b, a plus new a, c is written as a, b, c.
  std::set<std::string> ids;
  for (const auto& id : list) {
    if (id.is_string()) ids.insert(id.get<std::string>());
  }
  for (const auto& batch : ledger.batches) {
    for (const auto& document : batch.documents) {
      const json doc = json::parse(document, nullptr, false);
      if (doc.is_object() && doc.contains("source_id") && doc["source_id"].is_string()) {
        ids.insert(doc["source_id"].get<std::string>());
      }
    }
  }
  list = json(ids);
  const auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Import storage unavailable");
  return services->storage->write(kImportedIdsKeyPrefix + ledger.owner, record->dump());
}

}  // namespace qim_app_shared::calendar_import
