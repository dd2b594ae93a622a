/*
 * Sends directory operations with a session snapshot and makes sure the account has a workspace.
 * Every operation passes through directory_call, which turns a reply that is not a matching
 * success into one failure text. directory_ensure_workspace chains up to three of them, reading
 * the context, listing and setting, and the first failure ends the chain.
 */
#include "core/tdirectory/client/directory_client.h"

#include "base/unicode_space.h"
#include "core/kdSockets/replies.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::tdirectory::client {

namespace ks = kd_sockets;

namespace {
// A row of the user's workspace listing.
namespace workspace_column {
inline constexpr std::size_t uuid = 0;
}  // namespace workspace_column
}  // namespace

qim::Result<ks::RObj> directory_call(const kd_core::SessionSnapshot& snapshot, ks::RObj request,
                                     const std::string& operation) {
  auto reply = ks::kd_request(snapshot, std::move(request), operation);
  if (!reply) return tl::unexpected(reply.error());
  // Success alone is not enough: the reply must also name the operation that was sent.
  if (reply->req == operation && reply->p1 == "Success") return reply;
  return qim::fail(ks::robj_failure_text(*reply, operation + " failed"));
}

WorkspaceContext workspace_context_from_texts(const std::vector<std::string>& texts) {
  WorkspaceContext c;
  // Stops at the shorter side: a single text leaves entries 1 and 2 empty, and texts after the
  // third are dropped.
  for (std::size_t i = 0; i < c.size() && i < texts.size(); ++i) c[i] = texts[i];
  return c;
}

qim::Result<WorkspaceContext> directory_ensure_workspace(const kd_core::SessionSnapshot& snapshot) {
  auto current = directory_call(snapshot, ks::RObj{}, "HOAPI_Directory_GetWorkspaceContext");
  if (!current) return tl::unexpected(current.error());
  auto context = workspace_context_from_texts(current->p3);
  // Blankness is tested but nothing is trimmed, so " ws-1 " is returned with its spaces.
  if (!ks::is_blank(context[0])) return context;

  ks::RObj list;
  list.p3 = {"0", "50"};
  auto listed = directory_call(snapshot, std::move(list), "HOAPI_Directory_ListMyWorkspaces");
  if (!listed) return tl::unexpected(listed.error());
  std::string chosen;
  for (const auto& row : listed->p4) {
    // The empty check comes first because a row may have no texts to index.
    if (!row.empty() && !ks::is_blank(row[workspace_column::uuid])) {
      chosen = row[workspace_column::uuid];
      break;
    }
  }
  if (chosen.empty()) return qim::fail("no TDirectory workspace is available for this account");
  std::string uuid(qim::trim_unicode_space(chosen));
  if (uuid.empty()) return qim::fail("workspace_uuid is required");
  ks::RObj set;
  set.p3 = {uuid, ks::uuid_v7()};
  auto done = directory_call(snapshot, std::move(set), "HOAPI_Directory_SetWorkspaceContext");
  if (!done) return tl::unexpected(done.error());
  // Built from the texts of the set reply, not from the uuid that was sent.
  return workspace_context_from_texts(done->p3);
}

}  // namespace qim_app_shared::core::tdirectory::client
