#include "vantrel_image/svg_api.h"

#include "base/log.h"
#include "base/shared_library.h"

namespace qim::vantrel_image {

SvgApi::SvgApi() = default;
SvgApi::~SvgApi() = default;

std::unique_ptr<SvgApi> open_svg_api(const char* soname, std::string& error) {
  auto api = std::make_unique<SvgApi>();
  api->library = base::SharedLibrary::open(soname, error);
  if (!api->library) return nullptr;
  base::SharedLibrary& lib = *api->library;
  // A handle's lookup covers the libraries it pulled in, so GObject's and
  // GLib's functions come from the same copies librsvg itself calls.
  const bool bound =
      lib.bind(api->handle_new_from_data, "rsvg_handle_new_from_data", error) &&
      lib.bind(api->handle_get_intrinsic_size_in_pixels, "rsvg_handle_get_intrinsic_size_in_pixels", error) &&
      lib.bind(api->handle_get_intrinsic_dimensions, "rsvg_handle_get_intrinsic_dimensions", error) &&
      lib.bind(api->handle_get_geometry_for_layer, "rsvg_handle_get_geometry_for_layer", error) &&
      lib.bind(api->handle_render_document, "rsvg_handle_render_document", error) &&
      lib.bind(api->handle_render_element, "rsvg_handle_render_element", error) &&
      lib.bind(api->object_unref, "g_object_unref", error) && lib.bind(api->error_free, "g_error_free", error);
  if (!bound) {
    error = std::string(soname) + ": " + error;
    return nullptr;
  }
  return api;
}

const SvgApi* svg_api(std::string& error) {
  const auto& opened = base::open_once<SvgApi>([](std::string& reason) {
    auto api = open_svg_api("librsvg-2.so.2", reason);
    // Said once here, so callers without an error path of their own (a
    // glyph, an event box) need not repeat it for every drawing.
    if (!api) log::error("qim::vantrel_image", reason);
    return api;
  });
  if (!opened.api) error = opened.error;
  return opened.api.get();
}

}  // namespace qim::vantrel_image
