/*
 * Sends a calendar operation as one posted envelope and turns the answer into a reply or an error.
 * horlane_call and horlane_call_async choose between the journal and horlane_call_once, which does
 * the exchange itself. On the way it reports whether the services answered, ends a session the
 * service calls invalid, and raises a shared atomic counter after changes that affect calendar
 * data. Errors keep the service's six-digit code where there is one, so callers can branch on it.
 */
#include "core/horlane/client.h"

#include <atomic>
#include <tuple>

#include "base/unicode_space.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/reply_numbers.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/reply_checks.h"
#include "core/kdSockets/routing.h"
#include "core/kdSockets/transport.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace kd = kd_sockets;

std::atomic<std::uint64_t> g_change_counter{1};

// Leads the `cause` of a feedback refusal and is what is_horlane_api_rejection looks for, so both
// sides must use this same text.
constexpr std::string_view kRejectionTag = "HorlaneApiRejection(";

// A write is answered with the few rows it left (an event, its split's
// successor, a calendar, an import job), never more than a fraction of this;
// a longer answer is refused as it arrives rather than read whole and parsed.
constexpr std::size_t kWriteReplyLimit = 4u << 20;

bool is_calendar_write(std::string_view operation) {
  return kd::horlane_is_calendar_mutation(operation) || operation == "HAPI_BeginCalendarImport" ||
         operation == "HAPI_ImportCalendarBatch";
}

// A contacts change (a request, a contact saved, a subject muted...) is
// answered with its outcome alone; only the listings bring pages of rows.
bool is_relationship_change(std::string_view operation) {
  constexpr std::string_view prefix = "HAPI_Relationships_";
  if (!operation.starts_with(prefix)) return false;
  // A verb starting with "List" or "Search" counts as a listing and anything else as a change, so
  // a new listing under another verb would get the small reply limit.
  const std::string_view verb = operation.substr(prefix.size());
  return !verb.starts_with("List") && !verb.starts_with("Search");
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The six-digit code of a "Fail" reply, kept on the error for callers that
// branch on it; the text the user reads is the message.
std::optional<std::uint32_t> reply_code(const RObj& reply) {
  if (reply.p1 != "Fail") return std::nullopt;
  const std::string_view code = qim::trim_unicode_space(reply.p2);
  // The length is checked first, so the value fits 32 bits: " 409001 " gives 409001, while "40900"
  // gives no code. A text such as "+40900" is also six characters long, hence the test for a
  // leading plus.
  if (code.size() != 6) return std::nullopt;
  auto value = read_unsigned(code);
  if (!value || code.front() == '+') return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

qim::Error failure(const RObj& reply, std::string text) {
  return qim::Error(std::move(text), reply_code(reply));
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out + "\"";
}

}  // namespace

HorlaneClient horlane_client(SessionCredentials credentials) {
  // With no edit identity set, even journaled operations sent through this client take the plain
  // path.
  return HorlaneClient{std::move(credentials), std::nullopt, kd::backend_config()};
}

// An operation not in the table comes back as not journaled with position 0, so check `journaled`
// before using the position. The positions must follow the field order of p3 when an operation's
// fields change.
JournaledOp horlane_is_journaled_op(std::string_view operation) {
  struct Entry {
    std::string_view name;
    std::size_t position;
  };
  static constexpr Entry kJournaled[] = {
      {"HAPI_PatchEvent", 14},
      {"HAPI_CreateEvent", 14},
      {"HAPI_DeleteEvent", 2},
      {"HAPI_SplitRecurringSeries", 4},
      {"HAPI_DeleteRecurringFollowing", 4},
      {"HAPI_CreateRecurrenceException", 4},
      {"HAPI_DeleteRecurrenceException", 3},
      {"HAPI_SetEventReminders", 2},
  };
  for (const auto& e : kJournaled) {
    if (e.name == operation) return {true, e.position};
  }
  return {};
}

bool horlane_raises_change_counter(std::string_view operation) {
  if (!kd::horlane_is_calendar_mutation(operation)) return false;
  // Matches parts of the name, so a new calendar mutation with "Event" or "Recurr" in it raises
  // the counter without being listed. The others must be named here, or pages comparing the
  // counter will not notice the change.
  return contains(operation, "Event") || contains(operation, "Recurr") ||
         operation == "HAPI_RevokeCalendarAccess" || operation == "HAPI_FinishCalendarImport" ||
         operation == "HAPI_CancelCalendarImport" || operation == "HAPI_SetWorkingTimeZone" ||
         operation == "HAPI_DeleteCalendar";
}

std::uint64_t calendar_change_counter() { return g_change_counter.load(); }

void raise_calendar_change_counter() { g_change_counter.fetch_add(1); }

qim::Error horlane_api_rejection(std::string text) {
  std::string debug = std::string(kRejectionTag) + debug_quoted(text) + ")";
  return qim::Error(std::move(text), std::nullopt, std::move(debug));
}

bool is_horlane_api_rejection(const qim::Error& error) {
  return error.cause.rfind(kRejectionTag, 0) == 0;
}

qim::Result<RObj> horlane_call(const HorlaneClient& client, std::string_view operation,
                               Texts p3, Rows p4, Tables p5) {
  if (client.edit_identity && horlane_is_journaled_op(operation).journaled) {
    // The journaled call takes no p5, so a payload there is refused before anything is sent and is
    // not silently dropped.
    if (!p5.empty()) return qim::fail("Unexpected recurrence mutation payload");
    return horlane_journaled_call(client, operation, std::move(p3), std::move(p4));
  }
  return horlane_call_once(client, operation, std::move(p3), std::move(p4), std::move(p5));
}

qim::vantrel_app::native::Future<qim::Result<RObj>> horlane_call_async(HorlaneClient client,
                                                                       std::string operation,
                                                                       Texts p3, Rows p4,
                                                                       Tables p5) {
  using Done = std::function<void(qim::Result<RObj>)>;
  // The arguments sit behind a shared pointer because they must outlive this function until the
  // journal is free, and because a std::function has to be copyable. They are moved out when the
  // call runs, so the future is good for one run.
  auto call = std::make_shared<std::tuple<HorlaneClient, std::string, Texts, Rows, Tables>>(
      std::move(client), std::move(operation), std::move(p3), std::move(p4), std::move(p5));
  return qim::vantrel_app::native::Future<qim::Result<RObj>>([call](Done done) {
    auto& [c, op, fields, rows, tables] = *call;
    if (!c.edit_identity || !horlane_is_journaled_op(op).journaled) {
      // This branch does not suspend: the exchange runs on the thread that starts the future, and
      // `done` is called before it returns.
      done(horlane_call_once(c, op, std::move(fields), std::move(rows), std::move(tables)));
      return;
    }
    if (!tables.empty()) {
      done(qim::fail("Unexpected recurrence mutation payload"));
      return;
    }
    acquire_horlane_journal([call, done = std::move(done)](JournalPermit permit) {
      auto& [c2, op2, fields2, rows2, tables2] = *call;
      auto reply = horlane_journaled_call_holding(permit, c2, op2, std::move(fields2), std::move(rows2));
      // Released before `done`, whose continuation may itself need the journal and would otherwise
      // run while this call still holds it.
      permit.release();
      done(std::move(reply));
    });
  });
}

qim::Result<RObj> horlane_call_once(const HorlaneClient& client, std::string_view operation,
                                    Texts p3, Rows p4, Tables p5) {
  const std::string op(operation);
  const bool is_feedback = op == "HAPI_SubmitFeedback";
  if (!client.credentials.signed_in()) return qim::fail("Horlane client is not authenticated");
  const auto config = client.config ? client.config : kd::backend_config();

  RObj request;
  request.req = op;
  request.p1 = client.credentials.user_uuid;
  request.p2 = client.credentials.session_token;
  request.p3 = std::move(p3);
  request.p4 = std::move(p4);
  request.p5 = std::move(p5);

  auto url = kd::kd_build_url(config->base_url, op);
  if (!url) return tl::unexpected(url.error());
  auto body = kd::robj_encode(request);
  if (!body) return tl::unexpected(body.error());
  // Writes get the 4 MiB limit; other operations, which may bring long listings, pass 0.
  const bool few_rows = is_calendar_write(op) || is_relationship_change(op);
  auto response = kd::kd_post(*config, *url, *body, few_rows ? kWriteReplyLimit : 0);
  // An HTTP error status still counts as an answer, and so does a failed post whose answer did
  // arrive. This tells silent services from ones that merely refuse.
  kd_core::note_services_answered(response || response.error().answer == qim::AnswerArrived::Yes);
  if (!response) return tl::unexpected(response.error());

  if (response->status >= 400) {
    std::string status_text = op + " HTTP " + std::to_string(response->status);
    auto reply = kd::robj_decode(response->body);
    // The body of an error status may not be an envelope at all; then the message is just the
    // operation and status, such as "HAPI_PatchEvent HTTP 502", and the error has no service code.
    if (!reply) return qim::fail(std::move(status_text));
    if (reply->req.empty()) reply->req = op;
    kd::note_update_required(*reply);
    if (kd::robj_is_session_invalid(*reply)) session_invalidate(client.credentials);
    return tl::unexpected(failure(*reply, kd::robj_failure_text(*reply, status_text)));
  }

  auto reply = kd::robj_decode(response->body);
  if (!reply) {
    return qim::fail("failed to decode " + op + " response JSON", std::nullopt,
                     reply.error().message + ": " + reply.error().cause);
  }
  // Success below requires the reply to name this operation, so a reply that names none is taken
  // as belonging to it. One that names a different operation ends as a failure even when it says
  // "Success".
  if (reply->req.empty()) reply->req = op;
  kd::note_update_required(*reply);
  // A failed name search answers "session invalid" for unknown names too, so
  // it must not sign the user out.
  if (reply->p1 != "Success" && op != "API_SearchUname" && kd::robj_is_session_invalid(*reply)) {
    session_invalidate(client.credentials);
  }
  if (reply->req == op && reply->p1 == "Success") {
    // Checked before success is noted or the counter raised, so a reply whose numbers do not fit
    // is reported as invalid and does neither.
    if (auto fits = write_reply_numbers_fit(op, *reply); !fits) {
      return tl::unexpected(kd::invalid_reply_error(*url, fits.error().message));
    }
    kd_core::note_services_succeeded();
    if (horlane_raises_change_counter(op)) {
      // Raised before the wake-up, so that pages woken by it already see the new value.
      raise_calendar_change_counter();
      kd::wake_ui();
    }
    return std::move(*reply);
  }
  std::string text = kd::robj_failure_text(*reply, op + " failed");
  // Only a refusal that names the feedback operation gets the tag. The tagged error carries no
  // service code, unlike the ordinary failure below.
  if (is_feedback && reply->req == op) return tl::unexpected(horlane_api_rejection(std::move(text)));
  return tl::unexpected(failure(*reply, std::move(text)));
}

}  // namespace qim_app_shared::core::horlane
