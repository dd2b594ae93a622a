/*
 * Holds the current theme and its dark flag in one process-wide store behind a reader-writer lock.
 * Readers copy under a shared lock, so they can run side by side, and set_theme swaps both values
 * under the exclusive lock.
 */
#include "vantrel_theme/theme.h"

#include <mutex>
#include <shared_mutex>

namespace qim::vantrel_theme {
namespace {

struct ThemeStore {
  std::shared_mutex lock;
  Theme record;
  bool is_dark = false;
};

// Built on first use (thread-safe static), so the first reader gets the defaults.
ThemeStore& store() {
  static ThemeStore s;
  return s;
}

}  // namespace

Rgba unpack_rgba(PackedColour c) {
  // For 0xFF362A22 the lowest byte, 0x22 = 34, gives red 34 / 255, about 0.133, and the top byte
  // gives alpha 1.
  return {static_cast<float>(c & 0xffu) / 255.0f, static_cast<float>((c >> 8) & 0xffu) / 255.0f,
          static_cast<float>((c >> 16) & 0xffu) / 255.0f, static_cast<float>((c >> 24) & 0xffu) / 255.0f};
}

Theme theme() {
  ThemeStore& s = store();
  std::shared_lock guard(s.lock);
  // The copy is finished before the guard unlocks, so the caller holds a whole record that later
  // stores can't change.
  return s.record;
}

// This locks separately from theme(), so a set_theme between the two calls can pair one record
// with another's flag.
bool theme_is_dark() {
  ThemeStore& s = store();
  std::shared_lock guard(s.lock);
  return s.is_dark;
}

void set_theme(Theme record, bool is_dark) {
  ThemeStore& s = store();
  std::unique_lock guard(s.lock);
  s.record = std::move(record);
  s.is_dark = is_dark;
}

}  // namespace qim::vantrel_theme
