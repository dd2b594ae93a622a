/*
 * Decides whether a user is shown the feature survey and remembers that it happened, so that it
 * appears once per user. An offer checks the remembered flag, waits while the overlays are busy,
 * and then posts the presentation, which checks everything again before it opens the dialog. The
 * flag lives in the user's stored metadata, with a per-process cache in front that saves reading
 * the store on each offer.
 */
#include "shell/dialogs/feature_survey/feature_survey_presentation.h"

#include <map>
#include <mutex>
#include <set>

#include "base/log.h"
#include "core/kdSockets/runtime_services.h"
#include "core/user_metadata/user_metadata.h"
#include "languages/ui_text.h"
#include "shell/dialogs/about/snapshot/signed_in_snapshot.h"
#include "shell/dialogs/feature_survey/feature_survey_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::feature_survey {
namespace {

namespace md = core::user_metadata;
namespace rt = qim::vantrel_overlay::runtime;

constexpr const char* kLogTarget = "qim_app_shared::shell::dialogs::feature_survey";
constexpr const char* kOpenedKey = "feature_feedback_opened";

// One mutex guards both containers. It is held only for short lookups and updates, not while the
// store is read or a line is logged.
struct SurveyCache {
  std::mutex mutex;
  std::map<std::string, bool> opened;
  // (account, error) pairs already logged, so a failing store is reported once.
  std::set<std::pair<std::string, std::string>> logged;
};

SurveyCache& cache() {
  static SurveyCache c;
  return c;
}

// The text is part of the key, so a different error for the same user is still logged.
void warn_once(const std::string& user, const std::string& prefix, const std::string& error) {
  {
    std::lock_guard lock(cache().mutex);
    if (!cache().logged.emplace(user, prefix + error).second) return;
  }
  qim::log::warn(kLogTarget, prefix + error);
}

qim::Result<void> remember_presented(const std::string& user) {
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Feature survey storage is unavailable");
  // Held across load, change and store: another writer that takes this lock cannot slip in between
  // and have its keys overwritten.
  std::lock_guard lock(md::user_metadata_lock());
  auto document = md::load_user_metadata(*services->storage, user);
  if (!document) return tl::unexpected(document.error());
  (*document)[kOpenedKey] = true;
  return md::store_user_metadata(*services->storage, user, *document);
}

bool blocked(const OverlayHandle& overlay) {
  return rt::overlay_blocks_page_input(overlay) || rt::overlay_has_pending_work(overlay);
}

}  // namespace

// Both answers are cached, "not opened" too. A failed read is not, so the next call tries the
// store again.
qim::Result<bool> feature_survey_was_opened(const std::string& user_uuid) {
  {
    std::lock_guard lock(cache().mutex);
    if (auto found = cache().opened.find(user_uuid); found != cache().opened.end()) return found->second;
  }
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Feature survey storage is unavailable");
  auto document = md::load_user_metadata(*services->storage, user_uuid);
  if (!document) return tl::unexpected(document.error());
  const auto flag = document->find(kOpenedKey);
  // A missing key or a value that is not a boolean counts as not opened.
  const bool opened = flag != document->end() && flag->is_boolean() && flag->get<bool>();
  std::lock_guard lock(cache().mutex);
  cache().opened[user_uuid] = opened;
  return opened;
}

SurveyPresentation feature_survey_present(const OverlayHandle& overlay, const std::string& user_uuid) {
  if (!about::signed_in_snapshot_for_user(user_uuid)) return SurveyPresentation::NotDue;
  if (blocked(overlay)) return SurveyPresentation::Blocked;
  auto opened = feature_survey_was_opened(user_uuid);
  if (!opened) {
    warn_once(user_uuid, languages::ui_text(texts::program::could_not_read_feature), opened.error().message);
    return SurveyPresentation::Failed;
  }
  if (*opened) return SurveyPresentation::NotDue;
  // Stored before the dialog opens. If the store fails, the survey is not shown, since it would
  // otherwise come back each time.
  if (auto stored = remember_presented(user_uuid); !stored) {
    warn_once(user_uuid, languages::ui_text(texts::program::could_not_remember_feature), stored.error().message);
    return SurveyPresentation::Failed;
  }
  {
    std::lock_guard lock(cache().mutex);
    // The check above has cached false for this user; without this update the survey could be
    // presented again in the same process.
    cache().opened[user_uuid] = true;
  }
  auto state = std::make_shared<FeatureSurveyState>();
  state->owner = user_uuid;
  feature_survey_dialog_open(overlay, std::move(state));
  return SurveyPresentation::Shown;
}

void feature_survey_offer(const OverlayHandle& overlay, const std::string& user_uuid,
                          std::function<void(const std::string&)> rearm) {
  auto opened = feature_survey_was_opened(user_uuid);
  if (!opened) {
    warn_once(user_uuid, languages::ui_text(texts::program::could_not_read_feature), opened.error().message);
    return;
  }
  if (*opened) return;
  // Waiting for a free page costs no frame: the next frame that comes asks again.
  if (blocked(overlay)) {
    // The caller is asked to offer again later; without a callback the offer simply ends here.
    if (rearm) rearm(user_uuid);
    return;
  }
  // The overlays may have become busy by the time this runs, so the presentation checks again and
  // a block rearms the offer once more.
  rt::overlay_post_completion(overlay, [user_uuid, rearm](OverlayHandle& h) {
    if (feature_survey_present(h, user_uuid) == SurveyPresentation::Blocked && rearm) rearm(user_uuid);
  });
}

}  // namespace qim_app_shared::shell::dialogs::feature_survey
