/*
 * Runs a stored split record against Google, moving flags and counters forward in the caller's
 * `Operation` and saving it after each change. `run()` first refuses records that are closed or
 * belong elsewhere, then calls the steps in a fixed order; a step skips what the record shows as
 * done, so a rerun falls through to the first unfinished one. When a write may have reached Google
 * without being stored, the steps look for the operation's marker on the event, or for its absence
 * after a removal, before sending it again. The successor and its edits come before the master is
 * shortened, so a failure in between leaves the original series unshortened.
 */
#include "external_calendars/google_series/split_execution.h"

#include "external_calendars/google_series/series_markers.h"
#include "external_calendars/google_series/series_owner.h"
#include "external_calendars/google_series/series_reader.h"
#include "external_calendars/google_series/successor_occurrence.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

// Leaves the enclosing method with the error of a failed `expr`. Rebuilding it as `SeriesError`
// lets the macro serve methods whose result holds a different value type than `expr` does.
#define SERIES_TRY(expr)                                          \
  do {                                                            \
    auto _r = (expr);                                             \
    if (!_r) return tl::unexpected(SeriesError(_r.error()));      \
  } while (0)

// One run over one record; each step stores the record when it advanced.
class SplitRun {
 public:
  SplitRun(const GoogleSeriesTransport& transport, const std::string& owner, Operation& op)
      : t(transport), owner(owner), op(op) {}

  SeriesResult<std::optional<json>> run() {
    // Compared before the first `store()`, so a run for the wrong calendar or account ends without
    // saving or sending anything.
    if (t.access.account != op.account || t.calendar_id != op.calendar_id)
      return error_from_string("Pending Google change belongs to another calendar/account");
    SERIES_TRY(check_change_owner(owner, op.owner));
    if (op.abandoned)
      return error_from_string("This pending change was closed. Reopen the current Google event before editing.");
    // A counter equal to its list's size means that list is finished. With 3 moves,
    // `next_exception` may be 0 to 3, and 4 is refused. The loops below index the lists by these
    // counters.
    if (op.next_exception > op.moves.size() || op.next_retirement > op.retire.size())
      return error_from_string("Invalid Google split checkpoint");
    // A finished record answers from storage without a request; for a deletion the result is
    // empty.
    if (op.complete) return op.successor;
    // Saves the plan before the first write to Google, so a run that stops right after a write
    // still finds its record.
    SERIES_TRY(store());
    SERIES_TRY(check_original());
    if (op.successor_body) {
      SERIES_TRY(create_successor());
      SERIES_TRY(migrate_edits());
    }
    SERIES_TRY(shorten_master());
    SERIES_TRY(retire_old_edits());
    // Set last. If this save fails, a rerun from storage finds the earlier steps done and just
    // sets the flag again.
    op.complete = true;
    SERIES_TRY(store());
    return op.successor;
  }

 private:
  SeriesResult<void> store() {
    if (auto saved = save_series_checkpoint(owner, op); !saved) return series_error(saved.error());
    return {};
  }

  SeriesResult<json> fetch_master() {
    auto master = get_event(t, op.master_id);
    if (!master) return tl::unexpected(master.error());
    if (!*master) return error_from_string("The Google series was deleted");
    return std::move(**master);
  }

  SeriesResult<void> check_original() {
    // Our own trim gives the master a new etag, so the comparison with `master_etag` below would
    // reject the operation's own work.
    if (op.trimmed) return {};
    auto master = fetch_master();
    if (!master) return tl::unexpected(master.error());
    auto id = required_string_member(*master, "id");
    if (!id) return series_error(id.error());
    if (*id != op.master_id || is_cancelled(*master)) return error_from_string("The Google series is unavailable");
    if (split_operation_marker(*master) == op.operation_id) {
      // The shortening reached Google before it was stored.
      const bool consistent = op.next_exception == op.moves.size() && (!op.successor_body || op.successor);
      // The trim is sent after the successor and all moves are stored. A marked master with only 2
      // of 3 moves done contradicts that order, and continuing would build on an unknown state.
      if (!consistent) return error_from_string("Series trim checkpoint is inconsistent");
      op.trimmed = true;
      return store();
    }
    auto etag = required_string_member(*master, "etag");
    if (!etag) return series_error(etag.error());
    if (*etag != op.master_etag)
      return series_changed_error("This Google series changed since the editor was opened. Reopen it before saving.");
    // The etag just compared belongs to the master alone; this rereads the series so that changed
    // occurrences are noticed too.
    return verify_series_unchanged(t, op);
  }

  // The successor's id is fixed in the planned body, so asking for that id first finds an event
  // created by a run that stopped before storing it, and no second series is made.
  SeriesResult<void> create_successor() {
    if (op.successor) return {};
    auto successor_id = required_string_member(*op.successor_body, "id");
    if (!successor_id) return series_error(successor_id.error());
    auto found = get_event(t, *successor_id);
    if (!found) return tl::unexpected(found.error());
    json event;
    if (*found) {
      event = std::move(**found);
    } else {
      // The owner check is repeated directly before each write instead of relying on the one at
      // the start of `run()`.
      SERIES_TRY(check_change_owner(owner, op.owner));
      auto created = create_event(t, *op.successor_body);
      if (!created) return tl::unexpected(created.error());
      event = std::move(*created);
    }
    // Applies to found and newly created events alike. The id alone is not enough: an event
    // without this operation's marker was not made by it and must not be adopted.
    if (!string_member_is(event, "id", *successor_id) || split_operation_marker(event) != op.operation_id)
      return error_from_string("Google successor identity is already used by another event");
    if (is_cancelled(event)) return error_from_string("The new Google series was deleted; it will not be recreated");
    op.successor = std::move(event);
    return store();
  }

  // Handles one move per pass in two stored stages: first the target occurrence with its etag and
  // patch, then the counter once the patch is confirmed. A rerun resumes at the stage that was not
  // stored.
  SeriesResult<void> migrate_edits() {
    while (op.next_exception < op.moves.size()) {
      if (!op.successor) return error_from_string("Missing successor checkpoint");
      auto successor_id = required_string_member(*op.successor, "id");
      if (!successor_id) return series_error(successor_id.error());
      const std::uint64_t i = op.next_exception;
      // Unique per move: operation id "op7" and index 2 give "op7:2". It tells this move's patch
      // from those of its siblings.
      const std::string marker = op.operation_id + ":" + std::to_string(i);
      ExceptionMove& move = op.moves[i];
      if (!move.target) {
        // Timed starts carry `dateTime`, all-day ones `date`; the text found becomes the search
        // value for the lookup.
        json wanted = member_or_null(move.original_start, "dateTime");
        if (!wanted.is_string()) wanted = member_or_null(move.original_start, "date");
        if (!wanted.is_string()) return error_from_string("Google occurrence original start is missing");
        auto candidate = find_successor_occurrence(t, *successor_id, wanted.get<std::string>(), move.original_start);
        if (!candidate) return tl::unexpected(candidate.error());
        if (!string_member_is(*candidate, "recurringEventId", *successor_id) || is_cancelled(*candidate))
          return error_from_string("The successor occurrence changed or was deleted before migration");
        json patch = move.body;
        merge_extended_properties(patch, *candidate);
        // Set after the merge, so a marker value the candidate already carries cannot replace this
        // one.
        set_private_property(patch, kSplitExceptionProperty, marker);
        auto id = required_string_member(*candidate, "id");
        if (!id) return series_error(id.error());
        auto etag = required_string_member(*candidate, "etag");
        if (!etag) return series_error(etag.error());
        // Stored before the patch goes out, so a rerun sends the same patch against the same etag
        // and does not adopt a newer state of the occurrence as its base.
        move.target = ExceptionTarget{std::move(*id), std::move(*etag), std::move(patch)};
        SERIES_TRY(store());
      }
      const ExceptionTarget& target = *move.target;
      auto current = get_event(t, target.id);
      if (!current) return tl::unexpected(current.error());
      if (!*current) return error_from_string("The successor occurrence was deleted");
      if (!string_member_is(**current, "id", target.id) ||
          !string_member_is(**current, "recurringEventId", *successor_id))
        return error_from_string("Google returned an unrelated occurrence");
      // A matching marker means the patch arrived earlier and only the counter is behind, so the
      // write is skipped.
      if (split_exception_marker(**current) != marker) {
        const json etag = member_or_null(**current, "etag");
        if (is_cancelled(**current) || etag != json(target.etag)) {
          if (!is_cancelled(**current)) {
            // An etag that is missing or not text is reported as a malformed answer, not as
            // someone's edit.
            if (auto e = required_string_member(**current, "etag"); !e) return series_error(e.error());
          }
          return series_changed_error(
              "A successor occurrence changed during the split. Its newer edit has been preserved.");
        }
        SERIES_TRY(check_change_owner(owner, op.owner));
        auto patched = patch_event(t, target.id, target.etag, target.patch);
        if (!patched) return tl::unexpected(patched.error());
        // The counter moves on only after the reply shows the marker; otherwise a rerun examines
        // this move again.
        if (split_exception_marker(*patched) != marker)
          return error_from_string("Google did not confirm the occurrence migration");
      }
      op.next_exception = i + 1;
      SERIES_TRY(store());
    }
    return {};
  }

  // Repeats the checks of `check_original`, because creating the successor and moving edits may
  // have taken many requests. A trim that arrived but was not stored has already been recognised
  // there by its marker, so a different etag here counts as a foreign change.
  SeriesResult<void> shorten_master() {
    if (op.trimmed) return {};
    auto master = fetch_master();
    if (!master) return tl::unexpected(master.error());
    if (!is_cancelled(*master)) {
      if (auto etag = required_string_member(*master, "etag"); !etag) return series_error(etag.error());
    }
    if (is_cancelled(*master) || member_or_null(*master, "etag") != json(op.master_etag))
      return series_changed_error("The original series changed during the split. Its newer version has been preserved.");
    if (auto same = verify_series_unchanged(t, op); !same) return same;
    SERIES_TRY(check_change_owner(owner, op.owner));
    auto patched = patch_event(t, op.master_id, op.master_etag, op.trim_patch);
    if (!patched) return tl::unexpected(patched.error());
    auto id = required_string_member(*patched, "id");
    if (!id) return series_error(id.error());
    if (*id != op.master_id || split_operation_marker(*patched) != op.operation_id)
      return error_from_string("Google did not confirm the series trim");
    op.trimmed = true;
    return store();
  }

  // Removes the old edits one at a time, after the trim. An event that is gone or cancelled counts
  // as done, which also covers a removal that reached Google before the counter was stored.
  SeriesResult<void> retire_old_edits() {
    while (op.next_retirement < op.retire.size()) {
      const RetiredEvent entry = op.retire[op.next_retirement];
      auto current = get_event(t, entry.id);
      if (!current) return tl::unexpected(current.error());
      if (*current && !is_cancelled(**current)) {
        // The event must still belong to the master and carry the planned etag; otherwise it is
        // kept and the run stops with the counter on it.
        const bool same = string_member_is(**current, "id", entry.id) &&
                          string_member_is(**current, "recurringEventId", op.master_id) &&
                          string_member_is(**current, "etag", entry.etag);
        if (!same)
          return series_changed_error(
              "An original occurrence changed during the split. Its newer edit has been preserved.");
        SERIES_TRY(check_change_owner(owner, op.owner));
        if (auto removed = delete_event(t, entry.id, entry.etag); !removed) return removed;
      }
      ++op.next_retirement;
      SERIES_TRY(store());
    }
    return {};
  }

  // References throughout, so a run must not outlive the caller's objects. `op` changes in place,
  // and the caller sees the progress even when `run()` returns an error.
  const GoogleSeriesTransport& t;
  const std::string& owner;
  Operation& op;
};

#undef SERIES_TRY

}  // namespace

SeriesResult<std::optional<json>> execute_series_split(const GoogleSeriesTransport& transport,
                                                       const std::string& owner, Operation& operation) {
  return SplitRun(transport, owner, operation).run();
}

// Derives the versions from a fresh read and compares the two lists whole, so an added, missing or
// altered entry counts as a change.
SeriesResult<void> verify_series_unchanged(const GoogleSeriesTransport& transport, const Operation& operation) {
  auto events = read_google_series(transport, operation.master_id);
  if (!events) return tl::unexpected(events.error());
  auto versions = series_versions(operation.master_id, *events);
  if (!versions) return series_error(versions.error());
  if (*versions != operation.source_versions)
    return series_changed_error(
        "A Google occurrence changed during the split. The original series has been preserved; review the pending "
        "change.");
  return {};
}

}  // namespace qim_app_shared::external_calendars::google_series
