#pragma once
// The outbox's journal: one owner's unacknowledged wellbeing writes, oldest
// first, kept whole in secure storage so they survive restarts and are sent
// again in order. Only the outbox runner changes a journal, holding the
// owner's outbox lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

enum class PendingState { Ready, Review };

struct PendingMutation {
  WellbeingRequest request;
  PendingState state = PendingState::Ready;
  std::string response_code;
  bool operator==(const PendingMutation&) const = default;
};

struct MutationJournal {
  std::uint32_t schema_version = 1;
  std::string owner_uuid;
  std::string generation;
  std::vector<PendingMutation> pending;
  std::string last_write_receipt;
  bool operator==(const MutationJournal&) const = default;
};

enum class JournalError { Storage, InvalidJournal, GenerationMismatch, QueueFull };

inline constexpr std::size_t kMaxPendingMutations = 500;
inline constexpr std::size_t kMaxJournalBytes = 2097152;

/// "tavikcal.wellbeing.pending.v1." followed by the owner uuid.
std::string mutation_journal_key(std::string_view owner_uuid);

/// The owner's stored journal; nothing when none is stored.
tl::expected<std::optional<MutationJournal>, JournalError> load_mutation_journal(kd_sockets::SecureStorage& storage,
                                                                                const std::string& owner_uuid);
/// Writes `next` under its owner's key, then makes it `current`; on failure
/// `current` is untouched.
tl::expected<void, JournalError> store_mutation_journal(MutationJournal& current, kd_sockets::SecureStorage& storage,
                                                        MutationJournal next);
/// The rules every queued request obeys under the journal's generation.
tl::expected<void, JournalError> check_pending_mutation(std::string_view generation, const WellbeingRequest& request);
/// Appends the request's stored object, members in their fixed order.
void encode_pending_mutation(std::string& out, const WellbeingRequest& request);
/// The journal's stored text.
std::string encode_mutation_journal(const MutationJournal& journal);
MutationJournal clone_mutation_journal(const MutationJournal& journal);

}  // namespace qim_app_shared::core::wellbeing
