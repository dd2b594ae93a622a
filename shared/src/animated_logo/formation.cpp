/*
 * Computes the whole figure as a function of the elapsed time t; the only thing reused between
 * frames is the previous depth order, as a head start for sorting. logo_figure_update drives it:
 * nothing shows until 2.5 s, then tiles carry the particles from a flat grid to the sphere and
 * orbits until 7.45 s. From 15 s, bands and then captions pull some particles out of place, and
 * sparks join at 17 s. Positions are built in space with a depth and projected through
 * perspective, and steps that move a particle later undo that projection first.
 */
#include "animated_logo/formation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qim_app_shared::animated_logo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kCamera = 3.8f;

struct TileCell {
  Vec2 pos;
  float delay, phase;
};

struct SpherePoint {
  float x, y, z, polar, azimuth, cos_az, sin_az;
};

// The 81 cells of a 9 by 9 grid over -1 to 1, with centres from -8/9 to 8/9. Each 3 by 3 block has
// its own starting delay, plus up to 0.1 s within the block, so delays run from 0 to 0.74 s. The
// time limits further down rely on that maximum.
const std::array<TileCell, 81>& tile_grid() {
  static const auto grid = [] {
    constexpr float kBlock[9] = {0.24f, 0.40f, 0.08f, 0.48f, 0.00f, 0.32f, 0.16f, 0.56f, 0.64f};
    std::array<TileCell, 81> g{};
    for (int i = 0; i < 81; ++i) {
      const int c = i % 9, r = i / 9;
      g[i].pos = {float(2 * c + 1) / 9 - 1, float(2 * r + 1) / 9 - 1};
      g[i].delay = kBlock[3 * (r / 3) + c / 3] + 0.025f * float(r % 3 + c % 3);
      g[i].phase = 0.47f * float(i);
    }
    return g;
  }();
  return grid;
}

// Even heights and a turn by the golden angle, about 2.39996 rad a point, spread the points evenly
// over the sphere. Heights stop at 215/216 either way, so no point falls on a pole, where the
// azimuth would be undefined.
const std::array<SpherePoint, 216>& sphere_points() {
  static const auto points = [] {
    std::array<SpherePoint, 216> p{};
    for (int i = 0; i < 216; ++i) {
      const float y = 1 - float(2 * i + 1) / 216;
      const float r = std::sqrt(1 - y * y);
      const float angle = float(i) * kPi * 0.763932f;
      const float x = r * std::cos(angle), z = r * std::sin(angle);
      const float az = std::atan2(z, x);
      p[i] = {x, y, z, std::acos(y), az, std::cos(az), std::sin(az)};
    }
    return p;
  }();
  return points;
}

const std::array<std::array<float, 4>, 24>& orbit_points() {
  static const auto points = [] {
    std::array<std::array<float, 4>, 24> p{};
    for (int k = 0; k < 24; ++k) {
      const float a = 2 * kPi * float(k) / 24;
      p[k] = {std::sin(a), std::cos(a), std::sin(3 * a), std::cos(3 * a)};
    }
    return p;
  }();
  return points;
}

float clamp01(float u) { return std::clamp(u, 0.0f, 1.0f); }
// Size factor for a depth, larger being nearer: 0 gives 1 and 1 gives 3.8 / 2.8, about 1.36. Depth
// must stay below kCamera. Multiplying by the inverse restores the unprojected position.
float perspective(float depth) { return kCamera / (kCamera - depth); }
float depth_alpha(float depth) { return 0.28f + 0.66f * clamp01((depth + 1.2f) / 2.4f); }

struct Frame {
  float tau, J, A, psi, theta, rho, w, b;
  std::array<float, 3> o, phi, iota;
};

// J rises from 0 to 1 between 5 and 8 s and scales most of the deformations, so they set in
// gradually on a figure that has just formed.
Frame shared_parameters(float t) {
  Frame f{};
  f.tau = std::max(t - 5, 0.0f);
  f.J = logo_smooth(f.tau / 3);
  f.A = logo_smooth((std::sin(0.193f * f.tau) - 0.1f) / 0.9f);
  f.psi = 0.4f * t + 0.7f * f.J * std::sin(0.233f * f.tau);
  f.theta = 0.32f + 0.22f * std::sin(0.17f * t) + 0.45f * f.J * std::sin(0.127f * f.tau);
  f.rho = -0.31f * f.tau;
  f.w = f.J * std::sin(0.283f * f.tau);
  f.b = 0.045f * std::sin(0.71f * f.tau);
  for (int k = 0; k < 3; ++k) {
    f.o[k] = 0.06f * f.J * std::sin(0.419f * t + float(k));
    f.phi[k] = 0.13f * t + 2 * kPi * float(k) / 3 + 0.35f * f.J * std::sin(0.317f * t + float(k));
    f.iota[k] = 0.65f + 0.48f * float(k) + 0.65f * f.J * std::sin(0.229f * t + float(k));
  }
  return f;
}

struct Placed {
  float x, y, depth;
};

// Blends the sphere point towards a ring-shaped tube of radius 0.27 by aj, then swells, twists and
// finally turns it by psi and tilts it by theta. The order matters, as each step works on the
// result of the one before.
Placed sphere_particle(int j, const Frame& f) {
  const SpherePoint& s = sphere_points()[j];
  const float aj = f.A * f.J;
  const float gamma = 2 * s.polar + 0.37f * f.tau;
  const float rt = 0.68f + 0.27f * std::cos(gamma);
  float X = (1 - aj) * s.x + aj * rt * s.cos_az;
  float Y = (1 - aj) * s.y + aj * 0.27f * std::sin(gamma);
  float Z = (1 - aj) * s.z + aj * rt * s.sin_az;
  const float breathe = 1 + f.J * (f.b + 0.055f * std::sin(7 * s.polar + 2 * s.azimuth - 1.13f * f.tau));
  X *= breathe, Y *= breathe, Z *= breathe;
  const float twist = 2.1f * f.w * Y;
  // Both new coordinates are taken from the old X and Z before either is replaced.
  const float X1 = X * std::cos(twist) + Z * std::sin(twist), Z1 = Z * std::cos(twist) - X * std::sin(twist);
  X = X1, Z = Z1;
  // Every fourth particle forms an inner shell at 0.73 of the size with a rotation of its own.
  if (j % 4 == 0) {
    const float X2 = 0.73f * (X * std::cos(f.rho) + Z * std::sin(f.rho));
    const float Z2 = 0.73f * (Z * std::cos(f.rho) - X * std::sin(f.rho));
    X = X2, Y = 0.73f * Y, Z = Z2;
  }
  const float x = X * std::cos(f.psi) + Z * std::sin(f.psi);
  const float e = Z * std::cos(f.psi) - X * std::sin(f.psi);
  return {x, Y * std::cos(f.theta) - e * std::sin(f.theta), e * std::cos(f.theta) + Y * std::sin(f.theta)};
}

Placed orbit_particle(int j, float t, const Frame& f) {
  // Three rings of 36 particles: j = 260 gives q = 44, so ring 1, place 8.
  const int q = j - 216, k = q / 36, m = q % 36;
  const float alpha = 2 * kPi * float(m) / 36 + 0.3f * t;
  const float radius = 1.08f + 0.035f * std::sin(6 * alpha + t) + f.o[k];
  const float h = 0.12f * f.J * std::sin(3 * alpha + 0.53f * t);
  const float x0 = radius * std::cos(alpha), y0 = radius * std::sin(alpha);
  const float x = x0 * std::cos(f.phi[k]) + h * std::sin(f.phi[k]);
  const float u = h * std::cos(f.phi[k]) - x0 * std::sin(f.phi[k]);
  return {x, y0 * std::cos(f.iota[k]) - u * std::sin(f.iota[k]), u * std::cos(f.iota[k]) + y0 * std::sin(f.iota[k])};
}

// Fades the letters in from 4.5 to 7.5 s; P moves them between a row, the word, and separate
// orbits. Their ids 324 to 328 continue those of the particles already in the list, which keeps
// index and id equal.
void brand_letters(std::vector<LogoParticle>& out, float t, const Frame& f, const std::array<float, 5>& offsets) {
  const float L = logo_smooth((t - 4.5f) / 3);
  const float F = logo_smooth(3 * logo_smooth((t - 1.5f) / 3.5f));
  const float P = logo_smooth((std::sin(0.47f * f.tau) - 0.15f) / 0.75f) * logo_smooth(f.tau / 1.5f);
  const float a = 0.9f * t + 0.5f * std::sin(0.41f * t);
  const float spacing = 14 + 2.1f * std::cos(a);
  for (int i = 0; i < 5; ++i) {
    const Placed word{offsets[i] * spacing / 60 + 0.52f * std::sin(a), 0.42f * std::sin(0.77f * a), 1.05f * std::cos(a)};
    const float O = 2.2f * t + 2 * kPi * float(i) / 5;
    const float r = 0.8f + 0.18f * std::sin(0.6f * t + float(i));
    const Placed orbit{r * std::cos(O), 0.65f * r * std::sin(O), 0.7f * std::sin(0.7f * O + float(i))};
    const float x = (1 - P) * word.x + P * orbit.x, y = (1 - P) * word.y + P * orbit.y;
    const float depth = (1 - P) * word.depth + P * orbit.depth;
    const float k = perspective(depth);
    out.push_back({324 + std::uint64_t(i), 50 + std::uint64_t(i), {x * k, y * k}, depth,
                   (0.85f + 0.12f * depth) * F * L, 14 + 2 * depth, true});
  }
}

void fill_tiles(std::vector<LogoTile>& tiles, const std::vector<LogoParticle>& particles, float t) {
  tiles.clear();
  // The last tile starts to leave at 7.4 + 0.4 * 0.74 s and is gone 2.4 s later, at about 10.1 s,
  // just inside this limit.
  if (!(t > 2.5f && t < 10.2f)) return;
  for (const LogoParticle& p : particles) {
    if (p.id > 80) continue;
    const TileCell& cell = tile_grid()[p.id];
    const float out = logo_smooth((t - 7.4f - 0.4f * cell.delay) / 2.4f);
    if (out >= 1) continue;
    const float in = logo_smooth((t - 2.5f - cell.delay) / 4.2f);
    const float sigma = 0.6f * (t - 2.5f) * in + (1.2f + 0.06f * cell.phase) * in;
    const float wobble = std::sin(0.7f * sigma + cell.phase);
    // While in is 0 a tile is unrotated, opaque and 2/9 wide, exactly one cell, so the tiles join
    // into a whole icon. Tiles keep the depth order of the particles passed in.
    tiles.push_back({p.id, p.pos, std::sin(sigma), std::cos(sigma), p.depth, (1 - 0.22f * in) * (1 - out),
                     (2.0f / 9) * (1 - 0.3f * in) * perspective(p.depth), 1 - 0.38f * in * wobble * wobble});
  }
}

bool nearer_later(const LogoParticle& a, const LogoParticle& b) {
  return a.depth < b.depth || (a.depth == b.depth && a.id < b.id);
}

/// Puts the frame's particles (`by_id`, particle i at index i) into depth
/// order in `sorted`. From one frame to the next a particle moves little in
/// depth, so the last frame's order is nearly right: an insertion sort from
/// it moves the few particles that crossed and costs a comparison for each
/// other one. (depth, id) orders strictly, so the result is the one order a
/// sort from scratch gives. When `sorted` does not hold every particle once
/// (the first frame, or a list someone else changed) the id order is the start.
void depth_order(std::vector<LogoParticle>& sorted, const std::vector<LogoParticle>& by_id) {
  const std::size_t n = by_id.size();
  bool kept = sorted.size() == n && n <= kLogoParticles;
  if (kept) {
    std::array<bool, kLogoParticles> seen{};
    // Each entry keeps its place but takes this frame's data by id. The check comes first because
    // the id indexes both arrays. Stopping halfway does no harm, since the assignment below
    // replaces the whole list.
    for (LogoParticle& p : sorted) {
      if (p.id >= n || seen[p.id]) {
        kept = false;
        break;
      }
      seen[p.id] = true;
      p = by_id[p.id];
    }
  }
  if (!kept) sorted.assign(by_id.begin(), by_id.end());
  for (std::size_t i = 1; i < n; ++i) {
    if (!nearer_later(sorted[i], sorted[i - 1])) continue;
    LogoParticle moving = sorted[i];
    std::size_t j = i;
    for (; j > 0 && nearer_later(moving, sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
    sorted[j] = moving;
  }
}

}  // namespace

// Smooth step from 0 to 1 with no slope at either end; 0.25 gives about 0.156. Input outside the
// range is clamped, so callers can pass (t - start) / duration at any time.
float logo_smooth(float u) {
  const float v = clamp01(u);
  return v * v * (3 - 2 * v);
}

void logo_bands(std::vector<LogoParticle>& particles, float t) {
  const float f = t - 15;
  const float m = 0.82f * logo_smooth(f / 4) * logo_smooth((std::sin(0.23f * f) + 0.35f) / 1.35f);
  const float e = 0.5f + 0.35f * std::sin(0.13f * t);
  const float beta = 0.29f * t;
  for (LogoParticle& p : particles) {
    // Every third sphere particle joins, 72 in all: 24 columns of 3 bands. Id 102 gets column 11
    // and the middle band.
    if (p.id > 215 || p.id % 3 != 0) continue;
    const auto& [sin_a, cos_a, sin_3a, cos_3a] = orbit_points()[p.id / 9];
    const float band = float((p.id % 9) / 3) - 1;
    const float yb = 0.14f * (sin_3a * std::cos(0.41f * f) + cos_3a * std::sin(0.41f * f)) + 0.47f * band;
    // yb stays within 0.14 + 0.47 = 0.61 of zero, so the root is of a positive number.
    const float r = std::sqrt(1 - yb * yb);
    const float X = r * (cos_a * std::cos(beta) + sin_a * std::sin(beta));
    const float Zb = r * (sin_a * std::cos(beta) - cos_a * std::sin(beta));
    const float Y = yb * std::cos(e) - Zb * std::sin(e), Z = Zb * std::cos(e) + yb * std::sin(e);
    // Blending happens in unprojected space; the result is projected again with its new depth. m
    // is 0 at 15 s, so the bands start without a jump.
    const float back = 1 / perspective(p.depth);
    const Vec2 u{p.pos[0] * back, p.pos[1] * back};
    const float depth = p.depth + (Z - p.depth) * m;
    const float k = perspective(depth);
    p.pos = {(u[0] + (X - u[0]) * m) * k, (u[1] + (Y - u[1]) * m) * k};
    p.depth = depth;
    p.alpha = depth_alpha(depth);
  }
}

// Needs t of at least 15, as its caller ensures: an earlier t makes n negative and the index into
// captions invalid. The two captions alternate every 20 s.
void logo_caption(std::vector<LogoParticle>& particles, float t, const std::array<LogoCaption, 2>& captions) {
  const float f = t - 15;
  const float c = std::fmod(f, 20.0f);
  // The largest letter delay is 10 * 0.065 = 0.65 s, so the last letter has left at 7 + 0.65 + 4 =
  // 11.65 s.
  if (c >= 11.65f) return;
  const auto n = std::int64_t(std::floor(f / 20));
  const LogoCaption& caption = captions[std::size_t(n % 2)];
  const float wc = caption.width_em > 0 ? caption.width_em : 1;
  const float sway = 0.08f * std::sin(0.47f * c);
  for (LogoParticle& p : particles) {
    if (p.id < 17 || (p.id - 17) % 13 != 0) continue;
    // Letter l borrows particle 17 + 13 * l. Ids up to 316 serve 24 letters, and the brand
    // letters, 324 to 328, are never borrowed.
    const std::size_t l = (p.id - 17) / 13;
    if (l >= caption.letters.size()) continue;
    const float d = float((7 * l) % 11) * 0.065f;
    const float in = logo_smooth((c - d) / 3.5f), out = logo_smooth((c - 7 - d) / 4);
    const float W = in * (1 - out);
    if (W <= 0) continue;
    const float lambda = 1.65f * caption.letters[l].x_em / wc + sway;
    const float mu = 0.08f * lambda * lambda - 0.2f + 0.025f * std::sin(0.35f * float(l) + 0.8f * t);
    const Placed target{0.9f * std::cos(mu) * std::sin(lambda), 0.9f * std::sin(mu), 0.9f * std::cos(mu) * std::cos(lambda)};
    const float back = 1 / perspective(p.depth);
    const float x0 = p.pos[0] * back, y0 = p.pos[1] * back, z0 = p.depth;
    // The flip is zero at W = 0 and W = 1, so a letter leaves its particle's place and lands on
    // the caption without a jump.
    const float flip = std::sin(kPi * W) * (1.1f + 0.25f * std::sin(0.7f * t + float(l)));
    const Placed source{x0 * std::cos(flip) + z0 * std::sin(flip),
                        y0 + 0.12f * std::sin(kPi * W) * std::sin(float(l) + 0.9f * t),
                        z0 * std::cos(flip) - x0 * std::sin(flip)};
    const float depth = source.depth + (target.depth - source.depth) * W;
    const float k = perspective(depth);
    p.pos = {(source.x + (target.x - source.x) * W) * k, (source.y + (target.y - source.y) * W) * k};
    p.depth = depth;
    if (W > 0.03f) p.glyph = caption.letters[l].glyph;
    p.alpha += (0.94f - p.alpha) * W;
    p.size += (111 / wc - p.size) * W;
    p.highlight = W > 0.5f;
  }
}

void logo_sparks(std::vector<LogoSpark>& sparks, float t) {
  sparks.clear();
  if (t < 17) return;
  const float q = std::fmod(t - 17, 20.0f);
  const auto N = std::int64_t(std::floor((t - 17) / 20));
  // Sparks start 0.26 s apart and live 6 s, so the last of 24 ends at 23 * 0.26 + 6 = 11.98 s and
  // the rest of the cycle is empty.
  if (q >= 11.98f) return;
  for (int k = 0; k < 24; ++k) {
    const float U = q - 0.26f * float(k);
    if (!(U >= 0 && U < 6)) continue;
    const float omega = (1.1f + 0.09f * float(k % 3)) * U + 2.399963f * float(k);
    const float rho = 0.18f + 1.45f * logo_smooth(U / 6);
    const float turn = 0.65f * U + 2.399963f * float(k);
    sparks.push_back({108 + std::uint64_t((N + k) % 7), {rho * std::cos(omega), 0.7f * rho * std::sin(omega)},
                      std::sin(turn), std::cos(turn), float(8 + (7 * k) % 15),
                      0.85f * logo_smooth(U / 1.1f) * (1 - logo_smooth((U / 6 - 0.55f) / 0.45f)),
                      float((11 * k) % 17) / 16});
  }
}

void logo_figure_update(LogoFigure& figure, float t, const std::array<float, 5>& brand_offsets,
                        const std::array<LogoCaption, 2>& captions) {
  auto& particles = figure.by_id;
  particles.clear();
  // Written as a negation so that a NaN time also clears the figure.
  if (!(t > 2.5f)) {
    figure.particles.clear();
    figure.tiles.clear();
    figure.sparks.clear();
    return;
  }
  const Frame f = shared_parameters(t);
  // The latest tile finishes at 2.5 + 0.74 + 4.2 = 7.44 s; from here on every progress would be 1
  // and the blend would change nothing.
  const bool intro = t < 7.45f;
  std::array<Placed, 81> tile_state{};
  std::array<float, 81> progress{}, fade{};
  if (intro) {
    for (int i = 0; i < 81; ++i) {
      const TileCell& cell = tile_grid()[i];
      progress[i] = logo_smooth((t - 2.5f - cell.delay) / 4.2f);
      fade[i] = logo_smooth((progress[i] - 0.12f) / 0.75f);
      if (progress[i] == 0) {
        tile_state[i] = {cell.pos[0], cell.pos[1], 0};
        continue;
      }
      const float s = 0.25f * std::sin(kPi * progress[i]);
      const float beta = 2 * kPi * 0.8f * progress[i];
      const auto [x, y] = cell.pos;
      tile_state[i] = {(1 - s) * (x * std::cos(beta) - y * std::sin(beta)),
                       (1 - s) * (y * std::cos(beta) + x * std::sin(beta)), s * std::sin(beta + cell.phase)};
    }
  }
  for (int j = 0; j < 324; ++j) {
    Placed p = j <= 215 ? sphere_particle(j, f) : orbit_particle(j, t, f);
    float fade_factor = 1;
    if (intro) {
      // Each tile carries four particles, j, j + 81, j + 162 and j + 243, which start at the same
      // spot and part as P grows.
      const int T = j % 81;
      const float P = progress[T];
      p = {P * p.x + (1 - P) * tile_state[T].x, P * p.y + (1 - P) * tile_state[T].y,
           P * p.depth + (1 - P) * tile_state[T].depth};
      fade_factor = fade[T];
    }
    const float k = perspective(p.depth);
    particles.push_back({std::uint64_t(j), std::uint64_t((13 * j + 7 * (j / 9)) % 55), {p.x * k, p.y * k}, p.depth,
                         depth_alpha(p.depth) * fade_factor, 7.2f + 1.3f * p.depth + (j % 17 == 0 ? 1.8f : 0.0f), false});
  }
  brand_letters(particles, t, f, brand_offsets);
  // Captions come after bands because they start from wherever the bands left a particle; id 30,
  // for one, belongs to both.
  if (t >= 15) {
    logo_bands(particles, t);
    logo_caption(particles, t, captions);
  }
  // Sorting waits until bands and captions have changed the depths, and needs particle i at index
  // i. The tiles are then filled from the sorted list.
  depth_order(figure.particles, particles);
  fill_tiles(figure.tiles, figure.particles, t);
  logo_sparks(figure.sparks, t);
}

}  // namespace qim_app_shared::animated_logo
