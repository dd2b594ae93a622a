#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/theme_artwork.h"

#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/range_decoration.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

/// A theme graphic keeps its tint as packed sRGB with the alpha beside it.
ArtworkIcon artwork_icon(const vantrel_theme::ThemeGraphicSource& g) {
  auto tint = vantrel_icon::colour_unpack_linear(static_cast<std::uint32_t>(g.value));
  tint[3] = g.placement[2];
  return {g.icon, g.width, g.height, tint};
}

std::shared_ptr<const RangeArtwork> build(const vantrel_theme::RangeDecoration& d) {
  auto art = std::make_shared<RangeArtwork>();
  art->handle = artwork_icon(d.main);
  art->spin_rate = d.factor;
  for (const auto& p : d.particles) art->sprites.push_back(artwork_icon(p));
  art->pulse_indices.assign(d.counts.begin(), d.counts.end());
  return art;
}

}  // namespace

std::shared_ptr<const RangeArtwork> range_artwork_from_theme(const vantrel_theme::Theme& theme) {
  const auto* decoration = static_cast<const vantrel_theme::RangeDecoration*>(theme.calendar_decoration);
  if (!decoration) return nullptr;
  // Decorations live for the whole run, so their address names them.
  thread_local const vantrel_theme::RangeDecoration* last = nullptr;
  thread_local std::shared_ptr<const RangeArtwork> built;
  if (decoration != last) {
    built = build(*decoration);
    last = decoration;
  }
  return built;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
