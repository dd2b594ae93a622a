#pragma once
// The onboarding page: first and last name of a new account. Its widgets
// follow the session's names until the user types; its button is enabled
// while both names are valid and completes the account details.

#include <atomic>
#include <memory>
#include <mutex>

#include "pages/onboarding/account_details.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "pages/sign_in_dialogs/sign_in_form.h"

namespace qim_app_shared::pages::onboarding {

using sign_in_dialogs::VantrelController;
using sign_in_dialogs::WidgetId;
using qim::vantrel_widgets::Rect;

struct OnboardingCells {
  std::mutex form_mutex;
  AccountDetailsForm form;
  std::atomic<bool> names_changed{false};
  std::shared_ptr<SignInSlot> slot = std::make_shared<SignInSlot>();
  sign_in_dialogs::ProgressCellRef progress = std::make_shared<sign_in_dialogs::ProgressCell>();
  sign_in_dialogs::OverlayHandle overlay;
};
using OnboardingCellsRef = std::shared_ptr<OnboardingCells>;

struct OnboardingViews {
  qim::vantrel_templates::MountedTemplate parts;
  WidgetId first = 0, last = 0, save = 0;
};

OnboardingViews build_onboarding_views(VantrelController& c, const Rect& window, const OnboardingCellsRef& cells);
void onboarding_page_sync(VantrelController& c, const OnboardingViews& views, OnboardingCells& cells,
                          const Rect& page);

/// "Save & Continue": validates the names and starts the completion task.
void start_account_details_completion(const OnboardingCellsRef& cells);

}  // namespace qim_app_shared::pages::onboarding
