#pragma once
// The loopback services of tavik-local-services: identity, calendar and
// wellbeing on one port, notifications (which claim "/api" too) on a second.
// Each service is a row of the service table. Their state is rebuilt at start
// from the optional demo seed and the request journal of the database.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_calendar/fake_calendar_series.h"
#include "testing/fake_calendar/fake_calendar_access.h"
#include "testing/fake_calendar/fake_calendar_feedback.h"
#include "testing/fake_calendar/fake_calendar_imports.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_relationships.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_detail.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"
#include "testing/fake_calendar/fake_wellbeing_reflections.h"
#include "testing/fake_calendar/fake_wellbeing_affirmation_preview.h"
#include "testing/fake_identity/fake_account_operations.h"
#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_google/fake_google.h"
#include "testing/fake_notifications/fake_notification_service.h"
#include "testing/fake_profile/fake_own_profile.h"
#include "testing/fake_profile/fake_peer_profiles.h"
#include "testing/fake_profile/fake_posts.h"
#include "testing/fake_profile/fake_profile_edits.h"
#include "testing/fake_user_settings/fake_user_settings.h"
#include "testing/local_services/demo_seed.h"
#include "testing/local_services/local_mailbox.h"
#include "testing/local_services/local_state_store.h"
#include "testing/local_services/request_recorder.h"

namespace tavik::testing {

struct LocalServices;
class FakeEffectiveReminders;
class FakeEventReminders;
class ReminderDelivery;

struct LocalServicesOptions {
  std::uint16_t port = 0;  // 0: any free port
  std::string database;    // the SQLite file of the lasting state
  std::vector<std::pair<std::string, std::string>> sessions;  // (user uuid, session token) accepted
  /// Write the demo data when the database holds nothing yet.
  bool seed = false;
  /// The seed's day (days since 1970-01-01); none: today in the demo's zone.
  std::optional<std::int64_t> seed_day;
  /// Builds on the fresh services before the journal is replayed.
  std::function<void(LocalServices&)> prepare;
  /// Where the codes the identity service mails are appended once the
  /// services answer (see LocalMailbox); empty: nowhere.
  std::filesystem::path mailbox;
  /// Answers that wait while a file exists (see AnswerHold).
  std::vector<AnswerHold> answer_holds;
  /// Requests refused while a file exists (see AnswerFailure).
  std::vector<AnswerFailure> answer_failures;
  /// The notification service's port; 0: any free port.
  std::uint16_t notification_port = 0;
  /// How long the identity tokens issued last; none: an hour, as the
  /// identity service issues them.
  std::optional<std::chrono::seconds> token_lifetime;
  /// A control file asking for an event to be changed elsewhere (see
  /// take_event_retitle); empty: none.
  std::filesystem::path event_retitle;
  /// A control file asking for an event to be deleted elsewhere (see
  /// take_event_deletion); empty: none.
  std::filesystem::path event_deletion;
  /// A file of events (one JSON object a line, as Google's listing gives
  /// them) added to the demo Google calendar; empty: none.
  std::filesystem::path google_events;
  /// Whether reminders come due: the program's services deliver them; in a
  /// test's own services the demo's reminders would otherwise reach sockets
  /// the test reads for something else.
  bool deliver_reminders = false;
  /// How far the reminders' clock runs ahead of the wall clock at start
  /// (see ReminderDelivery::set_clock_lead); none: with it.
  std::optional<std::int64_t> reminder_clock_lead_ms;
  /// Called after each answered request that may change state, with the
  /// demo accounts' e-mail addresses and passwords as they sign in now (a
  /// reset through the mailbox's link changes them); never while the
  /// journal is replayed. Runs on a server thread, one request at a time.
  std::function<void(const DemoAccount&)> observe_demo_accounts;
};

struct LocalServices {
  std::shared_ptr<LocalStateStore> store;
  std::shared_ptr<RequestJournal> journal;
  /// Owns the loopback server that identity, calendar and wellbeing route on.
  std::unique_ptr<FakeCalendarService> calendar;
  std::unique_ptr<FakeCalendarSeries> series;
  std::unique_ptr<FakeIdentity> identity;
  /// Password resets, account deletion and each account's signed-in devices.
  std::unique_ptr<FakeAccountOperations> account_operations;
  /// Verification codes and password reset links, mailed to a file.
  std::unique_ptr<LocalMailbox> mailbox;
  std::unique_ptr<FakeNotificationService> notifications;
  std::unique_ptr<FakeWellbeing> wellbeing;
  std::unique_ptr<FakeWellbeingReads> wellbeing_reads;
  std::unique_ptr<FakeWellbeingDetail> wellbeing_detail;
  std::unique_ptr<FakeWellbeingReflections> wellbeing_reflections;
  std::unique_ptr<FakeAffirmationPreview> affirmation_preview;
  std::unique_ptr<FakeOwnProfileService> profile;
  /// Each account's eight settings rows.
  std::unique_ptr<FakeUserSettingsService> user_settings;
  /// The reminders page's list, and the reminders the event editor sets.
  std::unique_ptr<FakeEffectiveReminders> effective_reminders;
  std::unique_ptr<FakeEventReminders> event_reminders;
  /// Due reminders, pushed to their recipients at their time.
  std::unique_ptr<ReminderDelivery> reminder_delivery;
  /// Feedback submissions, each request uuid kept once.
  std::unique_ptr<FakeFeedback> feedback;
  std::unique_ptr<FakeRelationships> relationships;
  std::unique_ptr<FakeProfileEdits> profile_edits;
  std::unique_ptr<FakePeerProfiles> peers;
  std::unique_ptr<FakePosts> posts;
  /// Who may use which calendar; grants are pushed to the person.
  std::unique_ptr<FakeCalendarAccess> calendar_access;
  /// Google's OAuth and Calendar endpoints, on a port of their own.
  std::unique_ptr<FakeGoogle> google;
  std::unique_ptr<FakeCalendarImports> imports;
  /// The demo accounts as they signed in when the services started: the
  /// seed's, with what the replayed journal changed since.
  std::optional<DemoAccount> demo;
  std::function<void(const DemoAccount&)> observe_demo_accounts;
  std::size_t replayed = 0;
  /// Declared last: stops journaling before the services go.
  std::unique_ptr<RequestRecorder> recorder;

  ~LocalServices();
  std::string base_url() const { return calendar->base_url(); }
  std::string notification_url() const { return notifications->base_url(); }
  std::string google_url() const { return google->base_url(); }
  /// Ends every signed-in session, as the service does when an account's
  /// sessions are revoked: requests with them are refused and the open
  /// realtime sockets close with "session no longer valid", which signs the
  /// applications out. Sessions signed in again later are served as usual.
  void end_every_session();
};

struct LocalServiceRow {
  const char* name;
  /// Adds the service to `services`, whose store and server exist already.
  void (*install)(LocalServices& services, const LocalServicesOptions& options);
};

/// Every service the program runs, in the order they are installed.
const std::vector<LocalServiceRow>& local_service_table();

/// Opens the database, listens, installs every service, seeds and replays;
/// null with `error` set when the database or the port cannot be had.
std::unique_ptr<LocalServices> start_local_services(const LocalServicesOptions& options, std::string& error);

}  // namespace tavik::testing
