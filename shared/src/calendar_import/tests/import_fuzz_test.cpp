// Bounded fuzzing with a fixed seed: random items, recurrence lines,
// ledgers and checkpoint rows never crash the readers, and every failure
// is one of the import's own texts.

#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "calendar_import/canonical_records.h"
#include "calendar_import/google_import_source.h"
#include "calendar_import/import_error.h"
#include "calendar_import/import_ledger.h"
#include "calendar_import/import_review.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/import/import_requests.h"

namespace qim_app_shared::calendar_import {
namespace {

using nlohmann::json;

// Matched as a whole. A reader that gains or rewords a message needs its text here, or the test
// fails as soon as a random input reaches it.
const char* const kTexts[] = {
    "input is out of range", "no possible date and time matching input",
    "input is not enough for unique date and time", "input contains invalid characters", "premature end of input",
    "trailing input", "cannot parse integer from empty string", "invalid digit found in string",
    "number too large to fit in target type", "Invalid Google recurrence property", "Invalid recurrence property",
    "Multiple RRULEs cannot be imported", "Unsupported recurrence timezone", "Recurrence date falls in a timezone gap",
    "Only timed RDATE can contain periods", "RDATE period end must follow its start",
    "Invalid recurrence period duration", "Unsupported recurrence period duration", "Period duration overflow",
    "RDATE period end is outside the supported dates", "Google omitted attendees from an import source event",
    "Google attendee has no email address", "Google recurrence timezone is unsupported",
    "Google event has no time bounds", "Google override does not reference a recurrence master",
    "Cancelled occurrence has no valid master bounds", "Cancelled occurrence ends outside the supported dates",
    "Invalid import checkpoint row", "Invalid import checkpoint status", "Invalid import job ID",
    "Invalid import target ID"};
// These messages end in a part taken from the input or the parser, such as a property name or an
// event id, so only their start can be compared.
const char* const kPrefixes[] = {"Unsupported recurrence property ", "Invalid Google all-day date: ",
                                 "Missing Google series ", "Duplicate source event ID ", "Missing recurrence master ",
                                 "invalid JSON"};

// Calling rfind with position 0 looks at the start only, which makes it a starts-with test.
bool known(const std::string& text) {
  for (const char* t : kTexts) {
    if (text == t) return true;
  }
  for (const char* p : kPrefixes) {
    if (text.rfind(p, 0) == 0) return true;
  }
  return false;
}

// Makes input that is nearly right: mostly well-formed pieces, with some noise, wrong types and
// missing parts. Everything draws from one generator, so adding or moving a single draw changes
// all the input that follows it.
class Fuzz {
 public:
  explicit Fuzz(std::uint64_t seed) : m_random(seed) {}
  // The engine's output is set by the C++ standard, while that of the standard distributions is
  // not, so taking the remainder gives the same numbers with any library. n must not be zero.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(m_random() % n); }
  template <class T, std::size_t N>
  const T& pick(const T (&options)[N]) {
    return options[below(N)];
  }
  // max counts pieces, not bytes, as the last two pieces take several bytes in UTF-8. Adding them
  // whole keeps the text valid UTF-8, which dump() needs when the items are printed.
  std::string noise(std::size_t max) {
    static const char* kPieces[] = {"0", "1", "2", "9", "T", "Z", "P", "D", "W", "H", "M", "S", ":", ";", ",",
                                    "/", "=", "-", "+", ".", " ", "\x01", "\"", "\\", "\u00e9", "\u3000"};
    std::string out;
    for (std::size_t i = 0, n = below(max + 1); i < n; ++i) out += pick(kPieces);
    return out;
  }

  std::string line() {
    static const char* kHeads[] = {"RRULE", "EXRULE", "RDATE", "EXDATE", "RDATE;TZID=Europe/Berlin",
                                   "EXDATE;TZID=America/New_York", "RDATE;VALUE=DATE", "rdate", "RDATE;TZID=Bad/Zone",
                                   "EXDATE;TZID="};
    // Holds times in or near clock changes, a period with a bare P, one that ends before it
    // starts, one that runs past the year 9999, and the largest number of seconds the duration
    // reader accepts.
    static const char* kValues[] = {"20240331T023000", "20240331T023000Z", "20240101", "20241027T023000",
                                    "20240310T023000", "20240101T100000/PT1H", "20240101T100000/P", "99991231T235959/P9999W",
                                    "20240101T100000/20240101T090000", "20240101T100000/PT9223372036854775S", ""};
    std::string out = pick(kHeads);
    // One line in eight lacks the colon, which gives texts like "RDATE20240101".
    if (below(8) > 0) out += ":";
    for (std::size_t i = 0, n = 1 + below(3); i < n; ++i) {
      if (i > 0) out += ",";
      // A quarter of the values are noise; the rest come from the table.
      out += below(4) == 0 ? noise(20) : std::string(pick(kValues));
    }
    return out;
  }

  // Returns a date, a moment with or without a zone, a date of the wrong type, or something that
  // isn't an object at all.
  json time() {
    static const char* kDates[] = {"2024-01-01", "2024-02-30", "2024-1-5", "", "2024-01-01T10:00:00", "+2024-01-01"};
    static const char* kMoments[] = {"2024-03-31T02:30:00", "2024-01-01T10:00:00Z", "2024-01-01T10:00:00+05:30",
                                     "2024-01-01T10:00", "1999-12-31T23:59:59.999999Z", "10:00"};
    static const char* kZones[] = {"Europe/Berlin", "UTC", "Nope/Zone", "", "America/Santiago"};
    json t = json::object();
    switch (below(5)) {
      case 0: t["date"] = pick(kDates); break;
      case 1: t["dateTime"] = below(4) ? json(pick(kMoments)) : json(noise(25)); break;
      case 2: t["dateTime"] = pick(kMoments); t["timeZone"] = pick(kZones); break;
      case 3: t["date"] = 5; break;
      default: return below(2) ? json(nullptr) : json("x");
    }
    return t;
  }

  json item() {
    // So few ids make items in one list collide and refer to each other, which is needed to reach
    // duplicates, overrides of a present master and overrides of a missing one.
    static const char* kIds[] = {"a", "b", "c", "", "m"};
    static const char* kStatus[] = {"confirmed", "cancelled", "tentative", "", "odd"};
    if (below(30) == 0) return json::array();
    json e = json::object();
    if (below(10)) e["id"] = pick(kIds);
    if (below(3) == 0) e["recurringEventId"] = pick(kIds);
    if (below(3) == 0) e["status"] = pick(kStatus);
    if (below(6)) e["start"] = time();
    if (below(6)) e["end"] = time();
    if (below(3) == 0) e["originalStartTime"] = time();
    if (below(3) == 0) {
      e["recurrence"] = json::array();
      for (std::size_t i = 0, n = below(4); i < n; ++i) e["recurrence"].push_back(below(10) ? json(line()) : json(7));
    }
    // The two addresses are equal once trimmed and folded, so this exercises merging; one time in
    // four the first is blank and the list must be refused.
    if (below(5) == 0) e["attendees"] = json::array({{{"email", below(4) ? "A@x " : " "}}, {{"email", "a@X"}}});
    if (below(20) == 0) e["attendeesOmitted"] = true;
    if (below(4) == 0) e["summary"] = noise(6);
    if (below(8) == 0) e["eventType"] = below(2) ? "birthday" : "task";
    return e;
  }

 private:
  std::mt19937_64 m_random;
};

// A refusal is a fine result here; what fails the test is an unknown text, or records that pass
// the review and then can't be written. The sections share one generator, so changing the rounds
// of one changes the input of those after it.
TEST(ImportFuzz, ReadersFailOnlyWithTheirOwnTexts) {
  Fuzz fuzz(20261214);
  const NamedZone berlin{core::civil_time::find_zone("Europe/Berlin"), "Europe/Berlin"};

  for (int i = 0; i < 5000; ++i) {
    // Each round reads one line into a fresh event, so the refusal of a second RRULE can't come up
    // here. It can in the next section, where an item may carry up to three lines.
    ImportSourceEvent master;
    std::vector<RdatePeriod> periods;
    SeenRecurrenceDates seen;
    const std::string text = fuzz.line();
    auto read = read_recurrence_line(text, master, berlin, fuzz.below(3) == 0, periods, seen);
    if (!read) {
      EXPECT_TRUE(known(import_error_text(read.error()))) << text << " -> " << import_error_text(read.error());
    }
  }

  for (int i = 0; i < 5000; ++i) {
    std::vector<json> items;
    for (std::size_t n = 1 + fuzz.below(6); n > 0; --n) items.push_back(fuzz.item());
    // Taken before the items are moved into the reader, since they can't be printed afterwards.
    const std::string shown = json(items).dump();
    auto records = read_google_import_source(std::move(items), berlin);
    if (!records) {
      EXPECT_TRUE(known(import_error_text(records.error()))) << shown << " -> " << import_error_text(records.error());
      continue;
    }
    auto review = review_import_records(std::move(*records));
    if (!review) {
      EXPECT_TRUE(known(review.error().message)) << shown << " -> " << review.error().message;
      continue;
    }
    // What the review accepts, the writer can write.
    auto batches = write_canonical_batches(review->accepted);
    EXPECT_TRUE(batches) << shown << " -> " << (batches ? "" : batches.error().message);
  }

  ImportLedger ledger;
  ledger.owner = "u";
  // The second document contains quotes of its own, so the edits below also hit text where quoting
  // matters.
  ledger.batches = {{0, "r", {"{}", "\"x\""}}};
  ledger.job = core::horlane::CalendarImportJob{"i", "c", "open", 1, 2, "UTC", "google", "existing"};
  const std::string stored = write_ledger_json(ledger);
  for (int i = 0; i < 5000; ++i) {
    // Starts again from the good text, so damage from one round doesn't pile up in the next.
    std::string text = stored;
    for (std::size_t n = 1 + fuzz.below(4); n > 0; --n) {
      // At most 24 bytes can be gone before the last position is drawn, three edits of up to
      // eight, so the stored text must be longer than that for the size never to reach zero.
      const std::size_t at = fuzz.below(text.size());
      switch (fuzz.below(3)) {
        case 0: text.erase(at, 1 + fuzz.below(8)); break;
        case 1: text.insert(at, fuzz.noise(4)); break;
        // Puts one of nine characters that matter to JSON over a byte, so the text often still
        // parses but with another structure. The 9 must match the length of that string.
        default: text[at] = "{}[]\",:0n"[fuzz.below(9)];
      }
    }
    // Damage can also leave a readable ledger, and that is accepted without a look at its values.
    auto read = read_ledger_json(text);
    if (!read) {
      EXPECT_TRUE(known(read.error().message)) << text;
    }
  }

  for (int i = 0; i < 5000; ++i) {
    std::vector<std::string> row;
    // Besides good cells there are near misses: a status in the wrong case, an id in braces,
    // signed numbers, and 18446744073709551616, which is one more than an unsigned 64-bit integer
    // can hold.
    static const char* kCells[] = {"5f0c6f4e-3a1b-4c2d-9e8f-0a1b2c3d4e5f", "open", "complete", "Complete", "+7", "-0",
                                   "18446744073709551616", "", "{5f0c6f4e-3a1b-4c2d-9e8f-0a1b2c3d4e5f}", "12"};
    // Rows have six to nine cells, so the reader also meets widths it doesn't expect.
    for (std::size_t n = 6 + fuzz.below(4); n > 0; --n) row.push_back(fuzz.below(5) ? fuzz.pick(kCells) : fuzz.noise(12));
    auto read = core::horlane::parse_import_checkpoint_row(row);
    if (!read) {
      EXPECT_TRUE(known(read.error().message)) << read.error().message;
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
