/*
 * Turns an account's stored metadata document into the drawer's selection. Reading yields either a
 * complete map or an error, and the selection changes only once that result is known, so a partly
 * valid document leaves none of its choices behind.
 */
#include "pages/calendar_visibility/visibility_restore.h"

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::pages::calendar_visibility {

namespace {

// Absence is no error: a missing document or member gives an empty map. A wrong shape fails as a
// whole, so {"a":true,"b":"yes"} does not yield the valid "a".
qim::Result<std::map<std::string, bool>> read_choice(core::kd_sockets::SecureStorage& storage,
                                                     const std::string& account) {
  auto stored = storage.read(kUserMetadataPrefix + account);
  if (!stored) return tl::unexpected(stored.error());
  std::map<std::string, bool> visible;
  if (!*stored) return visible;
  const auto document = core::kd_sockets::parse_outside_json(**stored);
  if (document.is_discarded() || !document.is_object()) return qim::fail("user metadata is not a JSON object");
  const auto member = document.find("calendar_visibility");
  if (member == document.end()) return visible;
  if (!member->is_object()) return qim::fail("calendar_visibility is not an object");
  for (const auto& [id, shown] : member->items()) {
    if (!shown.is_boolean()) return qim::fail("calendar_visibility of " + id + " is not true or false");
    visible[id] = shown.get<bool>();
  }
  return visible;
}

}  // namespace

qim::Result<void> restore_visibility(VisibilitySelection& selection, core::kd_sockets::SecureStorage& storage,
                                     const std::string& account) {
  // Only the account is compared, so a document changed elsewhere is not read again while the
  // account stays the same.
  if (selection.account == account) return {};
  auto choice = read_choice(storage, account);
  if (!choice) {
    selection.visible.clear();
    selection.save_blocked = true;
    return tl::unexpected(choice.error());
  }
  selection.account = account;
  selection.visible = std::move(*choice);
  selection.save_blocked = false;
  return {};
}

void restore_visibility_logged(VisibilitySelection& selection, core::kd_sockets::SecureStorage& storage,
                               const std::string& account) {
  auto restored = restore_visibility(selection, storage, account);
  // Only the last account warned about is remembered: failures for u1, u1, u2, u1 write three
  // warnings.
  if (restored || selection.warned_account == account) return;
  selection.warned_account = account;
  qim::log::warn("qim_app_shared::host", "Could not restore calendar selection: " + restored.error().message);
}

}  // namespace qim_app_shared::pages::calendar_visibility
