#pragma once
// The directory service keeps the workspace each account works in; calendars
// are created and imported inside it. Blocking: run on a worker thread.

#include <array>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::tdirectory::client {

/// Entry 0 is the workspace uuid; 1 and 2 are carried along unchanged.
using WorkspaceContext = std::array<std::string, 3>;

/// Sends one directory operation; succeeds only for "Success" answering it.
qim::Result<kd_sockets::RObj> directory_call(const kd_core::SessionSnapshot& snapshot,
                                             kd_sockets::RObj request,
                                             const std::string& operation);
/// The current workspace context, choosing and setting the first listed
/// workspace when none is set.
qim::Result<WorkspaceContext> directory_ensure_workspace(const kd_core::SessionSnapshot& snapshot);
WorkspaceContext workspace_context_from_texts(const std::vector<std::string>& texts);

}  // namespace qim_app_shared::core::tdirectory::client
