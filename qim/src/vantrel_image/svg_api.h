#pragma once
// librsvg, which parses and draws icon and emoji SVG documents onto cairo
// surfaces (see cairo_api.h), opened when the first document is parsed rather
// than at program start (base/shared_library.h says why). It also carries the
// two GLib calls its handles and errors need, found through librsvg's own
// dependencies so GObject is not named by the program either.

#include <librsvg/rsvg.h>

#include <memory>
#include <string>

namespace qim::base {
class SharedLibrary;
}

namespace qim::vantrel_image {

struct SvgApi {
  SvgApi();
  ~SvgApi();
  SvgApi(const SvgApi&) = delete;
  SvgApi& operator=(const SvgApi&) = delete;

  decltype(&::rsvg_handle_new_from_data) handle_new_from_data = nullptr;
  decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels = nullptr;
  decltype(&::rsvg_handle_get_intrinsic_dimensions) handle_get_intrinsic_dimensions = nullptr;
  decltype(&::rsvg_handle_get_geometry_for_layer) handle_get_geometry_for_layer = nullptr;
  decltype(&::rsvg_handle_render_document) handle_render_document = nullptr;
  decltype(&::rsvg_handle_render_element) handle_render_element = nullptr;
  decltype(&::g_object_unref) object_unref = nullptr;
  decltype(&::g_error_free) error_free = nullptr;

  std::unique_ptr<base::SharedLibrary> library;  // keeps the pointers above valid
};

/// The process's librsvg, opened by the first caller (any thread) and kept;
/// null, with the reason in `error` (also logged, once), when it is not
/// installed or lacks a function.
const SvgApi* svg_api(std::string& error);
/// Opens a fresh table from `soname`; svg_api() uses "librsvg-2.so.2".
std::unique_ptr<SvgApi> open_svg_api(const char* soname, std::string& error);

}  // namespace qim::vantrel_image
