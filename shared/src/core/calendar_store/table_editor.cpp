/*
 * Keeps the lookup tables of an event list (slots by id, slots and ids by day, digests by row and
 * by day) in step with changes to its rows. An edit first takes the old digests of the id
 * concerned out of its days, then changes the filings and marks those days dirty. `finish` picks
 * the winning row of each touched id, puts its digest back and re-hashes the dirty days, so the id
 * map and day digests are stale until it runs. `file_all` builds the same tables in bulk from
 * empty ones.
 */
#include "core/calendar_store/table_editor.h"

#include <algorithm>

#include "base/siphash.h"

namespace qim_app_shared::core::calendar_store {

using qim::SipHasher;
namespace {

template <class T>
void erase_one(std::vector<T>& values, const T& value) {
  auto it = std::find(values.begin(), values.end(), value);
  if (it != values.end()) values.erase(it);
}

template <class K, class T>
void erase_one_from(ShardedMap<K, std::vector<T>>& map, const K& key, const T& value) {
  // Looks before writing: `map[key]` would create a missing entry or take a shared part for
  // writing with nothing to remove. A list that becomes empty goes with its key.
  const std::vector<T>* found = map.find(key);
  if (!found || std::find(found->begin(), found->end(), value) == found->end()) return;
  std::vector<T>& values = map[key];
  erase_one(values, value);
  if (values.empty()) map.erase(key);
}

template <class F>
void for_each_filed_day(const StoredEvent& row, F&& f) {
  if (auto range = filed_day_range(row)) {
    for (DayNumber d = range->first;; ++d) {
      f(d);
      // The end is tested after the call, so a range ending at the largest day number stops
      // without overflowing. A row with no filed range gets no calls.
      if (d == range->second) break;
    }
  }
}

}  // namespace

// Such a row is still filed in `id_slots` and `day_slots`, so it can be found and removed; it
// stays out of `event_index`, `day_index` and the digests.
bool row_is_unindexed(const StoredEvent& row) {
  return row.event().id.empty() || row.event().status == "cancelled";
}

std::size_t TableEditor::add(StoredEvent row) {
  const std::size_t slot = m_events.push_back(std::move(row));
  file(slot, m_events.at(slot));
  return slot;
}

void TableEditor::replace(std::size_t slot, StoredEvent row) {
  // Unfiled while the list still holds the old row, because its id, status and days tell which
  // entries to take out. An empty slot is simply filled.
  if (const StoredEvent* old = m_events.slot(slot)) unfile(slot, *old);
  m_events.set(slot, std::move(row));
  file(slot, m_events.at(slot));
}

void TableEditor::remove(std::size_t slot) {
  const StoredEvent* old = m_events.slot(slot);
  if (!old) return;
  unfile(slot, *old);
  m_events.remove(slot);
}

std::vector<std::size_t> TableEditor::slots_of(const std::string& id) const {
  return calendar_store::slots_of(m_tables, id);
}

std::vector<std::size_t> slots_of(const DayTables& tables, const std::string& id) {
  const auto* slots = tables.id_slots.find(id);
  return slots ? *slots : std::vector<std::size_t>{};
}

std::vector<std::size_t> slots_on_days(const DayTables& tables, DayNumber first, DayNumber last) {
  std::vector<std::size_t> out;
  // The 64-bit counter can step past `last` without wrapping a narrower day type.
  for (std::int64_t d = first; d <= last; ++d) {
    if (const auto* slots = tables.day_slots.find(static_cast<DayNumber>(d))) {
      out.insert(out.end(), slots->begin(), slots->end());
    }
  }
  tables.long_slots.for_each([&](std::size_t slot, bool) { out.push_back(slot); });
  // A row spanning several days was gathered once for each, so the slots are sorted and repeats
  // dropped.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void TableEditor::touch_id(const std::string& id) {
  // Only the first touch since the last `finish` takes digests out; a second would remove entries
  // that are no longer there.
  if (!m_dirty_ids.insert(id).second) return;
  const std::size_t* latest = m_tables.event_index.find(id);
  if (!latest) return;
  // Each indexed row of the id put the latest row's digest on its days, not its own. This must
  // therefore run before `id_slots` or `row_digests` change for the id.
  const std::uint64_t digest = m_tables.row_digests.at(*latest);
  for (std::size_t slot : slots_of(id)) {
    const StoredEvent* row = m_events.slot(slot);
    if (!row || row_is_unindexed(*row)) continue;
    for_each_filed_day(*row, [&](DayNumber d) {
      std::vector<std::uint64_t>& digests = m_tables.day_row_digests[d];
      auto it = std::lower_bound(digests.begin(), digests.end(), digest);
      // Takes out one copy for each row and day, as two rows of one id on the same day filed it
      // twice.
      if (it != digests.end() && *it == digest) digests.erase(it);
      if (digests.empty()) m_tables.day_row_digests.erase(d);
      m_dirty_days.insert(d);
    });
  }
}

void TableEditor::add_id_digests(const std::string& id, std::uint64_t digest) {
  for (std::size_t slot : slots_of(id)) {
    const StoredEvent* row = m_events.slot(slot);
    if (!row || row_is_unindexed(*row)) continue;
    for_each_filed_day(*row, [&](DayNumber d) {
      std::vector<std::uint64_t>& digests = m_tables.day_row_digests[d];
      // Inserting at the upper bound keeps the list sorted, as the binary search in `touch_id` and
      // the counting in `redigest_days` require.
      digests.insert(std::upper_bound(digests.begin(), digests.end(), digest), digest);
      m_dirty_days.insert(d);
    });
  }
}

void TableEditor::file(std::size_t slot, const StoredEvent& row) {
  const std::string& id = row.event().id;
  const bool indexed = !row_is_unindexed(row);
  // The new slot is not in `id_slots` yet, so only the days of rows filed earlier give up their
  // digest.
  if (indexed) touch_id(id);
  m_tables.id_slots[id].push_back(slot);
  if (row_outgrows_filing(row)) m_tables.long_slots.set(slot, true);
  for_each_filed_day(row, [&](DayNumber d) {
    m_tables.day_slots[d].push_back(slot);
    if (indexed) {
      m_tables.day_index[d].push_back(id);
      m_dirty_days.insert(d);
    }
  });
  if (indexed) m_tables.row_digests.set(slot, event_row_digest(row));
}

void TableEditor::unfile(std::size_t slot, const StoredEvent& row) {
  const std::string& id = row.event().id;
  const bool indexed = !row_is_unindexed(row);
  // Needs this row's slot and digest, so it comes before both are erased below.
  if (indexed) touch_id(id);
  erase_one_from(m_tables.id_slots, id, slot);
  m_tables.long_slots.erase(slot);
  for_each_filed_day(row, [&](DayNumber d) {
    erase_one_from(m_tables.day_slots, d, slot);
    if (indexed) {
      erase_one_from(m_tables.day_index, d, id);
      m_dirty_days.insert(d);
    }
  });
  if (indexed) m_tables.row_digests.erase(slot);
}

namespace {

std::shared_ptr<DayTables> tables_for_write(StoreState& state) {
  // Tables no other state shares are edited where they are (they were made
  // writable and are only ever handed out as const); shared ones are copied,
  // which copies shard pointers only.
  if (state.tables.use_count() == 1) return std::const_pointer_cast<DayTables>(state.tables);
  return std::make_shared<DayTables>(*state.tables);
}

}  // namespace

StateRowEdit::StateRowEdit(StoreState& state)
    : m_state(state), m_tables(tables_for_write(state)), m_editor(state.events_for_write(), *m_tables) {}

void StateRowEdit::commit() {
  m_editor.finish();
  m_state.tables = std::move(m_tables);
}

void pack_if_sparse(StoreState& state) {
  const EventList& list = state.event_rows();
  // With 1,000 rows it takes 4,097 empty slots to trigger a rebuild; with 10,000 rows it takes
  // 10,001.
  if (list.slot_count() - list.size() > std::max<std::size_t>(list.size(), 4096)) rebuild_day_index(state);
}

bool remove_calendar_rows(StoreState& state, const std::string& calendar_id) {
  std::vector<std::size_t> slots;
  for (auto it = state.event_rows().begin(); it != state.event_rows().end(); ++it) {
    if (it->event().calendar_id == calendar_id) slots.push_back(it.position());
  }
  // Returns before an edit begins, so a calendar without rows does not cause the list or tables to
  // be taken for writing.
  if (slots.empty()) return false;
  StateRowEdit edit(state);
  for (std::size_t slot : slots) edit.rows().remove(slot);
  edit.commit();
  return true;
}

void TableEditor::file_all() {
  // Straight in, without the per-id upkeep: the tables start empty.
  for (auto it = m_events.begin(); it != m_events.end(); ++it) {
    const std::size_t slot = it.position();
    const StoredEvent& row = *it;
    const std::string& id = row.event().id;
    const bool indexed = !row_is_unindexed(row);
    m_tables.id_slots[id].push_back(slot);
    if (row_outgrows_filing(row)) m_tables.long_slots.set(slot, true);
    if (indexed) {
      m_tables.row_digests.set(slot, event_row_digest(row));
      m_tables.event_index.set(id, slot);  // ascending slots: the later row wins
    }
    for_each_filed_day(row, [&](DayNumber d) {
      m_tables.day_slots[d].push_back(slot);
      if (indexed) {
        m_tables.day_index[d].push_back(id);
        m_dirty_days.insert(d);
      }
    });
  }
  // A second walk, because the winning row of an id is known only once the whole list has been
  // seen: with slots 3 and 7 sharing an id, the days of both get the digest of slot 7.
  for (auto it = m_events.begin(); it != m_events.end(); ++it) {
    if (row_is_unindexed(*it)) continue;
    const std::uint64_t digest = m_tables.row_digests.at(m_tables.event_index.at(it->event().id));
    for_each_filed_day(*it, [&](DayNumber d) { m_tables.day_row_digests[d].push_back(digest); });
  }
  for (DayNumber day : m_dirty_days) {
    auto& digests = m_tables.day_row_digests[day];
    // Digests were appended in row order, and the hashing below and later edits need them sorted.
    std::sort(digests.begin(), digests.end());
  }
  redigest_days();
  m_dirty_days.clear();
}

void TableEditor::redigest_days() {
  SipHasher h;
  for (DayNumber day : m_dirty_days) {
    const auto* filed = m_tables.day_row_digests.find(day);
    if (!filed) {
      // The last indexed row has left this day, so it loses its digest and drops out of the
      // running list below.
      m_tables.day_digests.erase(day);
      continue;
    }
    // Sorted already; repeats (one row filed twice, two rows of one id)
    // count once.
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < filed->size(); ++i) distinct += i == 0 || (*filed)[i] != (*filed)[i - 1];
    h = SipHasher();
    // Digests 5, 5, 9 are hashed as the count 2, then 5 and 9.
    h.write_u64_le(distinct);
    for (std::size_t i = 0; i < filed->size(); ++i) {
      if (i == 0 || (*filed)[i] != (*filed)[i - 1]) h.write_u64_le((*filed)[i]);
    }
    m_tables.day_digests.set(day, h.finish());
  }

  if (!m_dirty_days.empty()) {
    // The running digests of every day from the first one touched change;
    // the list is as long as the days that hold events, not the rows. The
    // entries before that day stay, and the hasher goes on from the state
    // kept after the last of them.
    auto& list = m_tables.day_digest_list;
    auto& states = m_tables.day_digest_states;
    const DayNumber first_touched = *m_dirty_days.begin();
    // With days 10, 12 and 15 listed and 12 the first touched, one entry is kept and hashing
    // resumes from the state stored after day 10.
    const std::size_t kept = static_cast<std::size_t>(
        std::lower_bound(list.begin(), list.end(), first_touched,
                         [](const auto& entry, DayNumber day) { return entry.first < day; }) -
        list.begin());
    SipHasher running = kept ? states[kept - 1] : SipHasher();
    std::vector<DayNumber> days;
    days.reserve(list.size() - kept + m_dirty_days.size());
    for (std::size_t i = kept; i < list.size(); ++i) days.push_back(list[i].first);
    const std::size_t old_count = days.size();
    days.insert(days.end(), m_dirty_days.begin(), m_dirty_days.end());
    // Both halves are already in order, the old days from the list and the dirty ones from a set,
    // so a merge is enough.
    std::inplace_merge(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(old_count), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    list.resize(kept);
    states.resize(kept);
    for (DayNumber day : days) {
      const std::uint64_t* digest = m_tables.day_digests.find(day);
      if (!digest) continue;
      running.write_u32_le(static_cast<std::uint32_t>(day));
      running.write_u64_le(*digest);
      list.emplace_back(day, running.finish());
      // Stored in step with `list`, so `states[i]` is the hasher just after entry i and a later
      // edit can resume there.
      states.push_back(running);
    }
  }
}

void TableEditor::finish() {
  // The id map first: a day's digest counts, for each id filed there, the
  // row the map gives for it.
  for (const std::string& id : m_dirty_ids) {
    std::optional<std::size_t> latest;
    for (std::size_t slot : slots_of(id)) {
      const StoredEvent* row = m_events.slot(slot);
      if (!row || row_is_unindexed(*row)) continue;
      // The highest slot wins, the same rule as in `file_all`. If slots 3 and 7 share an id and 7
      // is removed, the id falls back to 3.
      if (!latest || slot > *latest) latest = slot;
    }
    if (latest) {
      const std::size_t* old = m_tables.event_index.find(id);
      // Skips the write when the winner is unchanged, so a shared part of the map is not copied
      // for nothing.
      if (!old || *old != *latest) m_tables.event_index.set(id, *latest);
      // Done even when the winner stays the same, because `touch_id` took the digests out and the
      // row in that slot may have changed.
      add_id_digests(id, m_tables.row_digests.at(*latest));
    } else {
      m_tables.event_index.erase(id);
    }
  }

  redigest_days();
  m_dirty_days.clear();
  m_dirty_ids.clear();
}

}  // namespace qim_app_shared::core::calendar_store
