#pragma once
// Reading the profile service's replies and pushes into profile records:
// the whole profile, the dedicated picture and banner answers, pushed
// picture changes and the small-picture answer. Pure functions.

#include <optional>
#include <string>
#include <vector>

#include "core/kdSockets/robj.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::profile {

using core::kd_sockets::RObj;
using Texts = std::vector<std::string>;

/// Entry `i` of a reply list, empty when absent or the absent-text mark "|#|".
std::string reply_text(const Texts& list, std::size_t i);
/// A decimal number, 0.5 when absent or unreadable.
float anchor_value(const Texts& list, std::size_t i);
/// [url, token, header]: none when the url is blank.
std::optional<ProfileImageSource> image_source_from_list(const Texts& list);
/// (x, y) from entries 0 and 1, each 0.5 when absent or unreadable.
BannerAnchor banner_anchor_from_list(const Texts& list);

/// The profile an `API_ProfileAll` success reply describes (no identity, no bytes).
LoadedProfile loaded_profile_from_all(const RObj& reply);
/// The display name and handle of a confirmed identity, into the rows and
/// the cached basic answer's name entries.
void loaded_profile_apply_identity(LoadedProfile& profile, const PublicIdentity& identity);
/// The source of an `API_ProfilePic` success reply: p3 [token, header, url].
std::optional<ProfileImageSource> picture_source_from_reply(const RObj& reply);
/// The source and anchor of an `API_ProfileBanner` success reply: p3
/// [anchor x, anchor y, url], p4[0] [token, header].
std::optional<std::pair<ProfileImageSource, BannerAnchor>> banner_source_from_reply(const RObj& reply);

/// A pushed picture or banner change: url in p2, token and header from
/// p4[0]; a picture push may carry them in p3 instead, while a banner
/// push's p3 is its anchor and never a token.
std::optional<ProfileImageSource> image_source_from_push(const RObj& push, ProfileImageKind kind);
/// A pushed small picture as the `API_ProfileSmallPic` answer the session keeps.
std::optional<RObj> small_picture_reply_from_push(const RObj& push);

}  // namespace qim_app_shared::pages::profile
