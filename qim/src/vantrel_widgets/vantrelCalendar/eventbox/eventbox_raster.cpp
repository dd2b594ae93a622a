/*
 * Builds the pointed outline of a continued event box and turns it into pixels. A polygon with a
 * wanted radius at each vertex comes first, then its corners are replaced by short line segments
 * along arcs, and cairo fills the result at four times the size in both directions before it is
 * scaled down. The outline stays in the coordinates of the whole mask, so strips cut at different
 * offsets from the same path fit together.
 */
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox_raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <string>

#include "vantrel_image/cairo_api.h"
#include "vantrel_image/pixel_ops.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

constexpr double kTiny = 1.0 / (1 << 23);
constexpr int kArcSteps = 8;
constexpr std::uint32_t kSupersample = 4;

// The radius is the one wanted; event_box_outline reduces it where the adjoining edges are too
// short.
struct Corner {
  OutlinePoint at;
  double radius = 0.0;
};

/// The polygon with each vertex's corner radius: pointed tips are nearly
/// sharp, the corners beside them rounder, the rest plain.
std::vector<Corner> corners(const EventBoxMaskKey& key) {
  const double w = key.width, h = key.height, r = key.radius;
  // At most 45% of the width per end, so two notches leave at least a tenth of it straight: width
  // 10 with notch 8 gives 4.5.
  const double n = std::min(0.45 * w, static_cast<double>(key.notch));
  const double tip = 0.35 * r, beside = 1.6 * r;
  // The vertex lists run clockwise on screen, starting at the top left.
  if (key.continues_before && key.continues_after) {
    return {{{n, 0}, beside}, {{w - n, 0}, beside}, {{w, h / 2}, tip},
            {{w - n, h}, beside}, {{n, h}, beside}, {{0, h / 2}, tip}};
  }
  if (key.continues_after) {
    return {{{0, 0}, r}, {{w - n, 0}, beside}, {{w, h / 2}, tip}, {{w - n, h}, beside}, {{0, h}, r}};
  }
  // Anything but a box continued after ends up here, so a key with neither flag would also get a
  // point on the left. Plain boxes are therefore drawn without a mask.
  return {{{n, 0}, beside}, {{w, 0}, r}, {{w, h}, r}, {{n, h}, beside}, {{0, h / 2}, tip}};
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

OutlinePath event_box_outline(const EventBoxMaskKey& key) {
  const std::vector<Corner> poly = corners(key);
  const std::size_t count = poly.size();
  // Twice the signed area. With y pointing down a clockwise polygon gives a positive sum: a w × h
  // rectangle gives 2wh. The sign tells the arcs below which way to turn.
  double shoelace = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const OutlinePoint& p = poly[i].at;
    const OutlinePoint& q = poly[(i + 1) % count].at;
    shoelace += p.x * q.y - q.x * p.y;
  }
  const double direction = shoelace >= 0.0 ? 1.0 : -1.0;

  OutlinePath path;
  for (std::size_t i = 0; i < count; ++i) {
    const OutlinePoint p = poly[i].at;
    const OutlinePoint a = poly[(i + count - 1) % count].at;
    const OutlinePoint b = poly[(i + 1) % count].at;
    const double pb = length(b.x - p.x, b.y - p.y), pa = length(a.x - p.x, a.y - p.y);
    // A neighbour at the same spot gives no direction to divide out, so the vertex is kept as it
    // is.
    if (pb <= 0.0 || pa <= 0.0) {
      path.push_back(p);
      continue;
    }
    const double ux = (b.x - p.x) / pb, uy = (b.y - p.y) / pb;
    const double vx = (a.x - p.x) / pa, vy = (a.y - p.y) / pa;
    // The clamp keeps rounding errors out of acos and holds the angle short of 0 and pi, so the
    // tangent and sine of its half are never zero below.
    const double alpha = std::acos(std::clamp(ux * vx + uy * vy, -0.999, 0.999));
    if (alpha <= kTiny) {
      path.push_back(p);
      continue;
    }
    const double half = alpha / 2.0;
    // Less than half of either edge, so the arcs at both ends of an edge cannot run into each
    // other.
    const double rho = std::min({poly[i].radius, 0.45 * pb, 0.45 * pa});
    if (rho <= kTiny) {
      path.push_back(p);
      continue;
    }
    // Distance from the vertex to where the arc meets the edges. For a right angle at (0, 0) with
    // radius 3, t is 3, d is 3 times the root of 2, and the centre lies at (3, 3).
    const double t = std::min({rho / std::tan(half), 0.45 * pb, 0.45 * pa});
    const OutlinePoint to_a{p.x + vx * t, p.y + vy * t};
    const OutlinePoint to_b{p.x + ux * t, p.y + uy * t};
    const double bl = length(ux + vx, uy + vy);
    const double d = rho / std::sin(half);
    const OutlinePoint centre{p.x + (ux + vx) / bl * d, p.y + (uy + vy) / bl * d};
    const double from = std::atan2(to_a.y - centre.y, to_a.x - centre.x);
    double sweep = std::atan2(to_b.y - centre.y, to_b.x - centre.x) - from;
    // atan2 jumps at pi, so the plain difference can go the long way round. At a top-left corner,
    // going from pi to -pi/2 gives -3pi/2; adding a full turn gives the wanted quarter, pi/2.
    if (sweep * direction < 0.0) sweep += direction * 2.0 * std::numbers::pi;
    // Both ends are included, nine points per rounded corner. The straight edges arise where the
    // last point of one corner joins the first of the next.
    for (int s = 0; s <= kArcSteps; ++s) {
      const double angle = from + sweep * s / kArcSteps;
      path.push_back({centre.x + rho * std::cos(angle), centre.y + rho * std::sin(angle)});
    }
  }
  assert(!path.empty() && "an event box outline has at least three points");
  return path;
}

std::vector<std::uint8_t> rasterise_outline_strip(const OutlinePath& path, std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t x_offset) {
  std::string error;
  const vantrel_image::CairoApi* cairo = vantrel_image::cairo_api(error);
  if (!cairo) return {};
  const std::uint32_t sw = width * kSupersample, sh = height * kSupersample;
  // Starts out transparent, so a surface that could not be created or an empty path gives a blank
  // strip of the usual size.
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(sw) * sh * 4, 0);
  cairo_surface_t* surface =
      cairo->image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(sw), static_cast<int>(sh));
  if (cairo->surface_status(surface) == CAIRO_STATUS_SUCCESS && !path.empty()) {
    cairo_t* cr = cairo->create(surface);
    // Set before the scale, so it counts in samples, not pixels, and needs the factor. With
    // x_offset 344, pixel column 344 lands on sample 0.
    cairo->translate(cr, -static_cast<double>(kSupersample) * x_offset, 0.0);
    cairo->scale(cr, kSupersample, kSupersample);
    cairo->move_to(cr, path[0].x, path[0].y);
    for (std::size_t i = 1; i < path.size(); ++i) cairo->line_to(cr, path[i].x, path[i].y);
    cairo->close_path(cr);
    cairo->set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
    cairo->set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo->set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo->set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo->fill(cr);
    cairo->destroy(cr);
    // Cairo requires a flush before the surface's memory is read directly.
    cairo->surface_flush(surface);
    // cairo keeps native-endian 0xAARRGGBB words; the image wants R, G, B, A bytes.
    const unsigned char* data = cairo->image_surface_get_data(surface);
    // Cairo chooses the row length, which may exceed sw * 4 bytes, so source rows are stepped by
    // stride while the output is packed tightly.
    const int stride = cairo->image_surface_get_stride(surface);
    for (std::uint32_t y = 0; y < sh; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      std::uint8_t* out = samples.data() + static_cast<std::size_t>(y) * sw * 4;
      for (std::uint32_t x = 0; x < sw; ++x) {
        const std::uint32_t argb = row[x];
        out[4 * x + 0] = static_cast<std::uint8_t>(argb >> 16);
        out[4 * x + 1] = static_cast<std::uint8_t>(argb >> 8);
        out[4 * x + 2] = static_cast<std::uint8_t>(argb);
        out[4 * x + 3] = static_cast<std::uint8_t>(argb >> 24);
      }
    }
  }
  // Needed on failure too: cairo returns an error surface rather than null.
  cairo->surface_destroy(surface);
  return vantrel_image::rgba8_downscale(samples, sw, sh, kSupersample);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
