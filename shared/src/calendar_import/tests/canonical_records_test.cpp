/*
 * Checks how import records become upload documents and how those documents are grouped into
 * batches. The first test pins the exact JSON text; the others feed records from the shared
 * builders to the batch writer and look at batch sizes, order and error texts. Batches close on
 * four grounds tested here: record count, attendee count, document bytes, and a reference to a
 * record that must be sent earlier.
 */
#include "calendar_import/canonical_records.h"

#include <set>

#include <gtest/gtest.h>

#include "calendar_import/import_error.h"
#include "record_builders.h"

namespace qim_app_shared::calendar_import {
namespace {

using namespace test;

// Documents per batch, in sending order, so one comparison covers both the number of batches and
// where each was closed.
std::vector<std::size_t> sizes(const std::vector<CalendarImportBatch>& batches) {
  std::vector<std::size_t> out;
  for (const auto& b : batches) out.push_back(b.documents.size());
  return out;
}

// Compares whole strings, so a reordered, added or dropped member fails. The quotation mark, line
// break and control character test the escaping, and the negative instant a time before 1970.
TEST(CanonicalDocument, WritesMembersInTheirFixedOrder) {
  auto r = exception_of("x\"1", "m");
  r.source_uid = "uid";
  r.event_type = "default";
  r.description = "line\nbreak\x01";
  r.start = LocalTime{"2024-01-03T10:00:00", "Europe/Berlin"};
  r.end = InstantTime{-5};
  r.exrules = {"FREQ=DAILY"};
  r.attendees = {{"a@x", "Ann", "accepted"}};
  EXPECT_EQ(write_canonical_document(r),
            R"({"source_id":"x\"1","source_uid":"uid","source_event_type":"default","kind":"exception",)"
            R"("title":"Event x\"1","description":"line\nbreak\u0001","location":"","status":"confirmed",)"
            R"("visibility":"default","transparency":"opaque",)"
            R"("start":{"kind":"local","local":"2024-01-03T10:00:00","time_zone":"Europe/Berlin"},)"
            R"("end":{"kind":"instant","epoch_ms":-5},"exrules":["FREQ=DAILY"],"master_source_id":"m",)"
            R"("recurrence_original_local":"2024-01-03",)"
            R"("attendees":[{"email":"a@x","display_name":"Ann","response_status":"accepted"}]})");
  // A record without optional values leaves those members out altogether: no source_uid, exrules,
  // master_source_id or attendees appears, while the empty description and location are still
  // written.
  EXPECT_EQ(write_canonical_document(single("s")),
            R"({"source_id":"s","kind":"single","title":"Event s","description":"","location":"",)"
            R"("status":"confirmed","visibility":"default","transparency":"opaque",)"
            R"("start":{"kind":"date","date":"2024-01-01"},"end":{"kind":"date","date":"2024-01-02"}})");
}

// With 51 independent records the count limit alone decides: 50 fill the first batch and one is
// left for index 1.
TEST(CanonicalBatches, FiftyToABatchEachWithItsOwnRequestId) {
  std::vector<ImportSourceEvent> records;
  for (int i = 0; i < 51; ++i) records.push_back(single("s" + std::to_string(i)));
  auto batches = write_canonical_batches(records);
  ASSERT_TRUE(batches);
  EXPECT_EQ(sizes(*batches), (std::vector<std::size_t>{50, 1}));
  EXPECT_EQ((*batches)[1].index, 1u);
  EXPECT_NE((*batches)[0].request_uuid, (*batches)[1].request_uuid);
  // A uuid in its hyphenated text form has 36 characters.
  EXPECT_EQ((*batches)[0].request_uuid.size(), 36u);
}

// A record never shares a batch with the one it refers to, even when there is room. Here m and s
// depend on nothing and go first, then a (split from m), then b (split from a). The exception x
// goes last, after every split, although its master was already in the first batch.
TEST(CanonicalBatches, ReferencesComeInALaterRound) {
  auto batches = write_canonical_batches(
      {exception_of("x", "m"), master("m"), single("s"), split_of("b", "a"), split_of("a", "m")});
  ASSERT_TRUE(batches) << batches.error().message;
  ASSERT_EQ(sizes(*batches), (std::vector<std::size_t>{2, 1, 1, 1}));
  EXPECT_NE((*batches)[0].documents[0].find("\"source_id\":\"m\""), std::string::npos);
  EXPECT_NE((*batches)[1].documents[0].find("\"source_id\":\"a\""), std::string::npos);
  EXPECT_NE((*batches)[2].documents[0].find("\"source_id\":\"b\""), std::string::npos);
  EXPECT_NE((*batches)[3].documents[0].find("\"source_id\":\"x\""), std::string::npos);
}

struct FailCase {
  const char* name;
  std::vector<ImportSourceEvent> records;
  const char* error;
};

TEST(CanonicalBatches, RefusesWhatCannotBeUploaded) {
  auto untitled = single("u");
  untitled.title = "";
  // In the second case s exists but is a single event, so for x it counts as a missing master. One
  // bad record refuses the whole set; no batches come back for the others.
  const FailCase cases[] = {
      {"cycle", {master("m"), split_of("a", "b"), split_of("b", "a")}, "Calendar contains a cyclic recurrence dependency"},
      {"single master", {single("s"), exception_of("x", "s")}, "Missing recurrence master s for x"},
      {"twice", {single("s"), single("s")}, "Duplicate source ID s"},
      {"invalid", {untitled}, "Event u has no title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = write_canonical_batches(c.records);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.error);
  }
}

// Six events with 100 attendees each are far below the count limit, yet the sixth starts a new
// batch: five of them carry 500 attendees.
TEST(CanonicalBatches, AttendeesAndBytesCloseABatch) {
  std::vector<ImportSourceEvent> crowded;
  for (int i = 0; i < 6; ++i) {
    auto r = single("c" + std::to_string(i));
    for (int a = 0; a < 100; ++a) r.attendees.push_back({"p" + std::to_string(a) + "@x", "", "accepted"});
    crowded.push_back(r);
  }
  EXPECT_EQ(sizes(*write_canonical_batches(crowded)), (std::vector<std::size_t>{5, 1}));

  // A master whose EXRULE text is padded to an exact document size.
  auto sized = [](std::string id, std::size_t bytes) {
    // Measures the document with an empty rule, then pads it. The letter A needs no escaping, so
    // each one adds exactly one byte; the requested size must not be below the measured base.
    auto r = master(std::move(id));
    r.exrules = {""};
    const std::size_t base = write_canonical_document(r).size();
    r.exrules[0].assign(bytes - base, 'A');
    return r;
  };
  auto full = sized("big", kMaxBatchDocumentBytes);
  ASSERT_EQ(write_canonical_document(full).size(), kMaxBatchDocumentBytes);
  // A document of exactly the limit is accepted but fills a batch by itself, so even the small
  // event before it needs its own.
  EXPECT_EQ(sizes(*write_canonical_batches({single("s"), full})), (std::vector<std::size_t>{1, 1}));
  auto over = write_canonical_batches({sized("huge", kMaxBatchDocumentBytes + 1)});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "Event huge is too large to import");
  // Quotation marks double in the request: the cost refuses it first.
  auto quoted = master("q");
  // Escaping turns 600,000 quotation marks into 1,200,000 bytes, already above
  // kMaxImportRequestBytes (1,048,576).
  quoted.exrules = {std::string(600'000, '"')};
  EXPECT_EQ(write_canonical_batches({quoted}).error().message, "Event q is too large to import");
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
