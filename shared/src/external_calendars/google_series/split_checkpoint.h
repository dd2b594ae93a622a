#pragma once
// The checkpoint record of one series operation: the whole plan and how far
// its execution got. It is stored after every step, so an interrupted split
// can be resumed, reviewed or closed. One record per signed-in account.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace qim_app_shared::external_calendars::google_series {

/// The planned write on a successor occurrence, recorded before it is sent.
struct ExceptionTarget {
  std::string id;
  std::string etag;
  nlohmann::json patch;
  bool operator==(const ExceptionTarget&) const = default;
};

/// One individual edit carried over to the successor series.
struct ExceptionMove {
  std::string source_id;
  nlohmann::json original_start;
  nlohmann::json body;
  std::optional<ExceptionTarget> target;
  bool operator==(const ExceptionMove&) const = default;
};

/// An individual edit of the original series removed after the carry-over.
struct RetiredEvent {
  std::string id;
  std::string etag;
  bool operator==(const RetiredEvent&) const = default;
};

struct Operation {
  std::string request_key;
  std::string summary;
  std::string original_summary;
  nlohmann::json boundary;
  bool abandoned = false;
  std::string owner;
  std::string account;
  std::string calendar_id;
  std::string operation_id;
  std::string master_id;
  std::string master_etag;
  std::vector<nlohmann::json> source_versions;
  nlohmann::json trim_patch;
  std::optional<nlohmann::json> successor_body;
  std::vector<ExceptionMove> moves;
  std::vector<RetiredEvent> retire;
  bool trimmed = false;
  std::optional<nlohmann::json> successor;
  std::uint64_t next_exception = 0;
  std::uint64_t next_retirement = 0;
  bool complete = false;
  bool operator==(const Operation&) const = default;
};

/// Compact text, members in the record's order, nested JSON sorted; absent
/// optional members as null. Equal records give equal bytes.
std::string operation_text(const Operation& operation);
/// Strict: one JSON value and white space, no repeated member, required
/// members present with their types, nesting below 128 levels. An array of
/// the members in order is read too.
qim::Result<Operation> read_operation(std::string_view text);

/// "tavikcal.google-series.v1." + owner.
std::string checkpoint_key(const std::string& owner);
/// The owner's stored text after the owner checks, none when nothing is
/// stored; the text is not read.
qim::Result<std::optional<std::string>> read_stored_checkpoint(const std::string& owner);
/// The text as the owner's record: "Google change belongs to another
/// account" when it names someone else.
qim::Result<Operation> read_owned_operation(const std::string& owner, std::string_view text);
/// The owner's record, none when nothing is stored.
qim::Result<std::optional<Operation>> load_series_checkpoint(const std::string& owner);
/// Replaces the owner's record whole.
qim::Result<void> save_series_checkpoint(const std::string& owner, const Operation& operation);

}  // namespace qim_app_shared::external_calendars::google_series
