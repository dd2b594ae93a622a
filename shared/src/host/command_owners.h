#pragma once
// Who runs each host command kind, built once from what the features
// declare (HostFeature::commands). A kind no feature declares, or one two
// features declare, is a registration mistake the table lists.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ui_common/host_command.h"

namespace qim_app_shared::host {

class HostFeature;

class CommandOwners {
 public:
  /// Reads the kinds below `kind_count` that `features` declare; a declared
  /// kind at or past the count counts as unknown.
  explicit CommandOwners(std::span<HostFeature* const> features,
                         std::size_t kind_count = ui_common::kHostCommandKinds);

  /// The feature that runs `kind`; null for a kind with no single owner.
  HostFeature* owner(ui_common::HostCommandKind kind) const;
  /// Kinds below the count that no feature declares, in ascending order.
  const std::vector<std::uint8_t>& unowned() const { return m_unowned; }
  /// Kinds that more than one feature declares, in ascending order.
  const std::vector<std::uint8_t>& owned_twice() const { return m_owned_twice; }
  /// Declared kinds at or past the count.
  const std::vector<std::uint8_t>& unknown() const { return m_unknown; }
  /// No kind is unowned, owned twice or unknown.
  bool complete() const { return m_unowned.empty() && m_owned_twice.empty() && m_unknown.empty(); }

 private:
  std::array<HostFeature*, 256> m_owner{};
  std::vector<std::uint8_t> m_unowned, m_owned_twice, m_unknown;
};

}  // namespace qim_app_shared::host
