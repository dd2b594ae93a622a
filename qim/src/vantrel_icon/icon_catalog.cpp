/*
 * Holds one process-wide list of icons that is published once and then searched by name without a
 * lock. Registration builds a small record under a mutex and stores it in an atomic pointer;
 * lookups load that pointer and scan the list in order, so a record has to be complete before it
 * is stored.
 */
#include "vantrel_icon/icon_catalog.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "vantrel_icon/catalog_table.h"

namespace qim::vantrel_icon {
namespace {

struct Registered {
  const IconSource* const* data = nullptr;
  std::size_t size = 0;
};

std::mutex g_register_mutex;
std::atomic<const Registered*> g_catalog{nullptr};

char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

std::span<const IconSource* const> builtin_icon_catalog() {
  // Never destroyed: lookups may still run while static destructors do.
  static const auto* const icons = new std::vector<const IconSource*>(icon_records(catalog_drawings()));
  return *icons;
}

Result<void> icon_catalog_register(std::span<const IconSource* const> icons) {
  std::lock_guard lock(g_register_mutex);
  if (const Registered* current = g_catalog.load()) {
    // Compares address and length, not contents: an equal list at another address is refused.
    if (current->data == icons.data() && current->size == icons.size()) return {};
    return fail("a different icon catalog has already been registered");
  }
  // Only the pointer and length are kept, so the caller's array must outlive every lookup.
  g_catalog.store(new Registered{icons.data(), icons.size()});
  return {};
}

const IconSource* icon_catalog_find(std::string_view name) {
  const Registered* current = g_catalog.load();
  if (!current) return nullptr;
  for (std::size_t i = 0; i < current->size; ++i) {
    const IconSource* icon = current->data[i];
    const std::string_view n = icon->name();
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < n.size() && same; ++k) same = fold(n[k]) == fold(name[k]);
    if (same) return icon;
  }
  return nullptr;
}

}  // namespace qim::vantrel_icon
