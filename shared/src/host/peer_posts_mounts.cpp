/*
 * Registers the mounts of the peer profile and posts pages. Each builds its views inside an empty
 * page root and returns a sync function that arranges the root and then updates the views. What a
 * sync needs later is held by its closure, because the locals of the build are gone by then.
 */
#include "host/peer_posts_mounts.h"

#include "pages/peer_profile/peer_profile_views.h"
#include "pages/posts/posts_views.h"
#include "ui_common/page_root.h"

namespace qim_app_shared::host {

namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;
namespace pe = pages::peer_profile;
namespace po = pages::posts;

void add_peer_profile_mount(sp::PageViewsInputs& inputs, const pe::PeerProfileHandles& handles) {
  inputs.mounts[std::uint8_t(uc::PageKind::PeerProfile)] = [handles](vc::VantrelController& c, const sp::Rect& area) {
    sp::MountedPage mounted{.parts = uc::empty_page_root(c, area)};
    // One copy of the handles per mount, shared by build and sync so that both work on the same
    // object.
    auto own = std::make_shared<pe::PeerProfileHandles>(handles);
    auto views = std::make_shared<pe::PeerProfileViews>(pe::peer_profile_views_build(c, mounted.parts.content, *own));
    // Created with the views, so a newly built page does not start from the cache of an earlier
    // one.
    auto cache = std::make_shared<pe::PeerProfileSyncCache>();
    const auto root = mounted.parts;
    mounted.sync = [views, cache, own, root](vc::VantrelController& c, const sp::Rect& rect) {
      qim::vantrel_templates::template_arrange(root, c, rect);
      pe::peer_profile_views_sync(c, *views, *own, *cache);
    };
    return mounted;
  };
}

void add_posts_mount(sp::PageViewsInputs& inputs, std::shared_ptr<po::PostsPageState> page,
                     std::shared_ptr<std::size_t> selected_tab) {
  inputs.mounts[std::uint8_t(uc::PageKind::Posts)] = [page, selected_tab](vc::VantrelController& c, const sp::Rect& area) {
    sp::MountedPage mounted{.parts = uc::empty_page_root(c, area)};
    auto views = std::make_shared<po::PostsViews>(po::posts_views_build(c, mounted.parts.content, *page, selected_tab));
    const auto root = mounted.parts;
    // Holding `page` keeps the state alive for the views, which were given it by plain
    // dereference; `selected_tab` is handed over at build only.
    mounted.sync = [views, page, root](vc::VantrelController& c, const sp::Rect& rect) {
      qim::vantrel_templates::template_arrange(root, c, rect);
      po::posts_views_sync(c, *views, *page);
    };
    return mounted;
  };
}

}  // namespace qim_app_shared::host
