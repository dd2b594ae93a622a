#include "testing/local_services/local_services.h"

#include "testing/fake_google/fake_google_demo.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>
#include <random>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_random_uuid.h"
#include "testing/fake_services/fake_entropy.h"
#include "testing/fake_calendar/fake_calendar_imports.h"
#include "testing/fake_calendar/fake_calendar_management.h"
#include "testing/fake_calendar/fake_effective_reminders.h"
#include "testing/fake_calendar/fake_event_search.h"
#include "testing/fake_calendar/fake_event_reminders.h"
#include "testing/fake_calendar/fake_wellbeing_demo.h"
#include "testing/local_services/demo_peer_posts.h"
#include "testing/local_services/demo_profile.h"
#include "testing/local_services/profile_sharing.h"
#include "testing/local_services/calendar_change_pushes.h"
#include "testing/local_services/demo_calendar_access.h"
#include "testing/local_services/demo_relationships.h"
#include "testing/local_services/event_elsewhere.h"
#include "testing/local_services/reminder_delivery.h"

namespace tavik::testing {
namespace {

std::uint64_t random_u64() {
  std::random_device source;
  return (static_cast<std::uint64_t>(source()) << 32) ^ source();
}

// A password only this database knows: the services listen on loopback,
// where any local user could otherwise sign in as the demo account.
std::string random_password() {
  static const char* k = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXY3479";
  std::random_device source;
  std::string out = "demo-";
  for (int i = 0; i < 12; ++i) out += k[source() % 48];
  return out;
}

// The key the notification service issues starts so; the rest names the user.
constexpr const char* kIssuedKeyPrefix = "issued-key-";

// A request the services do not know: the failure envelope of an unknown
// operation, named as the request named it.
HttpReply unknown_operation(const HttpRequestRecord& request) {
  std::string op = request.path.substr(request.path.rfind('/') + 1);
  if (auto envelope = FakeEnvelope::from_json(request.body); envelope && !envelope->req.empty()) op = envelope->req;
  return HttpReply::json(FakeEnvelope::failure(op, "Unknown operation").to_json(), 404);
}

void install_calendar(LocalServices& services, const LocalServicesOptions& options) {
  for (const auto& [user, token] : options.sessions) services.calendar->sign_in(user, token);
  services.series = std::make_unique<FakeCalendarSeries>(*services.calendar);
  install_fake_event_search(*services.calendar, EventSearchScope::callers_calendars);
  services.calendar->server().fallback(unknown_operation);
}

void install_identity(LocalServices& services, const LocalServicesOptions& options) {
  services.identity = std::make_unique<FakeIdentity>(services.calendar->server());
  if (options.token_lifetime) services.identity->set_token_lifetime(*options.token_lifetime);
  services.account_operations = std::make_unique<FakeAccountOperations>(*services.identity);
  services.mailbox = std::make_unique<LocalMailbox>(*services.identity, services.calendar->server());
  // Usage events are accepted and kept in the journal, as the service keeps them.
  services.identity->add_operation("EAAPI_RecordDesktopAnalytics",
                                   [](const FakeEnvelope& e) { return FakeEnvelope::success(e.req); });
}

void install_notifications(LocalServices& services, const LocalServicesOptions& options) {
  services.notifications = std::make_unique<FakeNotificationService>(options.notification_port);
  services.notifications->server().fallback(unknown_operation);
}

void install_wellbeing(LocalServices& services, const LocalServicesOptions&) {
  // The generation lasts as long as the database, so clients' journals
  // stay valid across restarts; applied operations come back with the replay.
  const std::string generation = services.store->value_or_store("wellbeing_generation", fake_random_uuid());
  services.wellbeing =
      std::make_unique<FakeWellbeing>(*services.calendar, generation, make_memory_seen_operations());
}

// The hub's session token is the calendar service's credential: each
// exchange the identity fake answers signs the session in with the calendar.
void sign_in_with_calendar(FakeCalendarService& calendar, const HttpRequestRecord& request, const HttpReply& reply) {
  if (request.path == "/api/auth/HOAPI_Auth_SignOut") {
    const auto sent = FakeEnvelope::from_json(request.body);
    const auto answer = FakeEnvelope::from_json(reply.body);
    if (sent && answer && answer->p1 == "Success") calendar.sign_out(sent->p1, sent->p2);
    return;
  }
  if (request.path != "/api/auth/HOAPI_Auth_ExchangeIdentitySession") return;
  auto envelope = FakeEnvelope::from_json(reply.body);
  if (!envelope || envelope->p1 != "Success" || envelope->p3.size() < 3) return;
  calendar.sign_in(envelope->p3[2], envelope->p3[0]);
}

// A sign-in's device row (install id, label, type, OS, app version) makes
// the device one of the account's devices, as the identity service keeps
// them; signing in again on it only updates when it was last seen. The
// calendar session's exchange presents the same row, so a new account's
// device is listed too.
void record_signed_in_device(FakeAccountOperations& operations, const HttpRequestRecord& request,
                             const HttpReply& reply) {
  const auto sent = FakeEnvelope::from_json(request.body);
  if (!sent || (sent->req != "EAAPI_Login" && sent->req != "HOAPI_Auth_ExchangeIdentitySession" &&
                sent->req.rfind("EAAPI_LoginWithGoogle", 0) != 0)) {
    return;
  }
  const auto answer = FakeEnvelope::from_json(reply.body);
  if (!answer || answer->p1 != "Success" || answer->p3.size() < 3 || sent->p4.empty()) return;
  const auto& row = sent->p4.front();
  const auto column = [&](std::size_t i) { return i < row.size() ? row[i] : std::string(); };
  if (column(1).empty()) return;
  const std::string& user = answer->p3[2];
  // The recorder's clock: a replay gives the same instants.
  const std::int64_t now = fake_now_ms();
  for (const auto& known : operations.devices(user)) {
    if (known.device_id == column(1)) {
      operations.touch_device(user, known.device_id, now);
      return;
    }
  }
  operations.add_device(user, FakeDevice{.device_id = column(1), .label = column(2), .type = column(3),
                                         .os = column(4), .app_version = column(5), .last_seen_at_ms = now});
}

// The demo accounts with the e-mail addresses and passwords the identity
// service holds for them now.
std::optional<DemoAccount> current_demo(const LocalServices& services) {
  if (!services.demo) return std::nullopt;
  DemoAccount now = *services.demo;
  if (const auto account = services.identity->account(now.user_uuid)) {
    now.email = account->email;
    now.password = account->password;
  }
  if (const auto sharer = services.identity->account(now.sharer_uuid)) {
    now.sharer_email = sharer->email;
    now.sharer_password = sharer->password;
  }
  return now;
}

RequestRecorder::Observer main_port_observer(LocalServices& services) {
  return [&services](const HttpRequestRecord& request, const HttpReply& reply) {
    sign_in_with_calendar(*services.calendar, request, reply);
    record_signed_in_device(*services.account_operations, request, reply);
    services.mailbox->observe(request, reply);
    share_profile_change(services, request, reply);
    // Any change may move, add or end a reminder.
    if (services.reminder_delivery && request_may_change_state(request)) services.reminder_delivery->reschedule();
    if (services.observe_demo_accounts && request_may_change_state(request)) {
      if (const auto demo = current_demo(services)) services.observe_demo_accounts(*demo);
    }
  };
}

// The reads serve the demo habits (one of each way of answering) with the
// month of cells up to today, counted in the demo account's zone as its
// policies count their days.
void install_wellbeing_reads(LocalServices& services, const LocalServicesOptions&) {
  services.wellbeing_reads = std::make_unique<FakeWellbeingReads>(*services.calendar, *services.wellbeing);
  const std::string today = date::format("%F", date::sys_days{date::days(demo_today())});
  seed_wellbeing_demo(*services.wellbeing, *services.wellbeing_reads, today, kDemoZone);
  seed_wellbeing_answer_demo(*services.wellbeing, *services.wellbeing_reads, today, kDemoZone);
  // Every other account starts with the same settings, but as its own and
  // in its own working zone: the one its calendars are laid out in.
  services.wellbeing_reads->set_new_account_settings([&calendar = *services.calendar](const std::string& owner) {
    const FakeTexts zone = calendar.working_zone(owner);
    return demo_wellbeing_settings(zone.empty() || zone.front().empty() ? "UTC" : zone.front());
  });
}

// Policy histories, log listings and timers for the check-in and timer
// dialogs, on the service's real clock so "today" is today.
void install_wellbeing_detail(LocalServices& services, const LocalServicesOptions&) {
  services.wellbeing_detail = std::make_unique<FakeWellbeingDetail>(*services.calendar, *services.wellbeing);
  services.wellbeing->use_system_clock();
}

// The day reads of the reflection dialog and the affirmation preview.
void install_wellbeing_dialogs(LocalServices& services, const LocalServicesOptions&) {
  services.wellbeing_reflections = std::make_unique<FakeWellbeingReflections>(*services.calendar, *services.wellbeing);
  services.affirmation_preview = std::make_unique<FakeAffirmationPreview>(*services.calendar, *services.wellbeing);
}

// The profile service shares the main port; its media are served there too.
void install_profile(LocalServices& services, const LocalServicesOptions&) {
  services.profile = std::make_unique<FakeOwnProfileService>(services.calendar->server(), random_password());
  services.profile->set_session_check([&calendar = *services.calendar](const std::string& user, const std::string& token) {
    return calendar.accepts(user, token);
  });
}

// Each account's settings (locale, theme, calendar and messaging), on the
// main port and its sessions. The working time zone is the calendar
// service's: the settings page and the calendars read and change one value,
// and a change made on either side is the other's.
void install_user_settings(LocalServices& services, const LocalServicesOptions&) {
  services.user_settings = std::make_unique<FakeUserSettingsService>(
      services.calendar->server(), [&calendar = *services.calendar](const std::string& user, const std::string& token) {
        return calendar.accepts(user, token);
      });
  FakeCalendarService& calendar = *services.calendar;
  services.user_settings->share_working_zone(
      {[&calendar](const std::string& user) {
         const FakeTexts zone = calendar.working_zone(user);
         return zone.empty() ? std::string() : zone.front();
       },
       [&calendar](const std::string& user, const std::string& zone) { calendar.set_working_zone(user, {zone, zone}); }});
}

// The reminders page lists each account's effective reminders; the event
// editor sets an event's reminders with the event.
void install_reminders(LocalServices& services, const LocalServicesOptions&) {
  services.effective_reminders = std::make_unique<FakeEffectiveReminders>(*services.calendar);
  services.event_reminders = std::make_unique<FakeEventReminders>(*services.calendar, *services.series);
}

// Feedback sent from the app, one record per request.
void install_feedback(LocalServices& services, const LocalServicesOptions&) {
  services.feedback = std::make_unique<FakeFeedback>(*services.calendar);
}

// The payload of an identity token ("header.payload.signature", each part
// unpadded base64url), or nothing.
std::optional<nlohmann::json> token_payload(const std::string& token) {
  const auto first = token.find('.');
  const auto second = first == std::string::npos ? std::string::npos : token.find('.', first + 1);
  if (second == std::string::npos) return std::nullopt;
  std::string bytes;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : token.substr(first + 1, second - first - 1)) {
    int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
          : c == '-' ? 62 : c == '_' ? 63 : -1;
    if (v < 0) return std::nullopt;
    buffer = (buffer << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += char((buffer >> bits) & 0xFF);
    }
  }
  auto json = nlohmann::json::parse(bytes, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

// Sockets are opened with the identity token of a sign-in, or later with the
// key the service issued for it; either names one account.
void install_notification_subscribers(LocalServices& services, const LocalServicesOptions&) {
  services.notifications->set_subscriber_resolver(
      [&identity = *services.identity](const std::string& kind, const std::string& credential)
          -> std::optional<std::string> {
        std::optional<std::string> user;
        if (kind == "identity_jwt") {
          const auto payload = token_payload(credential);
          if (payload && payload->contains("primary_email") && (*payload)["primary_email"].is_string()) {
            if (auto account = identity.account_by_email((*payload)["primary_email"].get<std::string>())) {
              user = account->user_uuid;
            }
          }
        } else if (kind == "session_key" && credential.rfind(kIssuedKeyPrefix, 0) == 0) {
          const std::string named = credential.substr(std::string(kIssuedKeyPrefix).size());
          if (identity.account(named)) user = named;
        }
        return user;
      });
}

// Relationship changes reach the other party as pushed events.
void install_relationships(LocalServices& services, const LocalServicesOptions&) {
  services.relationships = std::make_unique<FakeRelationships>(*services.calendar);
  push_relationship_changes(*services.relationships, *services.notifications);
}

// Picture uploads and deletions, the contacts' profiles and the post feeds;
// an upload reaches its owner's windows as a pushed event.
void install_profile_media(LocalServices& services, const LocalServicesOptions&) {
  services.profile_edits = std::make_unique<FakeProfileEdits>(services.calendar->server(), *services.profile);
  services.profile_edits->set_push_sink([&notifications = *services.notifications](const std::string& event) {
    // An upload concerns the windows of the account that made it.
    const auto parsed = nlohmann::json::parse(event, nullptr, false);
    const auto actor = parsed.is_object() ? parsed.find("actorUserId") : parsed.end();
    if (actor != parsed.end() && actor->is_string() && !actor->get<std::string>().empty()) {
      notifications.push_event_to(actor->get<std::string>(), event);
    } else {
      notifications.push_event(event);
    }
  });
  services.peers = std::make_unique<FakePeerProfiles>(services.calendar->server(), random_password());
  services.posts = std::make_unique<FakePosts>(services.calendar->server());
}

// Calendar access: subjects' profiles from the relationships' people. Grants
// and event changes reach the people who see the calendar as pushed events.
void install_calendar_access(LocalServices& services, const LocalServicesOptions&) {
  services.calendar_access = std::make_unique<FakeCalendarAccess>(*services.calendar);
  use_relationship_profiles(*services.calendar_access, *services.relationships, services.calendar->base_url());
  const AccountName name_of = [&identity = *services.identity](const std::string& user) {
    const auto account = identity.account(user);
    return account ? account->display_name : std::string();
  };
  push_access_changes(*services.calendar_access, *services.notifications, name_of);
  push_calendar_changes(*services.calendar, *services.calendar_access, *services.notifications, name_of);
}

// Reminders come due from the events' definitions: the reminders page
// lists the caller's, and each reaches its recipient's windows at its time.
void install_reminder_delivery(LocalServices& services, const LocalServicesOptions&) {
  const auto schedules = [&services] {
    return reminder_schedules(*services.calendar, *services.series, [&access = *services.calendar_access](
                                                                        const std::string& calendar_id) {
      return access.readers(calendar_id);
    });
  };
  services.effective_reminders->set_row_source([schedules](const std::string& user) {
    FakeRows rows;
    for (const auto& s : schedules()) {
      if (s.recipient == user) rows.push_back(effective_reminder_row(s));
    }
    return rows;
  });
  services.reminder_delivery = std::make_unique<ReminderDelivery>(schedules, *services.notifications, services.store);
}

// Google's state is the demo account alone; it is rebuilt on every start.
void install_google(LocalServices& services, const LocalServicesOptions& options) {
  services.google = std::make_unique<FakeGoogle>();
  seed_google_demo(*services.google, options.seed_day.value_or(demo_today()));
  if (options.google_events.empty()) return;
  std::ifstream events(options.google_events);
  for (std::string line; std::getline(events, line);) {
    if (!line.empty()) services.google->put_event(kDemoGoogleAccount, kDemoGoogleAccount, line);
  }
}

// Calendar imports: their jobs and imported events, and the workspace and
// calendar changes an import into a new calendar needs.
void install_calendar_imports(LocalServices& services, const LocalServicesOptions&) {
  install_fake_calendar_management(*services.calendar);
  services.imports = std::make_unique<FakeCalendarImports>(*services.calendar);
}

}  // namespace

LocalServices::~LocalServices() {
  // Nothing is interjected through a calendar service on its way out.
  if (recorder) recorder->interject({});
  // No change is announced through services already gone.
  if (calendar) calendar->on_change({});
  // No reminder comes due through them either.
  reminder_delivery.reset();
  if (effective_reminders) effective_reminders->set_row_source({});
  // Servers stop before the recorder that wraps their requests.
  wellbeing_detail.reset();
  profile_edits.reset();
  peers.reset();
  posts.reset();
  wellbeing_reflections.reset();
  affirmation_preview.reset();
  profile.reset();
  user_settings.reset();
  effective_reminders.reset();
  event_reminders.reset();
  feedback.reset();
  calendar_access.reset();
  relationships.reset();
  google.reset();
  imports.reset();
  wellbeing_reads.reset();
  wellbeing.reset();
  notifications.reset();
  mailbox.reset();
  account_operations.reset();
  identity.reset();
  series.reset();
  calendar.reset();
  recorder.reset();
}

const std::vector<LocalServiceRow>& local_service_table() {
  static const std::vector<LocalServiceRow> table = {
      {"calendar", install_calendar},
      {"identity", install_identity},
      {"notifications", install_notifications},
      {"notification subscribers", install_notification_subscribers},
      {"wellbeing", install_wellbeing},
      {"wellbeing reads", install_wellbeing_reads},
      {"wellbeing detail", install_wellbeing_detail},
      {"wellbeing dialogs", install_wellbeing_dialogs},
      {"profile", install_profile},
      {"user settings", install_user_settings},
      {"reminders", install_reminders},
      {"feedback", install_feedback},
      {"relationships", install_relationships},
      {"profile media", install_profile_media},
      {"calendar access", install_calendar_access},
      {"reminder delivery", install_reminder_delivery},
      {"google", install_google},
      {"calendar imports", install_calendar_imports},
  };
  return table;
}

std::unique_ptr<LocalServices> start_local_services(const LocalServicesOptions& options, std::string& error) {
  auto services = std::make_unique<LocalServices>();
  services->store = LocalStateStore::open(options.database, error);
  if (!services->store) return nullptr;
  services->journal = RequestJournal::open(services->store, services->store->handle(), error);
  if (!services->journal) return nullptr;
  const std::uint64_t secret = std::stoull(services->store->value_or_store("entropy_key", std::to_string(random_u64())));
  services->recorder = std::make_unique<RequestRecorder>(services->journal, secret);
  try {
    services->calendar = std::make_unique<FakeCalendarService>(options.port);
  } catch (const std::exception& e) {
    error = std::string("cannot listen on 127.0.0.1:") + std::to_string(options.port) + ": " + e.what();
    return nullptr;
  }
  for (const auto& row : local_service_table()) row.install(*services, options);

  services->recorder->attach(services->calendar->server(), "main", main_port_observer(*services));
  services->recorder->attach(services->notifications->server(), "notifications");

  // Seeding only ever fills a database that holds nothing yet.
  auto seed_day = services->store->value("seed_day");
  if (!seed_day && options.seed && services->journal->next_seq() == 1) {
    services->store->set_value("demo_password", random_password());
    seed_day = std::to_string(options.seed_day.value_or(demo_today()));
    services->store->set_value("seed_day", *seed_day);
  }
  if (seed_day) {
    const std::int64_t day = std::stoll(*seed_day);
    // Databases seeded while the demo's wellbeing days counted in UTC keep
    // the journal's day they were seeded with.
    const std::int64_t wellbeing_day = std::stoll(services->store->value("wellbeing_seed_day").value_or(*seed_day));
    const std::string password = services->store->value("demo_password").value_or("");
    // Databases seeded before the sharing account could sign in get its
    // password now.
    const std::string sharer_password = services->store->value_or_store("sharer_password", random_password());
    services->recorder->run_seeding(day * 86400000LL, [&] {
      services->demo = seed_demo({*services->identity, *services->calendar, *services->series, *services->notifications},
                                 day, password, sharer_password);
      // The two demo accounts share calendars with each other directly, so
      // each lets its contacts do so, as its settings then say.
      for (const auto& user : {services->demo->user_uuid, services->demo->sharer_uuid}) {
        services->user_settings->set_value(user, "horlane", "allow_contact_calendar_direct_share", "1");
      }
      const auto account = services->identity->account(services->demo->user_uuid);
      services->profile->set_profile(services->demo->user_uuid,
                                     demo_profile(account ? account->handle : "", account ? account->display_name : ""));
      seed_demo_relationships(*services->relationships, services->demo->user_uuid, services->demo->sharer_uuid);
      // Everyone's profile as the others open it is their own.
      std::vector<std::string> profiled = seed_demo_peers(*services->profile, services->demo->sharer_uuid);
      profiled.push_back(services->demo->user_uuid);
      for (const auto& user : profiled) publish_profile(*services, user);
      seed_demo_calendar_access(*services->calendar_access, *services->calendar, services->demo->user_uuid,
                                services->demo->sharer_uuid);
      const date::sys_days today{date::days(wellbeing_day)};
      seed_demo_reflections(*services->wellbeing, *services->wellbeing_reads, services->demo->user_uuid,
                            date::format("%F", today), kDemoZone);
      // The answers behind the cells, which cover the month up to the real
      // today in the account's zone.
      seed_demo_answer_logs(*services->wellbeing, *services->wellbeing_reads, services->demo->user_uuid,
                            date::format("%F", date::sys_days{date::days(demo_today())}));
      // The demo wellbeing data is the demo account's: the sharing account
      // starts with none of its habits, answers or journal.
      services->wellbeing->edit([&](FakeWellbeingModel& m) { m.claim_unowned(services->demo->user_uuid); });
    });
  }
  if (options.prepare) services->recorder->run_seeding(0, [&] { options.prepare(*services); });
  services->replayed = services->recorder->replay();
  // A password reset since the seed is in the journal, not in the seed.
  services->demo = current_demo(*services);
  // Set before the services answer anyone: the recorder's lock publishes it.
  services->observe_demo_accounts = options.observe_demo_accounts;
  // The replay's mail went out when its requests were first answered.
  if (!options.mailbox.empty()) services->mailbox->deliver_to(options.mailbox);
  // Reminders come due on the rebuilt state, never on the replay's way there.
  if (options.reminder_clock_lead_ms) services->reminder_delivery->set_clock_lead(*options.reminder_clock_lead_ms);
  if (options.deliver_reminders) services->reminder_delivery->start();
  services->recorder->hold_answers(options.answer_holds);
  services->recorder->fail_answers(options.answer_failures);
  if (!options.event_retitle.empty() || !options.event_deletion.empty()) {
    services->recorder->interject(
        [&calendar = *services->calendar, retitle = options.event_retitle, deletion = options.event_deletion] {
          auto changes = take_event_retitle(calendar, retitle);
          for (auto& change : take_event_deletion(calendar, deletion)) changes.push_back(std::move(change));
          return changes;
        });
  }
  services->recorder->open();
  return services;
}

void LocalServices::end_every_session() {
  calendar->sign_out_everyone();
  notifications->close_sockets(4001, "session ended");
}

}  // namespace tavik::testing
