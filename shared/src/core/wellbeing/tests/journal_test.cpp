/*
 * Pins down the stored form of the journal of pending writes: its exact bytes, its limits in bytes
 * and entries, and the rules a stored text must meet to load. golden_text() and golden_journal()
 * are two forms of the same journal, so a change to one needs the matching change to the other.
 * Most load cases are the golden text with one piece replaced. They reach the loader through
 * load_text(), which writes the text straight into storage and so can present journals that the
 * store function would not produce.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "core/horlane/tests/client_fixture.h"
#include "core/wellbeing/journal.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using horlane::testing::MemoryStorage;

// Made of letters on purpose: the owner needs an upper-case form that differs, because the load
// rules refuse one.
const std::string kOwner = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
const std::string kGen = "11111111-1111-4111-8111-111111111111";

// Opened in binary mode so that no platform changes line ends before the byte comparison. If the
// file cannot be opened the result is an empty text, and the tests that use it fail.
std::string golden_text() {
  std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/shared/src/core/wellbeing/tests/data/mutation_journal.json",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Covers both states, empty and filled texts, and a batch item. The payload holds a backslash and
// a t, not a real tab: it is JSON kept as a string inside JSON, so the stored text has to escape
// that backslash once more.
MutationJournal golden_journal() {
  MutationJournal j;
  j.owner_uuid = kOwner;
  j.generation = kGen;
  j.pending.push_back({{"HAPI_PutWellbeingHabitLog", kGen, "44444444-4444-4444-8444-444444444444", "",
                        R"({"date":"2024-03-05","note":"tab\there"})", {}},
                       PendingState::Ready,
                       ""});
  j.pending.push_back({{"HAPI_DeleteMyThreeGoodThings", kGen, "55555555-5555-4555-8555-555555555555", "r1", "{}",
                        {{"66666666-6666-4666-8666-666666666666", R"({"a":1})"}}},
                       PendingState::Review,
                       "219905"});
  j.last_write_receipt = "r2";
  return j;
}

// Gives each n its own operation uuid, since a repeated one makes a journal invalid. The number is
// written in hex from n + 1: entry(0) starts with 00000001 and entry(499) with 000001f4.
PendingMutation entry(int n) {
  char uuid[37];
  std::snprintf(uuid, sizeof uuid, "%08x-0000-4000-8000-000000000000", n + 1);
  return {{"HAPI_PutWellbeingHabitLog", kGen, uuid, "", "{}", {}}, PendingState::Ready, ""};
}

// Uses a new storage for each call, so no case sees the text of another.
tl::expected<std::optional<MutationJournal>, JournalError> load_text(const std::string& text) {
  MemoryStorage storage;
  EXPECT_TRUE(storage.write(mutation_journal_key(kOwner), text));
  return load_mutation_journal(storage, kOwner);
}

TEST(WellbeingJournal, StoredTextIsByteExactAndReadsBack) {
  MemoryStorage storage;
  MutationJournal current;
  // The first argument is updated in place: after a successful store it equals the journal that
  // was written, as checked below.
  ASSERT_TRUE(store_mutation_journal(current, storage, golden_journal()));
  // The key is spelled out here instead of taken from mutation_journal_key(), so a change to it
  // fails the test. Journals already stored under the old key would no longer be found.
  EXPECT_EQ(**storage.read("tavikcal.wellbeing.pending.v1." + kOwner), golden_text());
  EXPECT_EQ(current, golden_journal());
  auto loaded = load_mutation_journal(storage, kOwner);
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(**loaded, golden_journal());
  // An owner with no journal is a success that holds nothing, not an error.
  auto nothing = load_mutation_journal(storage, "bbbbbbbb-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing);
}

TEST(WellbeingJournal, SizeLimitIsCheckedOnTheStoredBytes) {
  std::string text = golden_text();
  // Pads with spaces up to the limit. White space after the value is legal JSON, so the text still
  // loads at exactly kMaxJournalBytes, and one more space is refused for its size alone.
  text.resize(kMaxJournalBytes, ' ');
  auto fits = load_text(text);
  ASSERT_TRUE(fits && *fits);
  text += ' ';
  auto over = load_text(text);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), JournalError::QueueFull);
  // Unparsed: even a text that is no journal at all is only "too big".
  EXPECT_EQ(load_text(std::string(kMaxJournalBytes + 1, 'x')).error(), JournalError::QueueFull);
}

TEST(WellbeingJournal, FiveHundredAndFirstEntryLeavesMemoryAndStorageAlone) {
  MemoryStorage storage;
  MutationJournal current{1, kOwner, kGen, {}, ""};
  MutationJournal full = current;
  for (int i = 0; i < 500; ++i) full.pending.push_back(entry(i));
  ASSERT_TRUE(store_mutation_journal(current, storage, full));
  const std::string stored = **storage.read(mutation_journal_key(kOwner));
  // The store above has already moved the 500 entries into current, so this copy plus one holds
  // 501.
  MutationJournal more = current;
  more.pending.push_back(entry(500));
  auto got = store_mutation_journal(current, storage, more);
  ASSERT_FALSE(got);
  // Too many entries is QueueFull when storing, but InvalidJournal when a text with 501 entries is
  // loaded, as the load rules show.
  EXPECT_EQ(got.error(), JournalError::QueueFull);
  EXPECT_EQ(current.pending.size(), 500u);
  EXPECT_EQ(**storage.read(mutation_journal_key(kOwner)), stored);

  // The journal of 499 entries is valid, so the failed write is the only reason for the error.
  // That current still has 500 shows that memory follows only a write that succeeded.
  storage.set_fail_writes(true);
  MutationJournal fewer = current;
  fewer.pending.pop_back();
  EXPECT_EQ(store_mutation_journal(current, storage, fewer).error(), JournalError::Storage);
  EXPECT_EQ(current.pending.size(), 500u);
}

TEST(WellbeingJournal, LoadRules) {
  const std::string g = golden_text();
  // Replaces the first occurrence only, so a pattern must be long enough to hit the intended
  // entry. A pattern that is not found is reported by name, and then replace() throws because the
  // position is past the end. EXPECT is used since ASSERT cannot stand in a function that returns
  // a value.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = g;
    auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  // Built by hand, because the store function refuses 501 entries. The entries have distinct
  // uuids, and the absent receipt is allowed by another case, so only the count is wrong.
  std::string many = "{\"schema_version\":1,\"owner_uuid\":\"" + kOwner + "\",\"generation\":\"" + kGen + "\",\"pending\":[";
  for (int i = 0; i < 501; ++i) {
    std::string e;
    encode_pending_mutation(e, entry(i).request);
    many += (i ? "," : "") + ("{\"request\":" + e + ",\"state\":\"ready\",\"response_code\":\"\"}");
  }
  many += "]}";
  struct Case {
    const char* name;
    std::string text;
    // No value means that the text must load.
    std::optional<JournalError> want;
  };
  // Some cases need care. 1.0 and 1e0 equal 1 as numbers, yet the version must be written as a
  // plain integer. The foreign generation case also spoils the operation uuid, so
  // GenerationMismatch shows that the generation is judged first; its pattern ends in 5 to hit the
  // second entry. The batch item given the 44444444 uuid clashes with the other entry, so uuids
  // must be unique across the whole journal, not just within one entry.
  const Case cases[] = {
      {"schema 2", replaced("\"schema_version\":1", "\"schema_version\":2"), JournalError::InvalidJournal},
      {"schema negative", replaced("\"schema_version\":1", "\"schema_version\":-1"), JournalError::InvalidJournal},
      {"schema fraction", replaced("\"schema_version\":1", "\"schema_version\":1.0"), JournalError::InvalidJournal},
      {"schema exponent", replaced("\"schema_version\":1", "\"schema_version\":1e0"), JournalError::InvalidJournal},
      {"repeated member with equal value",
       replaced("\"schema_version\":1", "\"schema_version\":1,\"schema_version\":1"), JournalError::InvalidJournal},
      {"upper-case owner", replaced(kOwner, "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"), JournalError::InvalidJournal},
      {"no receipt", replaced(",\"last_write_receipt\":\"r2\"", ""), std::nullopt},
      {"unknown member", replaced("\"last_write_receipt\"", "\"later\":[1],\"last_write_receipt\""), std::nullopt},
      {"trailing text", g + "x", JournalError::InvalidJournal},
      {"unknown state", replaced("\"review\"", "\"hold\""), JournalError::InvalidJournal},
      {"batch item of three", replaced("\"{\\\"a\\\":1}\"]", "\"{}\",\"x\"]"), JournalError::InvalidJournal},
      {"foreign generation before other rules",
       replaced("\"generation\":\"" + kGen + "\",\"operation_uuid\":\"5",
                "\"generation\":\"22222222-1111-4111-8111-111111111111\",\"operation_uuid\":\"X"),
       JournalError::GenerationMismatch},
      {"operation uuid reused as batch item", replaced("66666666-6666-4666-8666-666666666666", "44444444-4444-4444-8444-444444444444"),
       JournalError::InvalidJournal},
      {"batch item equals own operation", replaced("66666666-6666-4666-8666-666666666666", "55555555-5555-4555-8555-555555555555"),
       JournalError::InvalidJournal},
      {"calendar operation", replaced("HAPI_DeleteMyThreeGoodThings", "HAPI_CreateEvent"), JournalError::InvalidJournal},
      {"affirmation operation", replaced("HAPI_DeleteMyThreeGoodThings", "HAPI_SetMyAffirmationAutomation"),
       std::nullopt},
      {"array payload", replaced("\"payload_json\":\"{}\"", "\"payload_json\":\"[1]\""), JournalError::InvalidJournal},
      {"payload with trailing text", replaced("\"payload_json\":\"{}\"", "\"payload_json\":\"{}x\""),
       JournalError::InvalidJournal},
      {"501 entries", many, JournalError::InvalidJournal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = load_text(c.text);
    if (c.want) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), *c.want);
    } else {
      ASSERT_TRUE(got && *got);
    }
  }
  MemoryStorage storage;
  // The storage is empty, which would be a success for a well-formed owner, so this error comes
  // from the check of the argument itself.
  EXPECT_EQ(load_mutation_journal(storage, "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA").error(), JournalError::InvalidJournal);
  // A journal read without a receipt is written back with it present and empty.
  auto bare = load_text(replaced(",\"last_write_receipt\":\"r2\"", ""));
  ASSERT_TRUE(bare && *bare);
  EXPECT_TRUE(encode_mutation_journal(**bare).ends_with(",\"last_write_receipt\":\"\"}"));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
