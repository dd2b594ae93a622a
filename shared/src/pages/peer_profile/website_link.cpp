/*
 * Decides whether a profile's website may be a link and makes the button that opens it. The
 * address check returns the trimmed address or an empty string, and the page shows the link row
 * only for a non-empty one. The button is created without an address; setting one gives it both
 * its label and its tap action.
 */
#include "pages/peer_profile/website_link.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/log.h"
#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "platform/url_opener.h"
#include "vantrel_theme/theme.h"

namespace qim_app_shared::pages::peer_profile {

namespace vb = qim::vantrel_widgets::vantrel_button;

namespace {

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
           return p == std::tolower(static_cast<unsigned char>(c));
         });
}

}  // namespace

std::string website_address(std::string_view text) {
  const std::string_view trimmed = qim::trim_unicode_space(text);
  const bool web = starts_with_ignoring_case(trimmed, "https://") || starts_with_ignoring_case(trimmed, "http://");
  // An address with a space or a control character in it is no address: it
  // would reach the handler as something else than what the page shows.
  const bool clean = std::none_of(trimmed.begin(), trimmed.end(), [](char ch) {
    // The cast matters where char is signed: bytes of non-ASCII letters would be negative and be
    // rejected as control characters.
    const auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7f;
  });
  return web && clean ? std::string(trimmed) : std::string();
}

std::unique_ptr<vb::VantrelButton> website_link_new() {
  // Maps a colour part from 0..1 to a byte, clamping first so that the result fits; 0.2 becomes
  // 51.
  const auto channel = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  const auto accent = qim::vantrel_theme::theme().accent;
  auto link = std::make_unique<vb::VantrelButton>();
  // No fill and no decoration, so the button looks like text in the accent colour.
  link->style.fill_alpha = 0.0f;
  link->style.decoration = {};
  link->style.focus_decoration = {};
  link->style.font_size = 13.0f;
  link->style.line_height = 18.0f;
  link->style.label_colour = qim::vantrel_theme::pack_rgba(channel(accent[0]), channel(accent[1]), channel(accent[2]));
  link->label_alignment = 0;
  return link;
}

void website_link_set(vb::VantrelButton& link, const std::string& address) {
  link.label = address;
  // The handler keeps its own copy of the address, as it runs long after this call. A failed open
  // is only logged.
  link.on_tap = [address](const qim::vantrel_widgets::Rect&) {
    if (auto opened = qim::platform::open_url(address); !opened) {
      qim::log::warn("peer_profile", "could not open the website: " + opened.error().message);
    }
  };
}

}  // namespace qim_app_shared::pages::peer_profile
