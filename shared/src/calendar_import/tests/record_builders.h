/*
 * Builds small source records in which a test changes as little as its case needs. single fills
 * the common fields; the series builders start from it and add their kind and their links to other
 * records by source id.
 */
#pragma once
// Small source records for the review and writer tests.

#include <string>

#include "calendar_import/import_source_event.h"

namespace qim_app_shared::calendar_import::test {

inline ImportSourceEvent single(std::string id, std::string day = "2024-01-01", std::string next = "2024-01-02") {
  ImportSourceEvent r;
  r.source_id = std::move(id);
  // Reads the id from the record, as the parameter has just been moved from.
  r.title = "Event " + r.source_id;
  r.status = "confirmed";
  r.visibility = "default";
  r.transparency = "opaque";
  r.start = DateOnly{std::move(day)};
  r.end = DateOnly{std::move(next)};
  return r;
}

inline ImportSourceEvent master(std::string id) {
  ImportSourceEvent r = single(std::move(id));
  r.kind = ImportSourceKind::Master;
  r.rrule = "FREQ=DAILY";
  return r;
}

inline ImportSourceEvent exception_of(std::string id, const std::string& master_id, std::string slot = "2024-01-03") {
  // The slot is copied here because it is needed again as the original time. The end is fixed, so
  // a slot must lie before 2024-01-04 to give a positive duration.
  ImportSourceEvent r = single(std::move(id), slot, "2024-01-04");
  r.kind = ImportSourceKind::Exception;
  r.master_source_id = master_id;
  r.recurrence_original_local = std::move(slot);
  return r;
}

inline ImportSourceEvent split_of(std::string id, const std::string& predecessor) {
  ImportSourceEvent r = master(std::move(id));
  r.kind = ImportSourceKind::SplitMaster;
  r.predecessor_source_id = predecessor;
  r.split_original_local = "2024-02-01";
  return r;
}

}  // namespace qim_app_shared::calendar_import::test
