#pragma once
// A stable identifier of this machine for the device descriptor sent with
// sign-in. It is derived from the system's machine id with a keyed hash, so
// the raw machine id (which other software uses to recognise the machine)
// never leaves the process, and it has the shape of a GUID like the ids the
// identity service already knows.

#include <filesystem>
#include <span>
#include <string>

#include "base/error.h"

namespace qim::vantrel_app::native {

/// Reads /etc/machine-id, then /var/lib/dbus/machine-id. Callers read it once
/// per process and keep it; a failure is theirs to handle.
Result<std::string> platform_device_identifier();

/// The same, from the given sources in order (the first that exists wins).
Result<std::string> device_identifier_from(std::span<const std::filesystem::path> sources);

/// The application-specific id for a machine id: lower-case
/// "xxxxxxxx-xxxx-8xxx-yxxx-xxxxxxxxxxxx" from HMAC-SHA256.
std::string derive_device_identifier(std::string_view machine_id);

}  // namespace qim::vantrel_app::native
