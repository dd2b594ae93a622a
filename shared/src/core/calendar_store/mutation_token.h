#pragma once
// The token of a running calendar mutation. While any token lives the store
// refuses loaded windows; releasing the last copy ends the mutation.

#include <cstdint>
#include <memory>

#include "core/calendar_store/calendar_handle.h"

namespace qim_app_shared::core::calendar_store {

class MutationToken {
 public:
  /// The revision recorded as pending when the mutation began.
  std::uint64_t revision() const;

 private:
  friend class CalendarHandle;
  struct Shared;
  explicit MutationToken(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
  std::shared_ptr<Shared> m_shared;
};

}  // namespace qim_app_shared::core::calendar_store
