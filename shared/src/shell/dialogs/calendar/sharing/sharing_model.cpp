/*
 * Keeps the edited rows beside the last loaded snapshot, so that staging a change is an edit of
 * the rows and saving is a comparison of the two. Applying a snapshot resets both sides, a further
 * page extends both, and the staging functions touch the rows and leave the snapshot alone. The
 * change set derives its baseline from the snapshot with the same helper that first made the rows,
 * so a row nobody edited yields no change.
 */
#include "shell/dialogs/calendar/sharing/sharing_model.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "languages/ui_text.h"
#include "core/horlane/text.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;

namespace {

bool has_row(const std::vector<AccessRow>& rows, const std::string& subject_id) {
  return std::any_of(rows.begin(), rows.end(), [&](const AccessRow& r) { return r.subject_id == subject_id; });
}

}  // namespace

void sharing_model_apply_snapshot(SharingModelState& model, AccessSnapshot snapshot) {
  // The rows are derived before the snapshot is moved into the model; in the other order they
  // would be built from a moved-from entry list.
  model.rows = access_rows_from_entries(snapshot.entries);
  model.snapshot = std::move(snapshot);
  if (hl::is_blank(model.default_permission)) model.default_permission = "reader";
  model.rows_changed = true;
}

bool sharing_stage_permission(SharingModelState& model, const std::string& subject_id, const std::string& level) {
  auto row = std::find_if(model.rows.begin(), model.rows.end(),
                          [&](const AccessRow& r) { return r.subject_id == subject_id; });
  // Trimming applies to the stored permission, not to `level`: a row holding " Reader " counts as
  // already being "reader" and stays as it is.
  if (row == model.rows.end() || hl::equals_ignore_ascii_case(qim::trim_unicode_space(row->permission), level)) return false;
  // `rows_changed` stays untouched because the set of rows is the same; `sharing_rows_update`
  // finds the new permission by comparing rows.
  row->permission = level;
  model.notice = languages::ui_text(texts::sharing::permission_change_staged_save);
  return true;
}

void sharing_stage_removal(SharingModelState& model, const std::string& subject_id) {
  std::erase_if(model.rows, [&](const AccessRow& r) { return r.subject_id == subject_id; });
  model.rows_changed = true;
  model.notice = languages::ui_text(texts::sharing::share_removal_staged_save);
}

void sharing_add_contacts(SharingModelState& model, const std::vector<AcceptedContact>& picked) {
  for (const auto& contact : picked) {
    std::string id(qim::trim_unicode_space(contact.person.user_id));
    // A blank id would be granted to nobody and revoked on every later save.
    if (id.empty() || has_row(model.rows, id)) continue;
    // Each new row is visible to the next `has_row` check, so a contact picked twice in one go
    // gets one row.
    model.rows.push_back(AccessRow{std::move(id), model.default_permission, contact});
  }
  model.rows_changed = true;
  model.notice = languages::ui_text(texts::sharing::contacts_added_locally_save);
}

void sharing_apply_page(SharingModelState& model, const std::vector<AccessGrant>& entries, std::uint64_t total) {
  if (!model.snapshot) return;
  auto& loaded = model.snapshot->entries;
  std::vector<AccessGrant> added;
  for (const auto& entry : entries) {
    const std::string id = entry_subject_id(entry);
    // `loaded` grows during the loop, so a subject repeated within the page is dropped like one
    // from an earlier page, and the entry loaded first stays.
    const bool known = std::any_of(loaded.begin(), loaded.end(),
                                   [&](const AccessGrant& e) { return entry_subject_id(e) == id; });
    if (id.empty() || known) continue;
    loaded.push_back(entry);
    added.push_back(entry);
  }
  model.snapshot->entries_total = total;
  // Only this page's people join the rows: re-deriving every loaded entry
  // would bring back a person whose removal is staged.
  for (auto& row : access_rows_from_entries(added)) {
    // Someone added by hand before their page arrived keeps the staged row; the page's grant then
    // serves as the baseline it is compared with.
    if (!has_row(model.rows, row.subject_id)) model.rows.push_back(std::move(row));
  }
  model.rows_changed = true;
}

std::optional<std::vector<AccessMutation>> sharing_change_set(const SharingModelState& model) {
  // Without the loaded grants a save would overwrite grants nobody saw.
  if (!model.snapshot) return std::nullopt;
  const auto baseline = access_rows_from_entries(model.snapshot->entries);
  std::vector<AccessMutation> changes;
  // With a=reader and b=writer loaded and rows b=reader and c=writer, the result is revoke a,
  // grant b reader, grant c writer. Loaded entries that yield no row are missing from the baseline
  // too, so they are never revoked.
  for (const auto& row : baseline) {
    if (!has_row(model.rows, row.subject_id)) changes.push_back({AccessAction::Revoke, row.subject_id, {}});
  }
  for (const auto& row : model.rows) {
    // Permissions are compared exactly here, and the contact counts as well: a row whose contact
    // differs from the baseline's is granted again even at the same level.
    const bool unchanged = std::any_of(baseline.begin(), baseline.end(), [&](const AccessRow& b) {
      return b.subject_id == row.subject_id && b.permission == row.permission && b.contact == row.contact;
    });
    if (!unchanged) changes.push_back({AccessAction::Grant, row.subject_id, row.permission});
  }
  return changes;
}

SharingPaging sharing_paging(const SharingModelState& model) {
  if (!model.snapshot) return {};
  // The number of loaded entries doubles as the next page's offset: 50 loaded of 120 gives more =
  // true and offset 50.
  const std::uint64_t loaded = model.snapshot->entries.size();
  return {loaded < model.snapshot->entries_total, loaded};
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
