/*
 * Turns clock calls and pointer events into the state that shapes each frame. Pointer handlers
 * only set targets, velocities and flags; advance_animation eases that state forward by the
 * elapsed time, rebuilds the glyph atlas when the scale changes and then has logo_figure_update
 * place the figure. warp reads the eased values to displace positions, so a pointer event takes
 * full effect only after the next advance. Time is measured from started_at, which resuming shifts
 * to leave pauses out.
 */
#include "animated_logo/animated_logo.h"

#include <algorithm>
#include <cmath>

#include "vantrel_icon/icon_catalog.h"
#include "animated_logo/formation.h"
#include "animated_logo/glyph_atlas.h"

namespace qim_app_shared::animated_logo {
namespace {

constexpr float kHitRadiusSquared = 1.8225f;  // 1.35 R
/// 60 frames a second at most.
constexpr Instant::duration kFrameInterval = std::chrono::nanoseconds(16'666'667);
/// How much earlier than a whole interval the frame after a stall may come,
/// so a display tick slightly early for it does not make it wait a tick.
constexpr Instant::duration kFrameSlack = std::chrono::milliseconds(2);

float seconds_between(Instant from, Instant to) {
  if (to <= from) return 0.0f;
  return std::chrono::duration<float>(to - from).count();
}

Vec2 clamp2(Vec2 v, float limit) { return {std::clamp(v[0], -limit, limit), std::clamp(v[1], -limit, limit)}; }

struct PointerGeometry {
  Vec2 n;  // pointer in logo units
  bool hit;
};

// Positions span 2 across the context's width, so width / 2 / scale turns them into logical px and
// R into logo units, with y flipped. At width 800, scale 2 and R 72, an offset of 0.36 is 72 px,
// or 1 unit. A zero or NaN radius gives no result.
std::optional<PointerGeometry> pointer_in_logo(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const float R = AnimatedLogo::radius(local, ctx);
  if (!(R > 0)) return std::nullopt;
  const Vec2 n{(x - local.x) * ctx.width / 2 / ctx.scale / R, (local.y - y) * ctx.height / 2 / ctx.scale / R};
  return PointerGeometry{n, local.contains(x, y) && n[0] * n[0] + n[1] * n[1] <= kHitRadiusSquared};
}

}  // namespace

AnimatedLogo::AnimatedLogo() : brand_icon(qim::vantrel_icon::icon_catalog_find("tavik")) {
  figure.particles.reserve(kLogoParticles);
  figure.by_id.reserve(kLogoParticles);
  figure.sparks.reserve(kLogoSparks);
  figure.tiles.reserve(kLogoTiles);
}

// Takes the smallest of 30% of the width, 33% of the height and 72: a 300 by 200 px widget gives
// min(90, 66) = 66. A NaN width yields NaN, which pointer_in_logo rejects.
float AnimatedLogo::radius(const Rect& local, const LayoutContext& ctx) {
  const float W = local.width * ctx.width / 2 / ctx.scale, H = local.height * ctx.height / 2 / ctx.scale;
  const float a = 0.3f * W, b = 0.33f * H;
  const float smaller = std::isnan(a) || std::isnan(b) ? a : std::min(a, b);
  return std::min(smaller, 72.0f);
}

bool AnimatedLogo::clock_start(Instant now) {
  if (started_at) return false;
  started_at = now;
  // Time paused before the start must not count. Paused at 10, started at 15 and resumed at 20,
  // the start moves by 5 to 20; without this it would move by 10 to 25, ahead of the clock.
  if (paused_at) paused_at = now;
  return true;
}

bool AnimatedLogo::clock_pause(Instant now) {
  if (paused_at) return false;
  paused_at = now;
  return true;
}

bool AnimatedLogo::clock_resume(Instant now) {
  if (!paused_at) return false;
  // Moving the start by the length of the pause lets the figure continue from where it stopped.
  if (started_at) *started_at += std::max(now - *paused_at, Instant::duration::zero());
  paused_at.reset();
  return true;
}

std::optional<Instant> AnimatedLogo::next_deadline() const {
  if (!running()) return std::nullopt;
  return next_frame ? *next_frame : *started_at;
}

void AnimatedLogo::advance_animation(Instant now, const LayoutContext& ctx) {
  if (paused_at || !started_at) return;
  // Deadlines a whole interval apart keep frames to 60 a second on average
  // whatever the display's ticks; a display between 60 and 120 Hz then
  // alternates one and two ticks a frame instead of settling on two. Only a
  // frame more than an interval late (a pause, a stall) starts afresh.
  if (next_frame && now < *next_frame + kFrameInterval) *next_frame += kFrameInterval;
  else next_frame = now + kFrameInterval - kFrameSlack;
  const float s = std::clamp(ctx.scale, 0.5f, 8.0f);
  // The atlas must be ready before logo_figure_update below, which takes the captions and brand
  // offsets from this build. Comparing the clamped scale avoids rebuilding for changes beyond the
  // limits.
  if (!atlas || atlas_scale != s) {
    BuiltAtlas built = logo_atlas_build(s);
    atlas = std::move(built.atlas);
    atlas_image = std::move(built.image);
    brand_offsets = built.brand_offsets;
    atlas_scale = s;
    ++atlas_builds;
  }
  const float t = seconds_between(*started_at, now);
  const float dt = std::max(t - last_elapsed, 0.0f);
  // The exponential form makes easing independent of the frame rate: two short steps cover the
  // same share as one long step, about 18% for 1/60 s.
  const float ease = 1 - std::exp(-12 * dt);
  for (int i = 0; i < 2; ++i) pointer_smoothed[i] += ease * (pointer_target[i] - pointer_smoothed[i]);
  const float target = !tracking ? 0.0f : pressed ? 1.0f : 0.55f;
  hover_level += (1 - std::exp(-8 * dt)) * (target - hover_level);
  const float decay = std::exp(-4 * dt);
  drag_velocity = {drag_velocity[0] * decay, drag_velocity[1] * decay};
  // Exact step of a critically damped spring, stable for any dt; a must come from the old angle
  // and velocity. From angle 0 and velocity 4, 0.2 s gives a peak of 0.8 / e, about 0.29 rad, with
  // velocity 0.
  const float a = spin_velocity + 5 * spin_angle;
  const float k = std::exp(-5 * dt);
  const float angle = (spin_angle + a * dt) * k;
  spin_velocity = (spin_velocity - 5 * a * dt) * k;
  spin_angle = angle;
  spin_cos = std::cos(angle);
  spin_sin = std::sin(angle);
  idle_time = std::min(idle_time + dt, 2.0f);
  // Lets warp return positions untouched once the ripple, which lasts one second, and the other
  // motions have died down.
  interacting = idle_time < 1 || std::fabs(drag_velocity[0]) > 1e-5f || std::fabs(drag_velocity[1]) > 1e-5f ||
                std::fabs(spin_angle) > 1e-5f || hover_level > 1e-5f;
  last_elapsed = t;
  logo_figure_update(figure, t, brand_offsets, atlas->captions);
}

// The first contact snaps the smoothed pointer into place, so entering the logo adds no velocity.
// Later moves add k times the step, which is why pointer_target is overwritten only after the step
// is taken.
void AnimatedLogo::common_update(Vec2 c, float k, bool spin) {
  if (!tracking) {
    pointer_smoothed = c;
  } else {
    const Vec2 d{c[0] - pointer_target[0], c[1] - pointer_target[1]};
    drag_velocity = clamp2({drag_velocity[0] + k * d[0], drag_velocity[1] + k * d[1]}, 2);
    // The torque of the drag about a pivot 0.6 R below the centre.
    if (spin) spin_velocity = std::clamp(spin_velocity + 3 * (c[0] * d[1] + (0.6f - c[1]) * d[0]), -4.0f, 4.0f);
  }
  pointer_target = c;
  tracking = true;
}

bool AnimatedLogo::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto g = pointer_in_logo(x, y, local, ctx);
  if (!g || !g->hit) return false;
  const Vec2 c = clamp2(g->n, 2);
  if (tracking) {
    // Reads pressed before it is set below: a further press during a drag counts as a drag step,
    // one after hovering as a hover step.
    common_update(c, pressed ? 5.0f : 1.0f, pressed);
  } else {
    pointer_smoothed = c;
    pointer_target = c;
  }
  pressed = tracking = true;
  press_point = g->n;
  idle_time = 0;
  return true;
}

bool AnimatedLogo::hover_update(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (pressed) return false;
  const auto g = pointer_in_logo(x, y, local, ctx);
  if (!g) return false;
  if (!g->hit) {
    const bool was = tracking;
    pressed = tracking = false;
    return was;
  }
  common_update(clamp2(g->n, 2), 1, false);
  return true;
}

// Needs no hit, so a drag goes on outside the logo, with the position held to 2 units on each
// axis.
bool AnimatedLogo::drag(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!pressed) return false;
  const auto g = pointer_in_logo(x, y, local, ctx);
  if (!g) return false;
  common_update(clamp2(g->n, 2), 5, true);
  return true;
}

bool AnimatedLogo::leave() {
  if (pressed) return false;
  const bool was = tracking;
  tracking = false;
  return was;
}

// Drops only the flags; velocity, spin and hover level then fade out in advance_animation.
bool AnimatedLogo::clear() {
  const bool any = pressed || tracking;
  pressed = tracking = false;
  return any;
}

Vec2 AnimatedLogo::warp(Vec2 p) const {
  if (!interacting) return p;
  const Vec2 q{p[0] * spin_cos - p[1] * spin_sin, p[0] * spin_sin + p[1] * spin_cos};
  const Vec2 f{q[0] - press_point[0], q[1] - press_point[1]};
  const float g = std::hypot(f[0], f[1]);
  // A ring 0.24 wide to each side runs outward from the press at 1.8 units a second and weakens to
  // nothing in one second. After 0.5 s it is at 0.9 and moves points there by 0.08. The lower
  // bound on g avoids dividing by zero at the press point.
  const float band = std::max(0.0f, 1 - std::fabs(g - 1.8f * idle_time) / 0.24f);
  const float ripple = band * band * std::max(0.0f, 1 - idle_time) * 0.16f / std::max(g, 0.08f);
  const Vec2 m{q[0] - pointer_smoothed[0], q[1] - pointer_smoothed[1]};
  const float r2 = m[0] * m[0] + m[1] * m[1];
  // The pointer's influence ends 0.9 units away, since 0.81 is 0.9 squared.
  const float near = std::max(0.0f, 1 - r2 / 0.81f);
  const float push = hover_level * near * near * 0.3f / std::sqrt(r2 + 0.02f);
  return {q[0] + ripple * f[0] + 0.12f * near * near * drag_velocity[0] + push * m[0],
          q[1] + ripple * f[1] + 0.12f * near * near * drag_velocity[1] + push * m[1]};
}

}  // namespace qim_app_shared::animated_logo
