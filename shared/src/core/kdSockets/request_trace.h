#pragma once
// The trace of the requests posted to the services: off unless asked for at
// start-up, and then one debug line for every request, whichever client
// built it, with its secrets hidden. It sits where every request passes, the
// POST itself, so that no client's requests can be left out of it.

#include <string>

#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_sockets {

void set_request_tracing(bool on);
bool request_tracing();

/// The traced text of a request: it hides tokens, passwords, credential rows and keys.
std::string redacted_request_text(const RObj& request, const std::string& operation);

/// Logs the envelope about to be posted as "<operation> request <text>"; a
/// body that is no envelope is named by its size only, since nothing in it
/// can be told apart from a secret.
void trace_request_body(const std::string& body);

}  // namespace qim_app_shared::core::kd_sockets
