#pragma once
// A peer's website on their profile page: shown as a link that the desktop's
// browser opens. Only web addresses (http or https) are handed over; any
// other text stays plain text.

#include <memory>
#include <string>
#include <string_view>

#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::pages::peer_profile {

/// The trimmed text when it is an http or https address without white space
/// or control characters, else empty.
std::string website_address(std::string_view text);

/// A borderless button in the theme's accent colour, its label left-aligned:
/// it reads as a link, and a tap opens `address` in the browser.
std::unique_ptr<qim::vantrel_widgets::vantrel_button::VantrelButton> website_link_new();
/// Points the link at `address` (already checked by `website_address`).
void website_link_set(qim::vantrel_widgets::vantrel_button::VantrelButton& link, const std::string& address);

}  // namespace qim_app_shared::pages::peer_profile
