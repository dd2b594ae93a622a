// Mutation bookkeeping: pending mutations and the epoch that lets loads
// started before or during a mutation be recognised and refused.

#include <algorithm>

#include "core/calendar_store/calendar_store_impl.h"
#include "core/calendar_store/mutation_token.h"

namespace qim_app_shared::core::calendar_store {

struct MutationToken::Shared {
  CalendarHandle store;
  std::uint64_t revision;

  ~Shared() {
    auto locked = store.lock();
    StoreState& s = locked.state();
    if (s.pending_mutations.erase(revision) > 0) {
      s.mutation_epoch = saturating_increment(s.mutation_epoch);
      s.advance_revision();
    }
  }
};

std::uint64_t MutationToken::revision() const { return m_shared->revision; }

MutationToken CalendarHandle::begin_mutation() {
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  s.advance_revision();
  s.mutation_epoch = saturating_increment(s.mutation_epoch);
  s.pending_mutations.insert(s.revision);
  // Built in place: a copy of Shared would finish the mutation when the
  // temporary dies.
  return MutationToken(std::shared_ptr<MutationToken::Shared>(new MutationToken::Shared{*this, s.revision}));
}

std::uint64_t CalendarHandle::mutation_epoch() const {
  std::lock_guard lock(m_store->mutex);
  return m_store->state.mutation_epoch;
}

bool CalendarHandle::has_pending_mutations() const {
  std::lock_guard lock(m_store->mutex);
  return !m_store->state.pending_mutations.empty();
}

}  // namespace qim_app_shared::core::calendar_store
