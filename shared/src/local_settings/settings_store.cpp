#include "local_settings/settings_store.h"

#include <mutex>
#include <optional>

#include "base/log.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "local_settings/preferred_language.h"
#include "local_settings/settings_record.h"

namespace qim_app_shared::local_settings {
namespace {

namespace ks = core::kd_sockets;

constexpr const char* kLogTarget = "qim_app_shared::local_settings";

struct Store {
  std::mutex mutex;
  std::optional<LocalSettings> cached;
  // The bytes of an unreadable record, kept aside before it is overwritten.
  std::optional<std::string> unreadable;
};

Store& store() {
  static Store s;
  return s;
}

// Caller holds the store's mutex. Settings read or changed name the frame's
// language, so texts looked up outside the host's frames (a dialog under
// test, a page built before the first frame) follow the stored choice.
void keep(Store& s, const LocalSettings& settings) {
  s.cached = settings;
  languages::set_frame_language(settings.language);
}

// Caller holds the store's mutex.
qim::Result<void> save_locked(Store& s, ks::SecureStorage& storage, const LocalSettings& settings) {
  if (s.unreadable) {
    if (auto kept = storage.write(kUnreadableSettingsKey, *s.unreadable); !kept) {
      return tl::unexpected(kept.error());
    }
    s.unreadable.reset();
  }
  if (auto written = storage.write(kLocalSettingsKey, write_settings_record(settings)); !written) {
    return tl::unexpected(written.error());
  }
  keep(s, settings);
  return {};
}

// Caller holds the store's mutex.
qim::Result<LocalSettings> read_locked(Store& s, ks::SecureStorage& storage) {
  if (s.cached) return *s.cached;
  auto stored = storage.read(kLocalSettingsKey);
  if (stored && !*stored) {
    LocalSettings fresh;
    fresh.language = language_from_tags(preferred_language_tags());
    if (auto saved = save_locked(s, storage, fresh); !saved) return tl::unexpected(saved.error());
    return fresh;
  }
  qim::Result<LocalSettings> parsed =
      stored ? read_settings_record(**stored) : tl::unexpected(stored.error());
  if (!parsed) {
    // Logged once: the defaults stand in until the user changes something,
    // rather than the bad record being read (and logged) every frame.
    qim::log::warn(kLogTarget, "Could not load app preferences: " + parsed.error().message);
    if (stored) s.unreadable = **stored;
    keep(s, LocalSettings{});
    return *s.cached;
  }
  keep(s, *parsed);
  return *parsed;
}

}  // namespace

qim::Result<LocalSettings> read_local_settings(ks::SecureStorage& storage) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  return read_locked(s, storage);
}

qim::Result<void> save_local_settings(ks::SecureStorage& storage, const LocalSettings& settings) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  return save_locked(s, storage, settings);
}

LocalSettings load_local_settings() {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return LocalSettings{};
  auto settings = read_local_settings(*services->storage);
  if (!settings) {
    qim::log::warn(kLogTarget, "Could not load app preferences: " + settings.error().message);
    return LocalSettings{};
  }
  return *settings;
}

qim::Result<void> update_local_settings(const std::function<void(LocalSettings&)>& change) {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Local settings storage is unavailable");
  auto& s = store();
  std::lock_guard lock(s.mutex);
  auto current = read_locked(s, *services->storage);
  if (!current) return tl::unexpected(current.error());
  LocalSettings changed = *current;
  change(changed);
  if (changed == *current) return {};
  return save_locked(s, *services->storage, changed);
}

qim::Result<void> update_local_settings(const LocalSettings& settings) {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Local settings storage is unavailable");
  {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    if (auto saved = save_locked(s, *services->storage, settings); !saved) return saved;
  }
  ks::wake_ui();
  return {};
}

void forget_cached_local_settings() {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.cached.reset();
  s.unreadable.reset();
  // The frame's language follows the kept settings: with none kept, none
  // chosen earlier lingers until they are read again.
  languages::set_frame_language(LocalSettings{}.language);
}

}  // namespace qim_app_shared::local_settings
