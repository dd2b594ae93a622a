/*
 * Runs the create, update and delete tasks of calendar management and reloads the user's lists
 * after each. The start functions launch a task body on the caller's slot, and the body makes its
 * service calls one after the other, blocking. Creation has the longest path: optional listing,
 * workspace, create call, text policy, report, placing of the row, reload. A failure up to the
 * create call fails the whole task, while a later one still yields a created calendar. Update and
 * delete also fail when only their reload fails.
 */
#include "core/calendar_management/calendar_list_tasks.h"

#include "base/log.h"
#include "base/unicode_space.h"
#include "core/calendar_management/calendar_row_readers.h"
#include "core/horlane/text.h"
#include "core/kdCore/product_events.h"
#include "core/kdSockets/uuid.h"
#include "core/tdirectory/client/directory_client.h"

namespace qim_app_shared::core::calendar_management {
namespace {

// Sent when a create request names no colour; a patch has no such default, since its empty colour
// means no change.
constexpr const char* kDefaultColour = "#6195D2";

std::string flag_text(Flag flag) {
  switch (flag) {
    case Flag::On:
      return "1";
    case Flag::Off:
      return "0";
    // Falls out of the switch to the empty text, which a patch uses for "leave as it is".
    case Flag::Absent:
      break;
  }
  return {};
}

std::string bool_text(bool on) { return on ? "1" : "0"; }

tl::unexpected<std::string> failed(const qim::Error& error) { return tl::unexpected(error.message); }

}  // namespace

Flag flag_of(bool on) { return on ? Flag::On : Flag::Off; }

std::string calendar_list_account(const SessionCredentials& session) {
  return session.user_uuid.empty() ? session.primary_login_identifier : session.user_uuid;
}

// Goes through the calendar's row rather than its decoded fields, so the texts return exactly as
// they were sent. A row cut off after column 9 gives empty texts for columns 10 and 11.
CalendarPatch calendar_patch_of(const Calendar& calendar) {
  const horlane::CalendarRow row = horlane::calendar_row(calendar);
  CalendarPatch patch;
  patch.id = calendar_row_column(row, 0);
  patch.column_9 = calendar_row_column(row, 9);
  patch.column_10 = calendar_row_column(row, 10);
  patch.column_11 = calendar_row_column(row, 11);
  return patch;
}

// Unlike calendar_patch_of, this leaves columns 9 and 10 empty. Besides the request id, only the
// id, column 11 and a primary flag of "1" go out with a value.
CalendarPatch make_primary_patch(const Calendar& calendar) {
  const horlane::CalendarRow row = horlane::calendar_row(calendar);
  CalendarPatch patch;
  patch.id = calendar_row_column(row, 0);
  patch.column_11 = calendar_row_column(row, 11);
  patch.primary = Flag::On;
  return patch;
}

// Matching by id makes a repeated call harmless: the second one overwrites the row instead of
// adding a duplicate. Shared lists are not searched.
void place_created_row(CalendarLists& lists, const Calendar& created) {
  for (auto& own : lists.own) {
    if (own.id == created.id) {
      own = created;
      return;
    }
  }
  lists.own.push_back(created);
}

qim::Result<CalendarLists> refresh_calendar_lists(const std::string& account, const SessionCredentials& session) {
  return horlane::load_calendar_lists(horlane::horlane_client(session), account);
}

CalendarListTaskResult calendar_create_task(const CalendarCreateRequest& request) {
  const horlane::HorlaneClient client = horlane::horlane_client(request.session);
  bool first_calendar = request.first_calendar == FirstCalendar::Yes;
  // This has to be asked before the create call, since afterwards the new calendar would be in the
  // listing and the answer would always be no. A failed listing ends the task with nothing
  // created.
  if (request.first_calendar == FirstCalendar::Undetermined) {
    auto listed = horlane::horlane_list_calendars(client);
    if (!listed) return failed(listed.error());
    first_calendar = listed->empty();
  }
  auto workspace = tdirectory::client::directory_ensure_workspace(request.session);
  if (!workspace) return failed(workspace.error());
  // Creation needs a real user id. The login identifier that calendar_list_account falls back to
  // is not accepted here, and an id of only spaces counts as missing.
  const std::string owner(qim::trim_unicode_space(request.session.user_uuid));
  if (owner.empty()) return tl::unexpected(std::string("authenticated user UUID is required to create a Horlane calendar"));

  auto created = horlane::horlane_call(
      client, "HAPI_CreateCalendar",
      {(*workspace)[0], "user", owner, request.name, request.description,
       request.colour.empty() ? std::string(kDefaultColour) : request.colour, bool_text(request.primary), "private",
       kd_sockets::uuid_v7(), bool_text(request.allow_past_create), bool_text(request.allow_past_edit)},
      {}, {});
  if (!created) return failed(created.error());
  // The new calendar's row is the reply's p3 texts; its column 0 is the id that the policy call
  // and the report use.
  const horlane::CalendarRow row = created->p3;
  const std::string id = calendar_row_column(row, 0);

  // The calendar exists from here on: a policy failure is reported with the
  // created calendar rather than as a failed creation, so that trying again
  // edits this calendar instead of making a second one.
  std::optional<std::string> policy_failure;
  // A blank policy makes no call and leaves policy_failure unset, so an unset failure does not
  // prove that a policy was stored.
  const std::string policy(qim::trim_unicode_space(request.policy_json));
  if (!policy.empty()) {
    auto set = horlane::horlane_call(client, "HAPI_SetCalendarTextPolicy", {id, policy, kd_sockets::uuid_v7()}, {}, {});
    if (!set) policy_failure = set.error().message;
  }
  // Reported whether or not the policy was set, and before the reload, so a failed reload cannot
  // lose the report.
  kd_core::report_calendar_created(request.session.user_uuid, id);
  // Lets the host show the calendar even if the reload below fails. An empty function is skipped.
  if (request.place_created_row) request.place_created_row(request.account, horlane::decode_calendar(row));

  CalendarCreated outcome{request.account, std::nullopt, first_calendar, std::move(policy_failure)};
  auto lists = refresh_calendar_lists(request.account, request.session);
  // A failed reload is only logged and leaves the lists unset; returning a failure here would
  // invite a second creation.
  if (lists) {
    outcome.lists = std::move(*lists);
  } else {
    qim::log::warn("qim_app_shared::shell::calendar_drawer",
                   "Calendar created; list refresh failed: " + lists.error().message);
  }
  return outcome;
}

qim::Result<void> patch_calendar(const horlane::HorlaneClient& client, const CalendarPatch& patch) {
  // Twelve texts read by position: the fresh request id is at index 7, the primary flag at 8, the
  // policy at 9 and the two past flags last. Inserting a field anywhere but in its agreed place
  // shifts all that follow.
  auto patched = horlane::horlane_call(
      client, "HAPI_PatchCalendar",
      {patch.id, patch.name, patch.description, patch.colour, patch.column_9, patch.column_10, patch.column_11,
       kd_sockets::uuid_v7(), flag_text(patch.primary), patch.policy_json, flag_text(patch.allow_past_create),
       flag_text(patch.allow_past_edit)},
      {}, {});
  if (!patched) return tl::unexpected(patched.error());
  return {};
}

CalendarListTaskResult calendar_update_task(const CalendarPatch& patch, const SessionCredentials& session) {
  auto patched = patch_calendar(horlane::horlane_client(session), patch);
  if (!patched) return failed(patched.error());
  auto lists = refresh_calendar_lists(calendar_list_account(session), session);
  // The patch is already applied at this point, so a failure returned from here does not mean that
  // the calendar is unchanged.
  if (!lists) return failed(lists.error());
  return CalendarsRefreshed{std::move(*lists)};
}

CalendarListTaskResult calendar_delete_task(const std::string& calendar_id, const SessionCredentials& session) {
  auto deleted = horlane::horlane_call(horlane::horlane_client(session), "HAPI_DeleteCalendar",
                                       {calendar_id, kd_sockets::uuid_v7()}, {}, {});
  if (!deleted) return failed(deleted.error());
  auto lists = refresh_calendar_lists(calendar_list_account(session), session);
  // As with an update, the calendar is already deleted when this reload fails.
  if (!lists) return failed(lists.error());
  return CalendarsRefreshed{std::move(*lists)};
}

qim::Result<void> start_calendar_create(const std::shared_ptr<CalendarListSlot>& slot, CalendarCreateRequest request) {
  // The closure owns the request, because the task runs on after this call has returned.
  return client_task::launch_task(slot, "Creating calendar...",
                                  [request = std::move(request)] { return calendar_create_task(request); });
}

qim::Result<void> start_calendar_update(const std::shared_ptr<CalendarListSlot>& slot, CalendarPatch patch,
                                        SessionCredentials session) {
  return client_task::launch_task(slot, "Updating calendar...", [patch = std::move(patch), session = std::move(session)] {
    return calendar_update_task(patch, session);
  });
}

qim::Result<void> start_calendar_delete(const std::shared_ptr<CalendarListSlot>& slot, std::string calendar_id,
                                        SessionCredentials session) {
  return client_task::launch_task(slot, "Deleting calendar...", [id = std::move(calendar_id), session = std::move(session)] {
    return calendar_delete_task(id, session);
  });
}

}  // namespace qim_app_shared::core::calendar_management
