#pragma once
// The request bodies of a split and the checkpoint record that carries them:
// the fields an event hands on to the new series, the successor's body, and
// the record with a fresh operation identity.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/google_series/split_checkpoint.h"

namespace qim_app_shared::external_calendars::google_series {

/// The content members of a Google event; "Cannot copy a deleted Google
/// event" for a cancelled one or a non-object.
qim::Result<nlohmann::json> copy_successor_fields(const nlohmann::json& event);

/// The edited values over the selected occurrence's other fields, without
/// "recurrence"; the edited start's zone set to `zone_name`.
qim::Result<nlohmann::json> build_successor_body(const ExternalEvent& edited, const nlohmann::json& selected,
                                                 const std::string& zone_name);

struct SplitParts {
  std::string owner;
  std::string account;
  std::string calendar_id;
  nlohmann::json master;
  const std::vector<nlohmann::json>* series = nullptr;
  std::vector<std::string> trimmed;
  std::optional<nlohmann::json> successor_body;
  std::vector<ExceptionMove> moves;
  std::vector<RetiredEvent> retire;
};
/// The record as planned: a new operation identity, the trim patch, the
/// marked successor body and the series' versions; progress at its start.
qim::Result<Operation> build_split_operation(SplitParts parts);
/// Sets the boundary and the titles from the edited event and its markers.
Operation finish_split_operation(Operation operation, const std::string& title, const nlohmann::json& source);

}  // namespace qim_app_shared::external_calendars::google_series
