#include "core/horlane/event_save/event_save.h"

#include <algorithm>
#include <cctype>

#include "base/unicode_space.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/journaled_change.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/origin_client.h"
#include "core/horlane/waiting_rows.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane::event_save {

namespace {

using kd_sockets::FailureCause;
using kd_sockets::service_error;
using kd_sockets::service_failure;

/// Rows the service answers a write with.
constexpr std::size_t kSavedRowColumns = 36;

std::string text_or_empty(const Texts& row, std::size_t i) { return i < row.size() ? row[i] : std::string(); }

// The words the writes carry for the typed fields.
std::string flag_text(bool on) { return on ? "1" : "0"; }
std::string availability_text(Availability a) { return a == Availability::Free ? "transparent" : "opaque"; }
std::string instant_text(const std::optional<std::int64_t>& ms) { return ms ? std::to_string(*ms) : std::string(); }
std::string mode_text(const std::optional<PatchMode>& mode) {
  if (!mode) return {};
  return *mode == PatchMode::Stop ? "stop" : "shift";
}

Texts fields_of(const CreateEventRequest& c) {
  std::string kind = std::string(qim::trim_unicode_space(c.kind));
  std::string lowered = kind;
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const bool special = lowered == "special_day";
  return {c.calendar_id,
          c.title,
          c.description,
          c.location,
          special ? std::string() : std::to_string(c.start_ms),
          special ? std::string() : std::to_string(c.end_ms),
          flag_text(c.all_day),
          "default",
          availability_text(c.availability),
          c.repeat_rule,
          "",
          "",
          "",
          "",
          kd_sockets::uuid_v7(),
          c.kind.empty() ? "default" : c.kind,
          c.local_start,
          c.local_end,
          c.special_start,
          c.special_end,
          c.zone_name,
          origin_client_id(),
          "",
          ""};
}

Texts fields_of(const PatchEventRequest& p) {
  return {p.event_id,
          p.calendar_id,
          p.title,
          p.description,
          p.location,
          instant_text(p.start_ms),
          instant_text(p.end_ms),
          flag_text(p.all_day),
          "default",
          availability_text(p.availability),
          p.repeat_rule,
          "",
          "",
          p.carried_version,
          kd_sockets::uuid_v7(),
          p.local_start,
          p.local_end,
          p.special_start,
          p.special_end,
          origin_client_id(),
          "",
          "",
          p.zone_name,
          mode_text(p.mode)};
}

Texts fields_of(const SplitSeriesRequest& s) {
  return {s.calendar_id,
          s.series_id,
          s.occurrence_start,
          s.series_revision,
          kd_sockets::uuid_v7(),
          s.title,
          s.description,
          s.location,
          flag_text(s.all_day),
          "default",
          availability_text(s.availability),
          s.repeat_rule,
          s.explicit_dates,
          "",
          s.start,
          s.end,
          s.zone_name,
          s.excluded_dates,
          s.extra_dates,
          s.stops ? "stop" : ""};
}

Texts fields_of(const RecurrenceExceptionRequest& e) {
  return {e.calendar_id,
          e.series_id,
          e.occurrence_start,
          flag_text(e.cancelled),
          kd_sockets::uuid_v7(),
          e.title,
          e.description,
          e.location,
          flag_text(e.all_day),
          "default",
          availability_text(e.availability),
          "",
          e.start,
          e.end,
          e.exception_revision,
          e.special_start,
          e.special_end};
}

const char* operation_of(const CreateEventRequest&) { return "HAPI_CreateEvent"; }
const char* operation_of(const RecurrenceExceptionRequest&) { return "HAPI_CreateRecurrenceException"; }
const char* operation_of(const SplitSeriesRequest&) { return "HAPI_SplitRecurringSeries"; }
const char* operation_of(const PatchEventRequest&) { return "HAPI_PatchEvent"; }

// The operation and fields of a write, each call with fresh request ids.
struct WireWrite {
  const char* operation;
  Texts fields;
};
WireWrite wire_of(const EventWrite& write) {
  return std::visit([](const auto& w) { return WireWrite{operation_of(w), fields_of(w)}; }, write);
}

}  // namespace

ServiceResult<SavedEvent> save_event(const HorlaneClient& client, const EventWrite& write) {
  auto wire = wire_of(write);
  auto reply = horlane_call(client, wire.operation, std::move(wire.fields), {}, {});
  if (!reply) return tl::unexpected(service_error(reply.error()));
  Texts row;
  std::optional<Texts> split_result;
  if (std::holds_alternative<SplitSeriesRequest>(write)) {
    if (!reply->p4.empty()) row = reply->p4.front();
    split_result = std::move(reply->p3);
    // Remembered for a later "All events" deletion of either part; the
    // service links them nowhere. Not remembered, the deletion only says
    // less, so a failure to write is no failure of the save.
    if (!split_result->empty() && !row.empty()) {
      qim::ignore_result(
          event_delete::note_series_split(client.credentials.user_uuid, split_result->front(), row.front()));
    }
  } else {
    row = std::move(reply->p3);
  }
  // A written event comes back as a full row with its id; anything else
  // would leave the editor without the event it just saved.
  if (row.size() != kSavedRowColumns || is_blank(text_or_empty(row, 0))) {
    return service_failure(FailureCause::InvalidData, std::string(wire.operation) + " answered no saved event row");
  }
  SavedEvent saved{SentEvent(std::move(row)), std::nullopt};
  if (split_result) saved.split_result = SentEvent(std::move(*split_result));
  return saved;
}

namespace {

// Where a recurrence exception's request keeps the series, the occurrence,
// whether it cancels the occurrence, and the revision it is made against.
constexpr std::size_t kExceptionSeries = 1, kExceptionOccurrence = 2, kExceptionCancels = 3, kExceptionRevision = 14;

// The waiting override of the same occurrence that a new one of it replaces:
// the latest waiting change of its series, when that is such an override and
// no send of it began. None when the new one is already stored (it was put
// in the journal at Save).
std::optional<HorlaneMutationRecord> replaced_override(const HorlaneMutationQueue& queue, const HorlaneMutationRecord& made) {
  if (made.api != "HAPI_CreateRecurrenceException") return std::nullopt;
  const std::string& series = text_at(made.fields, kExceptionSeries);
  for (auto r = queue.rbegin(); r != queue.rend(); ++r) {
    if (r->key == made.key) return std::nullopt;
  }
  for (auto r = queue.rbegin(); r != queue.rend(); ++r) {
    if (!is_waiting_mutation(*r)) continue;
    const auto ids = journaled_change_event_ids(*r);
    if (std::find(ids.begin(), ids.end(), series) == ids.end()) continue;
    if (r->api != made.api || r->sent || text_at(r->fields, kExceptionCancels) != "0" ||
        text_at(r->fields, kExceptionOccurrence) != text_at(made.fields, kExceptionOccurrence)) {
      return std::nullopt;
    }
    return *r;
  }
  return std::nullopt;
}

}  // namespace

ServiceResult<void> queue_event_save(const HorlaneClient& client, const EventWrite& write) {
  auto wire = wire_of(write);
  const JournalPermit permit = wait_for_horlane_journal();
  auto made = horlane_mutation_record_of(client, wire.operation, wire.fields, {});
  if (!made) return tl::unexpected(service_error(made.error()));
  auto queue = load_horlane_journal(made->owner);
  if (!queue) return tl::unexpected(service_error(queue.error()));
  // A second edit of an occurrence whose override still waits takes that
  // override's place: the services only ever receive its final form, made
  // against the revision the first one was made against (they never saw the
  // one the pages show meanwhile).
  if (auto earlier = replaced_override(*queue, *made)) {
    Texts fields = wire.fields;
    fields[kExceptionRevision] = text_at(earlier->fields, kExceptionRevision);
    auto revised = revise_waiting_mutation(permit, client, earlier->request_uuid, std::move(fields));
    if (!revised) return tl::unexpected(service_error(revised.error()));
    if (revised->state == WaitingChangeState::Unsent) return {};
    // A send of it began meanwhile: the new edit goes behind it as it is.
  }
  auto queued = queue_horlane_mutation(permit, client, wire.operation, std::move(wire.fields), {});
  if (!queued) return tl::unexpected(service_error(queued.error()));
  return {};
}

namespace {

// A create's fields with an edit of its event applied: what the edit sets,
// times and dates only where it gives them, as the waiting row shows it.
Texts create_fields_with(Texts f, const PatchEventRequest& p) {
  f.resize(24);
  const auto set_if_given = [&](std::size_t at, const std::string& value) {
    if (!value.empty()) f[at] = value;
  };
  set_if_given(0, p.calendar_id);
  f[1] = p.title;
  f[2] = p.description;
  f[3] = p.location;
  f[6] = flag_text(p.all_day);
  f[8] = availability_text(p.availability);
  if (!p.special_start.empty()) {
    // Made a special day: it has dates, not times.
    f[4].clear();
    f[5].clear();
    f[15] = "special_day";
  } else if (p.start_ms) {
    f[4] = instant_text(p.start_ms);
    f[5] = instant_text(p.end_ms);
    if (f[15] == "special_day") {
      f[15] = "default";
      f[18].clear();
      f[19].clear();
    }
  }
  set_if_given(16, p.local_start);
  set_if_given(17, p.local_end);
  set_if_given(18, p.special_start);
  set_if_given(19, p.special_end);
  set_if_given(20, p.zone_name);
  f[14].clear();  // derived anew
  return f;
}

}  // namespace

ServiceResult<WaitingChangeFound> revise_waiting_create(const HorlaneClient& client, const PatchEventRequest& edit) {
  const std::string request_id = waiting_request_id(edit.event_id);
  const JournalPermit permit = wait_for_horlane_journal();
  auto queue = load_horlane_journal(client.credentials.user_uuid);
  if (!queue) return tl::unexpected(service_error(queue.error()));
  auto create = std::find_if(queue->begin(), queue->end(), [&](const HorlaneMutationRecord& r) {
    return r.request_uuid == request_id && r.api == "HAPI_CreateEvent";
  });
  if (create == queue->end()) return WaitingChangeFound{};
  auto revised = revise_waiting_mutation(permit, client, request_id, create_fields_with(create->fields, edit));
  if (!revised) return tl::unexpected(service_error(revised.error()));
  return std::move(*revised);
}

std::optional<std::string> journal_event_save(const HorlaneClient& client, const EventWrite& write) {
  // An edit of a waiting new event is never sent as it is: it revises the
  // create (revise_waiting_create).
  if (const auto* patch = std::get_if<PatchEventRequest>(&write); patch && is_waiting_event_id(patch->event_id)) {
    return std::nullopt;
  }
  auto wire = wire_of(write);
  auto stored = journal_mutation_before_send(client, wire.operation, std::move(wire.fields), {});
  return stored ? *stored : std::nullopt;
}

namespace {

Rows reminder_rows(const std::vector<reminder_definitions::ReminderDefinition>& reminders) {
  Rows rows;
  for (const auto& reminder : reminders) rows.push_back(reminder.to_service_row());
  return rows;
}

}  // namespace

ServiceResult<std::vector<reminder_definitions::ReminderDefinition>> save_event_reminders(
    const HorlaneClient& client, const std::string& event_id, const std::string& version,
    const std::vector<reminder_definitions::ReminderDefinition>& reminders) {
  // Sent at once, the reminders follow the write they belong to straight
  // away and need no place in the journal.
  HorlaneClient direct = client;
  direct.edit_identity.reset();
  auto reply = horlane_call(direct, "HAPI_SetEventReminders", {event_id, version, kd_sockets::uuid_v7()},
                            reminder_rows(reminders), {});
  if (!reply) return tl::unexpected(service_error(reply.error()));
  auto stored = reminder_definitions::decode_reminder_definitions(reply->p4);
  if (!stored) return service_failure(FailureCause::InvalidData, stored.error().message);
  return std::move(*stored);
}

ServiceResult<void> queue_event_reminders(const HorlaneClient& client, const std::string& event_id,
                                          const std::string& version,
                                          const std::vector<reminder_definitions::ReminderDefinition>& reminders) {
  auto queued = queue_journaled_change(client, "HAPI_SetEventReminders", {event_id, version, ""}, reminder_rows(reminders));
  if (!queued) return tl::unexpected(service_error(queued.error()));
  return {};
}

ServiceResult<edit_context::RecurrenceSet> event_recurrence_set(const HorlaneClient& client,
                                                                const std::string& series_id) {
  auto reply = horlane_call(client, "HAPI_GetEventRecurrenceSet", {series_id}, {}, {});
  if (!reply) return tl::unexpected(service_error(reply.error()));
  auto set = edit_context::parse_recurrence_set(reply->p3);
  if (!set) return service_failure(FailureCause::InvalidData, set.error().message);
  if (set->series_id != series_id) {
    return service_failure(FailureCause::InvalidData, "Recurrence details belong to a different event");
  }
  return std::move(*set);
}

}  // namespace qim_app_shared::core::horlane::event_save
