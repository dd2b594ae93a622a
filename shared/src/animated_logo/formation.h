#pragma once
// The logo's figure as a function of its clock alone: the brand icon breaking
// into tiles, a breathing sphere of glyphs that swells into a torus, three
// orbits and the brand letters, and after 15 s an endless 20 s cycle of
// latitude bands, captions spelled on a sphere and spark bursts.

#include "animated_logo/logo_records.h"

namespace qim_app_shared::animated_logo {

/// smoothstep of u clamped to 0..1.
float logo_smooth(float u);

/// Refills `figure` for clock time `t` (seconds); lists keep their capacity.
void logo_figure_update(LogoFigure& figure, float t, const std::array<float, 5>& brand_offsets,
                        const std::array<LogoCaption, 2>& captions);

/// The latitude bands, captions (t ≥ 15) and sparks (t ≥ 17) over the formed figure.
void logo_bands(std::vector<LogoParticle>& particles, float t);
void logo_caption(std::vector<LogoParticle>& particles, float t, const std::array<LogoCaption, 2>& captions);
void logo_sparks(std::vector<LogoSpark>& sparks, float t);

}  // namespace qim_app_shared::animated_logo
