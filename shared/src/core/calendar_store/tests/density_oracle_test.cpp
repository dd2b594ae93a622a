// After any sequence of store edits, every density cell that is not marked
// stale must equal a full recount from the store's rows.

#include <algorithm>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "core/calendar_store/density_state.h"
#include "core/calendar_store/density_upkeep.h"
#include "core/calendar_store/mutation_token.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;

// Paris moves its clocks on 31 March 2024, inside the 60 days from 1 March, so the counts also
// cross a 23-hour day.
constexpr const char* kZone = "Europe/Paris";
const calendar_time::Date kOracleStart = ymd(2024, 3, 1);
constexpr int kDays = 60;
// The random picks below use the fixed range 0 to 2 for this list, so they must change along with
// its size.
const std::vector<CalendarRow> kCalendars{calendar("c1", "owner"), calendar("c2", "reader"),
                                          calendar("c3", "writer")};

// Source of random rows and choices. Each draw advances one generator, so adding or reordering a
// draw changes everything that follows for a given seed.
class RandomEdits {
 public:
  explicit RandomEdits(unsigned seed) : m_rng(seed) {}

  // Both bounds are inclusive. The standard does not fix how the distribution maps the generator's
  // output, so a seed repeats a run only with the same library.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

  EventRow row(const std::string& id) {
    const std::string calendar_id = kCalendars[static_cast<std::size_t>(pick(0, 2))][0];
    // Starts up to three days before the entry and up to two days past its last day, so rows also
    // cross or miss its edges.
    const int first = pick(-3, kDays + 2);
    EventRow r;
    if (pick(0, 3) == 0) {
      const calendar_time::Date d = *calendar_time::add_days(kOracleStart, first);
      // An offset of 0 gives an end date equal to the start, one of the edge cases the day index
      // treats specially.
      r = day_event(id, calendar_id, calendar_time::format_ymd(d), calendar_time::format_ymd(*calendar_time::add_days(d, pick(0, 3))));
    } else {
      // Hours are added as elapsed time from local midnight on 1 March. After the clock change the
      // wall time is one hour later than the drawn hour, which does no harm, as any instant will
      // do.
      const std::int64_t start = local_ms(kZone, 2024, 3, 1, 0, 0) +
                                 (static_cast<std::int64_t>(first) * 24 + pick(0, 23)) * 3600'000;
      r = timed_event(id, calendar_id, start, start + pick(0, 60) * 3600'000);
    }
    // Rarer traits that change the counting rules: one row in six is private, one in ten cancelled
    // and one in twenty repeats.
    if (pick(0, 5) == 0) r.columns[event_column::visibility] = "private";
    if (pick(0, 9) == 0) r.columns[event_column::status] = "cancelled";
    if (pick(0, 19) == 0) r.columns[event_column::repeat_rule] = "FREQ=WEEKLY";
    return r;
  }

  // Just 41 ids, so many puts replace an existing row and often move it to another day or
  // calendar.
  std::string id() { return "e" + std::to_string(pick(0, 40)); }

 private:
  std::mt19937 m_rng;
};

// Writes the entries straight into the locked state, counted from the rows already there, so it
// has to run after calendars and events are in place. The end date is exclusive: kDays cells, one
// for each day from the start.
void seed_density(CalendarHandle& store) {
  auto locked = store.lock();
  StoreState& s = locked.state();
  for (const CalendarRow& c : kCalendars) {
    DensityEntry e{c[0], kZone, "d1:x", c[calendar_column::role], {}, kOracleStart, *calendar_time::add_days(kOracleStart, kDays), {}};
    for (int i = 0; i < kDays; ++i) e.days.push_back(day_density(s, c[0], *calendar_time::add_days(kOracleStart, i), e.role));
    s.density_entries[c[0]] = e;
  }
}

// The order of ids within a day depends on the history of edits, so the ids are sorted before
// comparing. Repeated ids are kept and would show as a difference.
std::map<DayNumber, std::vector<std::string>> sorted_day_index(const DayTables& tables) {
  std::map<DayNumber, std::vector<std::string>> out;
  tables.day_index.for_each([&](DayNumber day, const std::vector<std::string>& ids) {
    auto& sorted = out[day] = ids;
    std::sort(sorted.begin(), sorted.end());
  });
  return out;
}

/// The tables kept in step with the edits equal tables built from scratch.
void expect_tables_match_a_rebuild(const StoreState& s, int step) {
  const auto rebuilt = build_day_tables(s.event_rows());
  const DayTables& kept = *s.tables;
  ASSERT_EQ(kept.event_index.size(), rebuilt->event_index.size()) << "step " << step;
  // Slots may differ between the two tables, so the rows they point to are compared. Equal sizes
  // plus each kept id being found means both hold the same ids.
  kept.event_index.for_each([&](const std::string& id, std::size_t slot) {
    const std::size_t* other = rebuilt->event_index.find(id);
    // This returns from the lambda, not from the function around it; the failure is picked up by
    // the HasFatalFailure check in the caller.
    ASSERT_TRUE(other) << "step " << step << " id " << id;
    EXPECT_EQ(s.event_rows().at(slot), s.event_rows().at(*other)) << "step " << step << " id " << id;
  });
  ASSERT_EQ(sorted_day_index(kept), sorted_day_index(*rebuilt)) << "step " << step;
  ASSERT_TRUE(kept.day_digests == rebuilt->day_digests) << "step " << step;
  ASSERT_EQ(kept.day_digest_list, rebuilt->day_digest_list) << "step " << step;
}

void expect_consistent(CalendarHandle& store, int step) {
  auto locked = store.lock();
  const StoreState& s = locked.state();
  expect_tables_match_a_rebuild(s, step);
  // A fatal failure inside a helper ends just that helper, so it has to be checked here before
  // going on.
  if (::testing::Test::HasFatalFailure()) return;
  for (const auto& [id, entry] : s.density_entries) {
    for (int i = 0; i < kDays; ++i) {
      const auto& cell = entry.days[static_cast<std::size_t>(i)];
      // A stale cell is allowed to be wrong; it is waiting for a new count.
      if (cell.stale) continue;
      const auto recount = day_density(s, id, *calendar_time::add_days(kOracleStart, i), entry.role);
      ASSERT_EQ(cell.events, recount.events) << "step " << step << " calendar " << id << " day " << i;
      ASSERT_EQ(cell.has_all_day, recount.has_all_day) << "step " << step << " calendar " << id << " day " << i;
      // An unset all-day count means unknown, in which case the flag above is all that can be
      // compared.
      if (cell.all_day_events) {
        ASSERT_EQ(cell.all_day_events, recount.all_day_events) << "step " << step << " day " << i;
      }
    }
  }
}

TEST(DensityOracle, RandomEditsKeepEveryFreshCellExact) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    RandomEdits gen(seed);
    auto store = CalendarHandle::create();
    store.set_time_zone(kZone);
    store.set_calendar_rows(kCalendars);
    for (int i = 0; i < 30; ++i) store.put_event_row(gen.row(gen.id()), RowKind::Staged);
    seed_density(store);
    // Step -1 marks a failure in the seeded state, before any random edit.
    expect_consistent(store, -1);

    for (int step = 0; step < 150; ++step) {
      switch (gen.pick(0, 4)) {
        case 0:
          store.put_event_row(gen.row(gen.id()), RowKind::Staged);
          break;
        case 1: {
          // The token stays in scope until the case block ends, so the confirmed put happens while
          // the mutation is open.
          auto token = store.begin_mutation();
          store.put_event_row(gen.row(gen.id()), RowKind::Confirmed);
          break;
        }
        case 2: {
          // The window can begin before the entry or on its exclusive end, and spans 1 to 20 days,
          // so partial overlap and no overlap both occur. The rows sent with it are not confined
          // to its days.
          const calendar_time::Date first = *calendar_time::add_days(kOracleStart, gen.pick(-5, kDays));
          const calendar_time::Date end = *calendar_time::add_days(first, gen.pick(1, 20));
          std::vector<std::string> ids{kCalendars[static_cast<std::size_t>(gen.pick(0, 2))][0]};
          std::vector<EventRow> rows;
          for (int n = gen.pick(0, 4); n > 0; --n) {
            EventRow r = gen.row("w" + std::to_string(step) + "-" + std::to_string(n));
            r.columns[event_column::calendar_id] = ids[0];
            rows.push_back(std::move(r));
          }
          if (gen.pick(0, 2) == 0) {
            // An id that may belong to another calendar's row: the row moves.
            EventRow r = gen.row(gen.id());
            r.columns[event_column::calendar_id] = ids[0];
            rows.push_back(std::move(r));
          }
          ASSERT_TRUE(store.apply_event_window(store.mutation_epoch(), first, end, ids, std::move(rows)));
          break;
        }
        case 3:
          // The two draws, 0 to 30 and 31 to 60, keep the first day before the second.
          store.record_loaded_window(kCalendars[static_cast<std::size_t>(gen.pick(0, 2))][0], "tok",
                                     UtcTime{}, *calendar_time::add_days(kOracleStart, gen.pick(0, 30)),
                                     *calendar_time::add_days(kOracleStart, gen.pick(31, kDays)));
          break;
        case 4: {
          std::vector<EventRow> rows;
          // The "p" id is the same throughout a step, so one batch can carry several rows with one
          // id.
          for (int n = gen.pick(1, 6); n > 0; --n) rows.push_back(gen.row(gen.pick(0, 1) ? gen.id() : "p" + std::to_string(step)));
          ASSERT_TRUE(store.apply_projected_rows(store.mutation_epoch(), std::move(rows)));
          break;
        }
      }
      expect_consistent(store, step);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
