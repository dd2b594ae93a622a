#pragma once
// The state behind the sharing dialog: the editable access list, the state
// last loaded from the services and the latest notice. People are added,
// re-permissioned and removed here without sending anything; "Save" turns
// the difference from the loaded grants into one batch. The functions work
// on the state alone; callers hold `SharingModel::mutex` around them.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/dialogs/calendar/sharing/access_records.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

struct SharingModelState {
  std::string default_permission = "reader";
  std::vector<AccessRow> rows;
  std::string notice;
  std::optional<AccessSnapshot> snapshot;
  /// The set of rows changed; the dialog rebuilds its tabs and clears it.
  bool rows_changed = false;
};

struct SharingModel {
  std::mutex mutex;
  SharingModelState state;
};

/// Rows become the snapshot's direct user grants; staged changes are dropped.
void sharing_model_apply_snapshot(SharingModelState& model, AccessSnapshot snapshot);

/// Gives the first row of `subject_id` the permission `level`; nothing when
/// it already has it (any letter case, surrounding spaces ignored) or no row
/// has that id. True when a row changed.
bool sharing_stage_permission(SharingModelState& model, const std::string& subject_id, const std::string& level);
/// Removes every row of `subject_id`.
void sharing_stage_removal(SharingModelState& model, const std::string& subject_id);
/// Appends a row (default permission) for each picked contact whose id is
/// neither blank nor on the list yet.
void sharing_add_contacts(SharingModelState& model, const std::vector<AcceptedContact>& picked);
/// A further page of access entries: new subjects join the snapshot and,
/// when they are direct user grants, the rows; a person whose row was
/// removed in the dialog stays removed. Dropped without a snapshot.
void sharing_apply_page(SharingModelState& model, const std::vector<AccessGrant>& entries, std::uint64_t total);

/// Revokes (loaded grants no row keeps) before grants (rows that differ from
/// the loaded grant of their subject); none without a snapshot.
std::optional<std::vector<AccessMutation>> sharing_change_set(const SharingModelState& model);

struct SharingPaging {
  bool more = false;
  std::uint64_t offset = 0;
};
/// More is available while fewer entries are loaded than the service counts.
SharingPaging sharing_paging(const SharingModelState& model);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
