/*
 * Fills a table of SDL function pointers from a library opened by name, all or nothing: the first
 * function not found drops the table and leaves the reason in error. sdl_api and sdl read the same
 * opened table and differ in what a failure does, a null result or the end of the run.
 */
#include "platform/sdl_api/sdl_api.h"

#include <SDL_syswm.h>

#include <type_traits>

#include "base/shared_library.h"

namespace qim::platform {

// The header writes this slot's type by hand, so a difference from SDL's declaration must stop the
// build rather than corrupt a call.
static_assert(std::is_same_v<decltype(SdlApi::GetWindowWMInfo), decltype(&::SDL_GetWindowWMInfo)>,
              "the window-system slot must have SDL's own signature");

std::unique_ptr<const SdlApi> load_sdl_api(const char* soname, std::string& error) {
  auto library = base::SharedLibrary::open(soname, error);
  if (!library) return nullptr;
  auto api = std::make_unique<SdlApi>();
  const auto bind = [&](auto& slot, const char* name) {
    if (library->bind(slot, name, error)) return true;
    error = std::string(soname) + " is not a usable SDL 2: " + error;
    return false;
  };
// For Init this looks up SDL_Init, stores it in api->Init and leaves the function if it is
// missing.
#define QIM_SDL_BIND(name) \
  if (!bind(api->name, "SDL_" #name)) return nullptr;
  QIM_SDL_FUNCTIONS(QIM_SDL_BIND)
#undef QIM_SDL_BIND
  if (!bind(api->GetWindowWMInfo, "SDL_GetWindowWMInfo")) return nullptr;
  return api;
}

namespace {

// Threads and exit handlers that outlive the statics (a sound still
// draining) may still call SDL.
const base::OpenedTable<SdlApi>& loaded_sdl() {
  return base::open_once<SdlApi>([](std::string& reason) { return load_sdl_api(kSdlLibrary, reason); });
}

}  // namespace

const SdlApi* sdl_api(std::string* error) { return base::opened_or_null(loaded_sdl(), error); }

const SdlApi& sdl() { return base::opened_or_fail(loaded_sdl(), "SDL"); }

}  // namespace qim::platform
