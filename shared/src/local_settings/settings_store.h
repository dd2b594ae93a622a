#pragma once
// The process-wide local settings over the runtime services' secure storage,
// under "tavikcal.local_settings". One lock guards every storage access and
// the cached copy; after the first read, reads cost a lock and a copy.
//
// A record that cannot be read is logged once and replaced by the defaults
// in memory; the next change stores the defaults with that change, after
// keeping the unreadable bytes under "tavikcal.local_settings.bad".

#include <functional>
#include <string>

#include "base/error.h"
#include "local_settings/local_settings.h"

namespace qim_app_shared::core::kd_sockets {
class SecureStorage;
}

namespace qim_app_shared::local_settings {

inline constexpr const char* kLocalSettingsKey = "tavikcal.local_settings";
inline constexpr const char* kUnreadableSettingsKey = "tavikcal.local_settings.bad";

/// The everyday read; never fails. Without runtime services: the defaults.
LocalSettings load_local_settings();

/// The stored record or the cached copy; a machine without a record gets
/// the defaults in the user's preferred language, stored at once. Fails only
/// when that first store fails. Takes the settings lock.
qim::Result<LocalSettings> read_local_settings(core::kd_sockets::SecureStorage& storage);
/// Writes the whole record and, on success, the cached copy. Takes the lock.
qim::Result<void> save_local_settings(core::kd_sockets::SecureStorage& storage,
                                      const LocalSettings& settings);

/// Applies `change` to the current settings and stores them when it changed
/// anything. Fails with "Local settings storage is unavailable" without
/// runtime services.
qim::Result<void> update_local_settings(const std::function<void(LocalSettings&)>& change);
/// Stores an edited record whole and asks for a frame.
qim::Result<void> update_local_settings(const LocalSettings& settings);

/// Empties the cached copy so the next read goes to storage (account switch),
/// and names the default language for frames until then.
void forget_cached_local_settings();

}  // namespace qim_app_shared::local_settings
