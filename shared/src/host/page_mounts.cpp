/*
 * Registers, under each page's kind, a function that builds the page when it is mounted and
 * returns its parts with a sync function. The sync closures own the views and share the page
 * state, so both stay alive as long as the mounted page can be synced. The sign-in pages share one
 * template for this, while the notifications page is put together by hand inside an empty page
 * root.
 */
#include "host/page_mounts.h"

#include "pages/notifications/notifications_view.h"
#include "pages/verify/verify_page.h"
#include "ui_common/page_root.h"

namespace qim_app_shared::host {

namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;
using ui_common::PageKind;

namespace {

/// A page whose build returns its views with their template in `parts`.
template <class Views, class Cells>
sp::PageMount form_page(Views (*build)(vc::VantrelController&, const sp::Rect&, const std::shared_ptr<Cells>&),
                        void (*sync)(vc::VantrelController&, const Views&, Cells&, const sp::Rect&),
                        std::shared_ptr<Cells> cells) {
  // Nothing is built here: the returned function does that on each call, with new views every time
  // over the same cells.
  return [build, sync, cells](vc::VantrelController& c, const sp::Rect& area) {
    // Held by shared_ptr so that the views outlive this call inside the sync closure.
    auto views = std::make_shared<Views>(build(c, area, cells));
    sp::MountedPage page{.parts = views->parts};
    page.sync = [views, sync, cells](vc::VantrelController& c, const sp::Rect& rect) { sync(c, *views, *cells, rect); };
    return page;
  };
}

}  // namespace

void add_page_mounts(sp::PageViewsInputs& inputs, const pages::sign_in_flow::SignInPageCells& sign_in,
                     const std::shared_ptr<pages::notifications::NotificationsPage>& notifications) {
  auto& mounts = inputs.mounts;
  // The mounts are indexed by the numeric value of the page kind.
  mounts[std::uint8_t(PageKind::Login)] =
      form_page(&pages::login::build_login_views, &pages::login::login_page_sync, sign_in.login);
  mounts[std::uint8_t(PageKind::CreateAccount)] =
      form_page(&pages::create_account::build_create_account_views,
                &pages::create_account::create_account_page_sync, sign_in.create_account);
  mounts[std::uint8_t(PageKind::Verify)] =
      form_page(&pages::verify::build_verify_views, &pages::verify::verify_page_sync, sign_in.verify);
  mounts[std::uint8_t(PageKind::Onboarding)] =
      form_page(&pages::onboarding::build_onboarding_views, &pages::onboarding::onboarding_page_sync,
                sign_in.onboarding);

  // Overlay and language are read now and copied into the mount, so both must be set in `inputs`
  // before this call; a later change there does not reach the page.
  const auto overlays = inputs.overlay.value_or(qim::vantrel_overlay::runtime::OverlayHandle{});
  const languages::Language language = inputs.language;
  mounts[std::uint8_t(PageKind::Notifications)] = [notifications, overlays, language](vc::VantrelController& c,
                                                                                     const sp::Rect& area) {
    sp::MountedPage page{.parts = uc::empty_page_root(c, area)};
    auto views = std::make_shared<pages::notifications::NotificationsViews>(
        pages::notifications::notifications_view_build(c, page.parts.content, notifications, overlays, language));
    // A copy for the closure, since `page` is a local that is gone once the mount returns.
    const auto root = page.parts;
    page.sync = [views, notifications, language, root](vc::VantrelController& c, const sp::Rect& rect) {
      // The root is arranged to the current rectangle first, so the view sync that follows runs on
      // an up-to-date layout.
      qim::vantrel_templates::template_arrange(root, c, rect);
      pages::notifications::notifications_view_sync(c, *views, *notifications, language);
    };
    return page;
  };
}

}  // namespace qim_app_shared::host
