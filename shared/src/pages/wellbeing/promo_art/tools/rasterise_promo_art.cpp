// Build tool: renders one SVG drawing at its exact pixel size into a PNG.
// "rgb" writes an opaque 8-bit RGB file, "rgba" keeps transparency.
//   rasterise_promo_art <in.svg> <out.png> <width> <height> <rgb|rgba>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s in.svg out.png width height rgb|rgba\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  const bool opaque = std::string(argv[5]) == "rgb";
  GError* error = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_file(argv[1], &error);
  if (!svg) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error ? error->message : "unreadable");
    return 1;
  }
  // RGB24 surfaces are written as PNG colour type 2 (no alpha channel).
  cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  if (opaque) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  const RsvgRectangle viewport{0, 0, double(width), double(height)};
  const bool drawn = rsvg_handle_render_document(svg, cr, &viewport, &error);
  cairo_destroy(cr);
  int status = 1;
  if (!drawn) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error ? error->message : "not drawn");
  } else if (cairo_surface_write_to_png(surface, argv[2]) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
  } else {
    status = 0;
  }
  cairo_surface_destroy(surface);
  g_object_unref(svg);
  return status;
}
