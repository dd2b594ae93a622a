/*
 * Builds a lookup table from command kind to feature in two passes: the first counts claims, the
 * second sorts out gaps and conflicts.
 */
#include "host/command_owners.h"

#include <algorithm>

#include "host/host_feature.h"

namespace qim_app_shared::host {

CommandOwners::CommandOwners(std::span<HostFeature* const> features, std::size_t kind_count) {
  std::array<int, 256> claims{};
  for (HostFeature* feature : features) {
    for (const auto kind : feature->commands()) {
      const auto index = std::uint8_t(kind);
      if (index >= kind_count) {
        m_unknown.push_back(index);
        continue;
      }
      // The first claimant is stored provisionally. With two claims on kind 5 the count reaches 2
      // and the pass below clears the slot, so neither feature runs it.
      if (claims[index]++ == 0) m_owner[index] = feature;
    }
  }
  for (std::size_t index = 0; index < kind_count; ++index) {
    if (claims[index] == 0) m_unowned.push_back(std::uint8_t(index));
    if (claims[index] > 1) {
      m_owned_twice.push_back(std::uint8_t(index));
      m_owner[index] = nullptr;
    }
  }
  std::sort(m_unknown.begin(), m_unknown.end());
}

HostFeature* CommandOwners::owner(ui_common::HostCommandKind kind) const { return m_owner[std::uint8_t(kind)]; }

}  // namespace qim_app_shared::host
