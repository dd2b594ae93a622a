/*
 * Loads cairo at run time and fills a table of its functions, all or nothing. open_cairo_api
 * builds a separate table for the library name it is given, while cairo_api goes through
 * base::open_once to share one. Failure comes back as a null pointer with the reason in the error
 * string.
 */
#include "vantrel_image/cairo_api.h"

#include "base/log.h"
#include "base/shared_library.h"

namespace qim::vantrel_image {

// Defined here because the header only forward-declares SharedLibrary, and destroying the
// unique_ptr member needs the complete type.
CairoApi::CairoApi() = default;
CairoApi::~CairoApi() = default;

std::unique_ptr<CairoApi> open_cairo_api(const char* soname, std::string& error) {
  auto api = std::make_unique<CairoApi>();
  api->library = base::SharedLibrary::open(soname, error);
  if (!api->library) return nullptr;
  base::SharedLibrary& lib = *api->library;
  // The chain stops at the first bind that fails, so error keeps that bind's reason and the
  // pointers after it stay null.
  const bool bound = lib.bind(api->image_surface_create, "cairo_image_surface_create", error) &&
                     lib.bind(api->image_surface_get_data, "cairo_image_surface_get_data", error) &&
                     lib.bind(api->image_surface_get_stride, "cairo_image_surface_get_stride", error) &&
                     lib.bind(api->surface_status, "cairo_surface_status", error) &&
                     lib.bind(api->surface_flush, "cairo_surface_flush", error) &&
                     lib.bind(api->surface_destroy, "cairo_surface_destroy", error) &&
                     lib.bind(api->create, "cairo_create", error) &&
                     lib.bind(api->destroy, "cairo_destroy", error) &&
                     lib.bind(api->translate, "cairo_translate", error) &&
                     lib.bind(api->scale, "cairo_scale", error) &&
                     lib.bind(api->set_source_rgba, "cairo_set_source_rgba", error) &&
                     lib.bind(api->set_fill_rule, "cairo_set_fill_rule", error) &&
                     lib.bind(api->set_operator, "cairo_set_operator", error) &&
                     lib.bind(api->set_antialias, "cairo_set_antialias", error) &&
                     lib.bind(api->new_path, "cairo_new_path", error) &&
                     lib.bind(api->move_to, "cairo_move_to", error) &&
                     lib.bind(api->line_to, "cairo_line_to", error) &&
                     lib.bind(api->curve_to, "cairo_curve_to", error) &&
                     lib.bind(api->close_path, "cairo_close_path", error) &&
                     lib.bind(api->get_current_point, "cairo_get_current_point", error) &&
                     lib.bind(api->fill, "cairo_fill", error);
  if (!bound) {
    error = std::string(soname) + ": " + error;
    // Returning null destroys the partly filled table and its library, so callers never see a
    // table with some pointers unset.
    return nullptr;
  }
  return api;
}

const CairoApi* cairo_api(std::string& error) {
  const auto& opened = base::open_once<CairoApi>([](std::string& reason) {
    auto api = open_cairo_api("libcairo.so.2", reason);
    // Said once here, so callers without an error path of their own (a
    // glyph, an event box) need not repeat it for every drawing.
    if (!api) log::error("qim::vantrel_image", reason);
    return api;
  });
  // The stored reason is copied out on every failed call, since the opener does not run again for
  // later callers. On success error is left untouched.
  if (!opened.api) error = opened.error;
  // The pointer is borrowed from the shared table; callers must not delete it.
  return opened.api.get();
}

}  // namespace qim::vantrel_image
