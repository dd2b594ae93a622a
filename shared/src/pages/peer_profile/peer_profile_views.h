#pragma once
// The peer profile page: the banner with the picture over its corner, a
// card with the name and the public details, and a status line. Read only;
// the widgets follow the state's revision and the load's in-flight flag,
// and the card grows with its content.

#include <cstdint>
#include <string>
#include <utility>

#include "pages/peer_profile/peer_profile_state.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::peer_profile {

using WidgetId = qim::vantrel_controller::WidgetId;

struct PeerProfileViews {
  WidgetId banner = 0, avatar = 0, name = 0, card = 0, card_column = 0, details = 0, status = 0;
  /// The website between the details above it and the description below:
  /// a row of its label and a link, shown when the website is a web address.
  WidgetId website_row = 0, website_label = 0, website_link = 0, details_after = 0;
};

struct PeerProfileSyncCache {
  std::uint64_t revision = 0;
  bool in_flight = false;
  bool synced = false;
};

/// What the page says before a contact is chosen.
std::string no_peer_text();
inline constexpr float kPeerCardMinHeight = 260.0f;

/// The first of the name, the contact's name and the user id that is not blank, trimmed.
std::string peer_profile_name(const PeerProfile& profile);
/// The detail lines shown above the website (headline, public e-mail,
/// telephone, and the website itself when it is no web address) and below
/// it (the description).
std::pair<std::string, std::string> peer_profile_detail_parts(const PeerProfile& profile);
/// A focal point coordinate: clamped to 0..1, 0.5 when not finite.
float peer_focal(float value);

PeerProfileViews peer_profile_views_build(qim::vantrel_controller::VantrelController& c, WidgetId parent,
                                          PeerProfileHandles& handles);
/// Updates the widgets when the state or the load moved; sizes the card every frame.
void peer_profile_views_sync(qim::vantrel_controller::VantrelController& c, const PeerProfileViews& views,
                             PeerProfileHandles& handles, PeerProfileSyncCache& cache);

}  // namespace qim_app_shared::pages::peer_profile
