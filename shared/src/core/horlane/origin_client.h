#pragma once
// The id by which pushed change events name the client that caused them; the
// calendar writes of this client carry it so that their echoes are known.

#include <string>

namespace qim_app_shared::core::horlane {

/// The signed-in device's id (trimmed), or an empty text.
std::string signed_in_device_id();
/// This process's own id (a UUID made once per process) while a device is
/// signed in, or an empty text: two windows of one account on one device
/// each tell their own changes' echoes from the other's.
std::string origin_client_id();

}  // namespace qim_app_shared::core::horlane
