/*
 * Opens a shared library by name and fills a table of function pointers from it, all slots or
 * none. One such table serves the whole process: both accessors read it, one giving null when
 * opening failed, the other ending the run.
 */
#include "platform/xlib_api/xlib_api.h"

#include "base/shared_library.h"

namespace qim::platform {

std::unique_ptr<const XlibApi> load_xlib_api(const char* soname, std::string& error) {
  auto library = base::SharedLibrary::open(soname, error);
  if (!library) return nullptr;
  auto api = std::make_unique<XlibApi>();
// The first name that does not bind drops the half-filled table, so a returned table has no null
// slot.
#define QIM_XLIB_BIND(name)                                         \
  if (!library->bind(api->name, #name, error)) {                    \
    error = std::string(soname) + " is not a usable Xlib: " + error; \
    return nullptr;                                                 \
  }
  QIM_XLIB_FUNCTIONS(QIM_XLIB_BIND)
#undef QIM_XLIB_BIND
  return api;
}

namespace {

// Error handlers Xlib calls at exit may still reach through the table.
const base::OpenedTable<XlibApi>& loaded_xlib() {
  return base::open_once<XlibApi>([](std::string& reason) { return load_xlib_api(kXlibLibrary, reason); });
}

}  // namespace

const XlibApi* xlib_api(std::string* error) { return base::opened_or_null(loaded_xlib(), error); }

const XlibApi& xlib() { return base::opened_or_fail(loaded_xlib(), "Xlib"); }

}  // namespace qim::platform
