/*
 * Keeps the signed-in user's account details and turns finished account tasks into page state. A
 * frame calls account_settings_load_if_needed to start the details load and
 * apply_account_task_result to take what the slot holds. The settings mutex guards the shared
 * details, while the slot carries results over from the worker. When an outcome ends the session,
 * the slot is reset and the details are cleared.
 */
#include "core/account_settings/account_settings.h"

#include "core/account_settings/account_time_text.h"
#include "core/kdCore/session_commit.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::account_settings {
namespace {

namespace kc = kd_core;

bool session_present(const kc::SessionSnapshot& s) {
  return !s.session_token.empty() && !s.user_uuid.empty() && !s.email.empty();
}

// Leaves attempted_for alone; account_settings_pages_left is what clears it.
void clear(AccountSettings& settings) {
  std::lock_guard lock(settings.mutex);
  settings.details.reset();
  settings.user_name.clear();
  settings.loaded_for.clear();
  settings.loaded = false;
}

}  // namespace

std::optional<std::vector<kc::DeviceRecord>> account_devices(AccountSettings& settings) {
  std::lock_guard lock(settings.mutex);
  if (!settings.details) return std::nullopt;
  // The list is copied under the lock, so the caller can use it after the lock is released.
  return settings.details->devices;
}

void account_settings_load_if_needed(AccountCells& cells, std::string_view loading_text) {
  const auto snapshot = kc::current_session_snapshot();
  if (!session_present(snapshot)) return;
  // Checked before attempted_for is set, so a busy slot doesn't use up this visit's one attempt.
  if (cells.slot->busy()) return;
  {
    std::lock_guard lock(cells.settings->mutex);
    if (cells.settings->loaded && cells.settings->loaded_for == snapshot.user_uuid) return;
    if (cells.settings->attempted_for == snapshot.user_uuid) return;
    // Recorded before the load starts, so the following frames return above even if the load
    // fails.
    cells.settings->attempted_for = snapshot.user_uuid;
  }
  account_details_load_start(cells.slot, snapshot, std::string(loading_text));
}

void account_settings_pages_left(AccountCells& cells) {
  std::lock_guard lock(cells.settings->mutex);
  cells.settings->attempted_for.clear();
}

std::string deletion_message(std::int64_t deadline_ms, languages::Language language) {
  const auto deadline = deadline_text(deadline_ms, language);
  // When the deadline gives no text, a translated general phrase takes its place in the sentence.
  return std::string(languages::translate(language, texts::settings::your_account_is_scheduled)) +
         deadline.value_or(std::string(languages::translate(language, texts::settings::the_scheduled_date))) +
         std::string(languages::translate(language, texts::settings::sign_in_successfully_before));
}

AccountTaskOutcome apply_account_task_result(AccountCells& cells, languages::Language language) {
  auto result = cells.slot->take_result();
  if (!result) return {};
  // A failed task becomes a notice only; the details and the session stay as they were.
  if (!*result)
    return {.notice =
                AccountNotice{std::string(languages::translate(language, texts::settings::settings)), result->error()}};
  const auto snapshot = kc::current_session_snapshot();
  AccountTaskOutcome outcome;
  std::visit(
      [&](auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, AccountDetails>) {
          std::lock_guard lock(cells.settings->mutex);
          cells.settings->details = std::move(r.load);
          cells.settings->user_name = snapshot.primary_login_identifier;
          cells.settings->loaded_for = snapshot.user_uuid;
          cells.settings->loaded = true;
        } else if constexpr (std::is_same_v<R, DeviceChanged>) {
          {
            std::lock_guard lock(cells.settings->mutex);
            // The details may be absent; the device change then has no list to update and is
            // passed over.
            if (cells.settings->details) {
              for (auto& d : cells.settings->details->devices) {
                if (d.device_id != r.key) continue;
                d = r.device;
                break;
              }
            }
          }
          outcome.leave = !session_present(snapshot);
        } else if constexpr (std::is_same_v<R, SignedOut>) {
          // The guard holds the client state lock while the local session is signed out.
          auto guard = kc::client_state_lock();
          kc::client_sign_out_local(guard.session());
          outcome.leave = true;
        } else {
          // The one remaining alternative is DeletionScheduled.
          outcome.leave = true;
          outcome.notice =
              AccountNotice{std::string(languages::translate(language, texts::settings::account_deletion_scheduled)),
                            deletion_message(r.deadline_ms, language)};
        }
      },
      **result);
  if (outcome.leave) {
    // Runs after the visit, when the branches have released the settings mutex: clear locks it
    // again, and std::mutex can't be locked twice by one thread.
    cells.slot->reset();
    clear(*cells.settings);
  }
  return outcome;
}

}  // namespace qim_app_shared::core::account_settings
