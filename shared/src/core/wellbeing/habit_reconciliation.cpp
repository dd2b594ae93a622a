/*
 * Merges server replies into the cached wellbeing model and keeps its parts in step when habits
 * appear, change or go. A reply is checked in full first, then deletions are noted, records and
 * cells are merged, and whatever belongs to a deleted habit is swept out. A finished catalogue
 * listing goes further and drops habits it does not name. Invalidation hints fetch nothing
 * themselves: they mark coverage and sections as stale in the controller state. The functions
 * share the model's coverage, so a habit that is dropped also loses its coverage.
 */
#include "core/wellbeing/habit_reconciliation.h"

#include <algorithm>

#include "core/wellbeing/habit.h"
#include "core/wellbeing/policy.h"
#include "core/wellbeing/wellbeing_settings.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// Decodes a record only to see whether it can be used. A deleted record passes without decoding,
// and so does a kind not named here.
bool record_reads(const Record& r) {
  if (r.deleted) return true;
  if (r.kind == "habit") {
    auto h = decode_habit(r);
    return h && h->uuid == r.uuid;
  }
  if (r.kind == "policy") {
    auto p = decode_habit_policy(r);
    // The decoded habit must equal the record's parent, because the policy index is keyed by
    // parent_uuid and would otherwise file the policy under the wrong habit.
    return p && p->uuid == r.uuid && p->habit_uuid == r.parent_uuid;
  }
  if (r.kind == "settings") return decode_wellbeing_settings(r).has_value();
  return true;
}

// Continues from the iterator that erase returns, since the erased one is no longer valid.
template <class Map, class Drop>
void erase_where(Map& map, Drop drop) {
  for (auto it = map.begin(); it != map.end();) {
    it = drop(*it) ? map.erase(it) : std::next(it);
  }
}

bool names_any(const std::vector<std::string>& sections, std::initializer_list<const char*> wanted) {
  return std::any_of(sections.begin(), sections.end(), [&](const std::string& s) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const char* w) { return s == w; });
  });
}

}  // namespace

bool reconcile_habits(WellbeingCache& model, const WellbeingResponse& response) {
  if (response.generation.empty()) return false;
  // A model without a generation takes that of its first accepted reply; from then on only replies
  // of that generation are merged.
  if (!model.generation.empty() && model.generation != response.generation) return false;
  // Every record is checked before the first assignment below, so one unreadable record rejects
  // the reply without leaving it half merged.
  for (const auto& r : response.records) {
    if (!record_reads(r)) return false;
  }

  model.generation = response.generation;
  model.server_now_ms = response.server_now_ms;
  if (!response.receipt.empty()) model.receipt = response.receipt;
  // The sync cursor is taken only while the model has none; a later reply does not move it here.
  if (model.sync_cursor.empty() && !response.sync_cursor.empty()) model.sync_cursor = response.sync_cursor;
  if (auto habits = response.meta.sections.find("habits"); habits != response.meta.sections.end()) {
    model.catalogue_complete = habits->second.complete;
    model.catalogue_cursor = habits->second.next_cursor;
  }
  if (response.meta.from_date) model.from_date = *response.meta.from_date;
  if (response.meta.to_date) model.to_date = *response.meta.to_date;

  // A set beside the order vector makes the duplicate test cheap and also catches a habit that
  // comes twice in one reply.
  std::set<std::string> ordered(model.order.begin(), model.order.end());
  // Deletions are collected in a pass of their own, before any record is merged. If a reply holds
  // habit A live and then a habit_deletion for A, A is already known as deleted when its live
  // record is reached and never enters the order. Coverage is invalidated only the first time a
  // uuid is seen.
  for (const auto& r : response.records) {
    if ((r.kind == "habit" && r.deleted) || r.kind == "habit_deletion") {
      if (model.deleted_habits.insert(r.uuid).second) {
        invalidate_habit_coverage(model.coverage, r.uuid, std::nullopt);
      }
    }
  }
  const auto& gone = model.deleted_habits;
  if (!response.records.empty()) {
    auto& records = model.records.edit();
    for (const auto& r : response.records) {
      // A habit already in the order keeps its place and only has its record replaced below; a new
      // one goes to the end.
      if (r.kind == "habit" && !r.deleted && !gone.contains(r.uuid) && ordered.insert(r.uuid).second) {
        model.order.push_back(r.uuid);
      } else if (r.kind == "settings") {
        model.settings_uuid = r.uuid;
      } else if (r.kind == "policy") {
        model.policy_ids[r.parent_uuid].insert(r.uuid);
      }
      // Records of deleted habits are stored here too; the sweep below takes them out again.
      records.insert_or_assign(RecordKey{r.kind, r.uuid}, r);
    }
  }
  std::erase_if(model.order, [&](const std::string& u) { return gone.contains(u); });
  if (!gone.empty()) {
    // Looks through the records read-only first, so that edit() is called only when something will
    // be erased.
    const bool affected = std::any_of(model.records->begin(), model.records->end(), [&](const auto& e) {
      const Record& r = e.second;
      return r.kind != "habit_deletion" && ((r.kind == "habit" && gone.contains(r.uuid)) || gone.contains(r.parent_uuid));
    });
    if (affected) {
      erase_where(model.records.edit(), [&](const auto& e) {
        const Record& r = e.second;
        // Deletion records are kept even when their parent is a deleted habit.
        if (r.kind == "habit_deletion") return false;
        return (r.kind == "habit" && gone.contains(r.uuid)) || gone.contains(r.parent_uuid);
      });
    }
  }
  // Merges cells into a map keyed by habit and day, or by habit and period start. A cell dated the
  // 10th in a period starting on the 8th is filed under the 10th in cells and under the 8th in
  // periods. Cells of deleted habits are skipped, and those cached earlier are erased even when
  // the reply brings no cells.
  auto merge_cells = [&](SharedMap<CellMap>& map, const std::vector<Cell>& cells, bool by_period) {
    if (!cells.empty()) {
      auto& m = map.edit();
      for (const auto& c : cells) {
        if (gone.contains(c.habit_uuid)) continue;
        m.insert_or_assign(CellKey{c.habit_uuid, by_period ? c.period_start : c.date}, c);
      }
    }
    if (!gone.empty() && std::any_of(map->begin(), map->end(), [&](const auto& e) { return gone.contains(e.first.first); })) {
      erase_where(map.edit(), [&](const auto& e) { return gone.contains(e.first.first); });
    }
  };
  merge_cells(model.cells, response.cells, false);
  merge_cells(model.periods, response.periods, true);
  erase_where(model.policy_ids, [&](const auto& e) { return gone.contains(e.first); });
  return true;
}

void apply_complete_habit_list(WellbeingCache& model, std::vector<std::string> uuids) {
  const std::set<std::string> listed(uuids.begin(), uuids.end());
  // Has to run before the order is replaced, because the old order tells which habits are being
  // dropped. The set above was likewise copied before uuids is moved from.
  for (const auto& u : model.order) {
    if (!listed.contains(u)) invalidate_habit_coverage(model.coverage, u, std::nullopt);
  }
  model.order = std::move(uuids);
  static const std::set<std::string> kHabitKinds = {"habit", "policy", "entry", "timer", "override"};
  erase_where(model.records.edit(), [&](const auto& e) {
    const Record& r = e.second;
    // A habit is kept by its own uuid, its dependent records by their parent's. Kinds outside the
    // set, such as settings and habit_deletion, stay whatever was listed. An empty list therefore
    // removes all records of the five kinds.
    return kHabitKinds.contains(r.kind) && !listed.contains(r.uuid) && !listed.contains(r.parent_uuid);
  });
  erase_where(model.cells.edit(), [&](const auto& e) { return !listed.contains(e.first.first); });
  erase_where(model.periods.edit(), [&](const auto& e) { return !listed.contains(e.first.first); });
  erase_where(model.policy_ids, [&](const auto& e) { return !listed.contains(e.first); });
}

std::optional<SectionMeta> take_habits_section(std::map<std::string, SectionMeta>& sections) {
  // Extracting the node takes the entry out of the map, so a second call gives nothing.
  auto node = sections.extract("habits");
  if (!node) return std::nullopt;
  return std::move(node.mapped());
}

void apply_invalidations(WellbeingControllerState& state, const std::vector<Invalidation>& invalidations) {
  // Ranges are widened in a copy, since the caller's hints are const.
  auto widened = invalidations;
  const auto& cells = state.model.cells.get();
  for (auto& inv : widened) {
    for (auto& range : inv.ranges) {
      // An empty or reversed range is not widened.
      if (range.from_date >= range.to_date) continue;
      // The bounds are copied because the loop changes the range itself; the scan stays on the
      // days first named. Cells are sorted by habit, then date, so it starts at the first cell on
      // or after from and stops before to.
      const std::string from = range.from_date;
      const std::string to = range.to_date;
      for (auto it = cells.lower_bound({range.habit_uuid, from});
           it != cells.end() && it->first.first == range.habit_uuid && it->first.second < to; ++it) {
        const Cell& c = it->second;
        // A changed day also affects the rest of its period. For a range from the 10th to the
        // 12th, a cell on the 11th whose period runs from the 8th to the 15th widens the range to
        // the 8th through the 15th. An empty start sorts before any date and is excluded
        // explicitly; an empty end can never be the greater.
        if (!c.period_start.empty() && c.period_start < range.from_date) range.from_date = c.period_start;
        if (c.period_end > range.to_date) range.to_date = c.period_end;
      }
    }
  }
  for (const auto& inv : widened) {
    if (names_any(inv.sections, {"settings", "habits"})) state.model.coverage.catalogue_dirty = true;
    if (!names_any(inv.sections, {"habits", "timers", "windows", "settings", "statistics"})) continue;
    // Habits may be named directly or only through a range, and the set joins both. With A and B
    // named but ranges given for A alone, A is invalidated for those ranges and B without a range.
    std::set<std::string> habits(inv.habit_uuids.begin(), inv.habit_uuids.end());
    for (const auto& r : inv.ranges) habits.insert(r.habit_uuid);
    for (const auto& habit : habits) {
      bool ranged = false;
      for (const auto& r : inv.ranges) {
        if (r.habit_uuid != habit) continue;
        ranged = true;
        invalidate_habit_coverage(state.model.coverage, habit, DateRange{r.from_date, r.to_date});
      }
      if (!ranged) invalidate_habit_coverage(state.model.coverage, habit, std::nullopt);
    }
  }
  for (const auto& inv : widened) {
    if (names_any(inv.sections, {"reflections"})) state.journal.dirty = true;
    if (names_any(inv.sections, {"affirmations"})) state.affirmations.affirmations_dirty = true;
    if (names_any(inv.sections, {"settings"})) state.needs_bootstrap = true;
  }
  // Both flags are set even when the list of hints is empty.
  state.windows_planned = false;
  state.model_dirty = true;
}

}  // namespace qim_app_shared::core::wellbeing
