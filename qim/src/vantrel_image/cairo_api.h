#pragma once
// cairo, the software rasteriser behind icons, SVG emoji and event-box masks,
// opened when something is first drawn with it rather than at program start
// (base/shared_library.h says why). Callers call through the table; each
// pointer has the type of the function declared in cairo's own header.

#include <cairo.h>

#include <memory>
#include <string>

namespace qim::base {
class SharedLibrary;
}

namespace qim::vantrel_image {

struct CairoApi {
  CairoApi();
  ~CairoApi();
  CairoApi(const CairoApi&) = delete;
  CairoApi& operator=(const CairoApi&) = delete;

  decltype(&::cairo_image_surface_create) image_surface_create = nullptr;
  decltype(&::cairo_image_surface_get_data) image_surface_get_data = nullptr;
  decltype(&::cairo_image_surface_get_stride) image_surface_get_stride = nullptr;
  decltype(&::cairo_surface_status) surface_status = nullptr;
  decltype(&::cairo_surface_flush) surface_flush = nullptr;
  decltype(&::cairo_surface_destroy) surface_destroy = nullptr;
  decltype(&::cairo_create) create = nullptr;
  decltype(&::cairo_destroy) destroy = nullptr;
  decltype(&::cairo_translate) translate = nullptr;
  decltype(&::cairo_scale) scale = nullptr;
  decltype(&::cairo_set_source_rgba) set_source_rgba = nullptr;
  decltype(&::cairo_set_fill_rule) set_fill_rule = nullptr;
  decltype(&::cairo_set_operator) set_operator = nullptr;
  decltype(&::cairo_set_antialias) set_antialias = nullptr;
  decltype(&::cairo_new_path) new_path = nullptr;
  decltype(&::cairo_move_to) move_to = nullptr;
  decltype(&::cairo_line_to) line_to = nullptr;
  decltype(&::cairo_curve_to) curve_to = nullptr;
  decltype(&::cairo_close_path) close_path = nullptr;
  decltype(&::cairo_get_current_point) get_current_point = nullptr;
  decltype(&::cairo_fill) fill = nullptr;

  std::unique_ptr<base::SharedLibrary> library;  // keeps the pointers above valid
};

/// The process's cairo, opened by the first caller (any thread) and kept; null,
/// with the reason in `error` (also logged, once), when it is not installed or
/// lacks a function.
const CairoApi* cairo_api(std::string& error);
/// Opens a fresh table from `soname`; cairo_api() uses "libcairo.so.2".
std::unique_ptr<CairoApi> open_cairo_api(const char* soname, std::string& error);

}  // namespace qim::vantrel_image
