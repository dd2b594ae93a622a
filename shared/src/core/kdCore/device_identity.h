#pragma once
// How this installation describes itself to the identity service: eight
// texts sent as the first row of "p4" with every sign-in and refresh.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core {

struct DeviceDescriptor {
  std::string metadata_json;  // "{}" when the caller has none
  std::string install_id;
  std::string label;          // "Desktop linux"
  std::string device_type;    // "desktop"
  std::string os;             // "linux"
  std::string app_version;    // "2.4.4"
  std::string physical_device_id;
  std::string client_id;      // "tavik-client-cal"
};

inline constexpr const char* kDeviceOs = "linux";

/// Fails when the machine identifier cannot be determined (the sign-in task
/// reports it; the process goes on).
qim::Result<DeviceDescriptor> device_descriptor(std::string metadata_json);
kd_sockets::TextTable device_descriptor_rows(const DeviceDescriptor& descriptor);

/// Columns of the descriptor row that the identity service reads by position.
namespace device_descriptor_column {
inline constexpr std::size_t app_version = 5;
}  // namespace device_descriptor_column

/// The install identifier's file: "tavikcal/device_install_id" in the
/// user's private application-data folder; fails when no such folder is known.
qim::Result<std::filesystem::path> device_install_id_path();
/// The identifier a device_install_id file's bytes hold: a UUID, trimmed of
/// ASCII space and in lower case; none for anything else.
std::optional<std::string> stored_install_id(std::string_view bytes);
/// The identifier stored at `path`; a missing or malformed file gets a new
/// UUID, written atomically (links are not followed). Fails, reading and
/// writing nothing, when the file's folder is not private to this user.
qim::Result<std::string> read_or_create_install_id(const std::filesystem::path& path);
/// `read_or_create_install_id` at `device_install_id_path`, read once per
/// path once it succeeded. Errors: "QIM could not determine the device install ID".
qim::Result<std::string> load_device_install_id();
/// The runtime's application-specific machine identifier, cached once it
/// has been obtained from the runtime services attached now.
qim::Result<std::string> load_physical_device_id();

}  // namespace qim_app_shared::core::kd_core
