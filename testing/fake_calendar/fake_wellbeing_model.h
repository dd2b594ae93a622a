#pragma once
// What the loopback wellbeing service holds: one generation, the account
// objects (habits, policies, settings, log entries, ...) as versioned records
// with 64-hex revisions, and the write receipt that every write renews. Log
// writes are checked the way the real service checks them: the habit must
// be live, a day or period entry must carry the identifier derived from its
// owner, kind, habit and date, and the expected version must be the stored
// one. Not thread-safe: FakeWellbeing locks around it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

struct FakeRecord {
  std::string kind;
  std::string uuid;
  std::int64_t version = 0;
  std::string revision;  // 64 hex digits when version > 0, else empty
  bool deleted = false;
  std::string parent_uuid;
  std::string date;
  std::string body = "{}";
  /// The account the record belongs to, never sent; empty: every account's
  /// (fixtures seeded without an account).
  std::string owner;

  /// The eight texts of a records-table row.
  FakeTexts row() const;
  /// An outcome's object-references text naming this record alone.
  std::string object_refs() const;
  static std::optional<FakeRecord> from_row(const FakeTexts& row);
};

/// One row of the operation outcomes table.
struct FakeOutcome {
  std::string operation_uuid;
  std::string status;  // "applied", "replayed", "conflict", "validation"
  std::string code = "000000";
  std::string conflicts = "null";
  std::string objects = "null";

  FakeTexts row() const;
  bool acknowledged() const { return status == "applied" || status == "replayed"; }
};

/// Codes the model answers refused writes with.
inline constexpr const char* kFakeHabitGone = "219902";
inline constexpr const char* kFakeInvalidWrite = "219900";
inline constexpr const char* kFakeVersionConflict = "219904";

class FakeWellbeingModel {
 public:
  explicit FakeWellbeingModel(std::string generation);

  const std::string& generation() const { return m_generation; }
  /// Starts a new generation; the objects carry over, requests that name
  /// the old generation are refused from now on.
  void roll_over(std::string generation);
  /// The receipt of the latest write; 64 hex digits ("0…0" before any).
  const std::string& receipt() const { return m_receipt; }
  /// Renews the receipt; called once per write request.
  const std::string& next_receipt();

  /// Stores a record, replacing one of the same uuid; a version above 0
  /// without a revision is given one, a record without an owner keeps the
  /// owner of the one it replaces.
  void put(FakeRecord record);
  /// The model as `owner` sees it: their own records and those without an
  /// owner; generation and receipt as they are.
  FakeWellbeingModel seen_by(const std::string& owner) const;
  /// Gives every record without an owner to `owner`.
  void claim_unowned(const std::string& owner);
  void put_habit(const std::string& uuid, std::int64_t version, const std::string& start_date,
                 const std::string& body);
  void put_policy(const std::string& uuid, const std::string& habit_uuid, const std::string& effective_from,
                  const std::string& body);
  /// The owner's settings record (its uuid derived from the owner and "settings").
  void put_settings(const std::string& owner, const std::string& body);
  std::optional<FakeRecord> find(const std::string& uuid) const;
  const std::vector<FakeRecord>& records() const { return m_records; }

  /// The named habits (deleted ones included) followed by their policies.
  FakeRows habit_read(const std::vector<std::string>& habit_uuids) const;

  /// Applies one habit-log write ("HAPI_PutWellbeingHabitLog" or
  /// "HAPI_DeleteWellbeingHabitLog") of `owner`; `changed` receives the
  /// record it wrote.
  FakeOutcome apply_habit_log(const std::string& owner, const std::string& op, const std::string& operation_uuid,
                              const std::string& payload_json, std::vector<FakeRecord>& changed);

  /// The version-5 (SHA-1, URL namespace) uuid of
  /// "tavik/wellbeing/{owner}/{kind}/{habit}/{date}".
  static std::string derive_entry_uuid(const std::string& owner, const std::string& kind, const std::string& habit,
                                       const std::string& date);

 private:
  std::string revision_for(const FakeRecord& record) const;

  std::string m_generation;
  std::string m_receipt;
  std::uint64_t m_receipts = 0;
  std::vector<FakeRecord> m_records;
};

}  // namespace tavik::testing
