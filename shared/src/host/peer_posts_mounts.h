#pragma once
// The peer profile page and the posts page as the host hands them to the
// shell: their widgets over the host's handles, stepped only while shown.

#include <memory>

#include "pages/peer_profile/peer_profile_state.h"
#include "pages/posts/posts_feed_state.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

void add_peer_profile_mount(shell::pages::PageViewsInputs& inputs, const pages::peer_profile::PeerProfileHandles& handles);
/// `selected_tab` outlives rebuilt widgets.
void add_posts_mount(shell::pages::PageViewsInputs& inputs, std::shared_ptr<pages::posts::PostsPageState> page,
                     std::shared_ptr<std::size_t> selected_tab);

}  // namespace qim_app_shared::host
