/*
 * Keeps each account's first-event progress in secure storage with a copy in memory. Reads go to
 * the memory copy first and fall back to storage; saves read the current value, decide whether it
 * may change, write it and only then update the copy. A save takes the save lock first and the
 * cache lock inside it, and that order must be kept. Each attempt also raises a flag and wakes the
 * UI, which can peek at the flag or take it.
 */
#include "event_onboarding/first_event_progress.h"

#include <array>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::event_onboarding {

namespace ks = core::kd_sockets;

namespace {

// The order must match the enum's values, because a name's index is converted to the enum and
// back.
constexpr std::array<std::string_view, 3> kNames{"NotStarted", "AwaitingEvent", "Complete"};

std::mutex g_cache_lock;
std::map<std::string, FirstEventProgress> g_cache;
std::mutex g_save_lock;  // one save at a time, read and write together
std::atomic<bool> g_saved{false};

std::string key_of(const std::string& account) { return std::string(kProgressKeyPrefix) + account; }

qim::Result<FirstEventProgress> from_name(const std::string& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return FirstEventProgress(i);
  }
  return qim::fail("unknown variant `" + name + "`, expected one of `NotStarted`, `AwaitingEvent`, `Complete`");
}

}  // namespace

qim::Result<FirstEventProgress> parse_first_event_progress(std::string_view json) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    return qim::fail(e.what());
  }
  if (doc.is_string()) return from_name(doc.get<std::string>());
  // For example, {"Complete":null} is read as Complete, while {"Complete":1} or an object with a
  // second key is refused.
  if (doc.is_object() && doc.size() == 1 && doc.begin().value().is_null()) return from_name(doc.begin().key());
  return qim::fail("invalid type: expected a first-event progress name");
}

std::string first_event_progress_json(FirstEventProgress progress) {
  // The names hold no characters that need escaping, so plain quotes give valid JSON.
  return "\"" + std::string(kNames[std::uint8_t(progress)]) + "\"";
}

qim::Result<FirstEventProgress> first_event_progress_read(const std::string& account) {
  // Held across the storage read as well, so a value put in the cache meanwhile cannot be
  // overwritten by an older one read from storage.
  std::lock_guard lock(g_cache_lock);
  if (auto it = g_cache.find(account); it != g_cache.end()) return it->second;
  const auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Secure storage is unavailable");
  auto stored = services->storage->read(key_of(account));
  if (!stored) return tl::unexpected(stored.error());
  FirstEventProgress progress = FirstEventProgress::NotStarted;
  if (*stored) {
    auto parsed = parse_first_event_progress(**stored);
    if (!parsed) return parsed;
    progress = *parsed;
  }
  // Reached only on success. An absent entry is remembered as NotStarted too, so storage is not
  // asked again.
  g_cache[account] = progress;
  return progress;
}

void first_event_progress_cache_put(const std::string& account, FirstEventProgress progress) {
  std::lock_guard lock(g_cache_lock);
  g_cache[account] = progress;
}

void first_event_progress_cache_clear() {
  std::lock_guard lock(g_cache_lock);
  g_cache.clear();
}

void save_first_event_hint_progress(const std::string& account, bool complete) {
  if (account.empty()) return;
  if (const auto services = ks::runtime_services(); services && services->storage) {
    std::lock_guard lock(g_save_lock);
    // The read releases the cache lock before returning, which lets the cache update below take it
    // again.
    auto stored = first_event_progress_read(account);
    if (!stored) {
      qim::log::warn(kLogTarget, "Could not save first-event hint progress: " + stored.error().message);
    } else {
      FirstEventProgress wanted = complete ? FirstEventProgress::Complete : FirstEventProgress::AwaitingEvent;
      // With Complete stored, a call with complete=false ends up wanting Complete as well; the
      // values are equal and nothing is written.
      if (*stored == FirstEventProgress::Complete) wanted = FirstEventProgress::Complete;
      if (*stored != wanted) {
        if (auto written = services->storage->write(key_of(account), first_event_progress_json(wanted))) {
          // Updated only after the write succeeded, so the memory copy does not claim progress
          // that storage lacks.
          first_event_progress_cache_put(account, wanted);
        } else {
          qim::log::warn(kLogTarget, "Could not save first-event hint progress: " + written.error().message);
        }
      }
    }
  }
  // Set even when storage was missing or the write failed, and before the wake, so that the woken
  // UI finds it raised.
  g_saved = true;
  ks::wake_ui();
}

bool first_event_progress_saved() { return g_saved.load(); }

// Reads and clears in one atomic step, so a single save is not reported to two takers.
bool take_first_event_progress_saved() { return g_saved.exchange(false); }

}  // namespace qim_app_shared::event_onboarding
