#pragma once
// SDL, opened when a window, a sound, a message box or the clipboard first
// needs it instead of being named at link time: the loader would otherwise map
// SDL with its audio and window-system stacks into every process at start,
// the many that never open a window included.
//
// SDL's own header still gives the types, the constants and the declarations
// each slot takes its type from, so every call is checked against SDL's real
// signature. SDL is not on the link line, so a direct call does not link:
// every call goes through this table, also where one of SDL's macros stands
// for a function (SDL_LoadWAV is LoadWAV_RW here).

#include <SDL.h>

#include <memory>
#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h brings in Xlib's macros, so only its users include it

namespace qim::platform {

// Every SDL function the program and its tests call, by its name without the
// SDL_ prefix.
#define QIM_SDL_FUNCTIONS(X)                                                                                  \
  X(Init) X(Quit) X(InitSubSystem) X(QuitSubSystem) X(GetError) X(SetHint) X(GetHint) X(free) X(strdup)      \
  X(Delay) X(GetTicks)                                                                                       \
  X(RegisterEvents) X(PushEvent) X(PumpEvents) X(PeepEvents) X(PollEvent) X(WaitEvent) X(WaitEventTimeout)   \
  X(EventState) X(StartTextInput) X(StopTextInput) X(SetTextInputRect)                                       \
  X(GetClipboardText) X(SetClipboardText) X(HasClipboardText)                                                \
  X(CreateWindow) X(DestroyWindow) X(GetWindowID) X(GetWindowFlags) X(GetWindowSize) X(GetWindowSizeInPixels) \
  X(GetWindowPosition) X(SetWindowSize) X(ShowWindow) X(HideWindow) X(MinimizeWindow) X(MaximizeWindow) X(RestoreWindow)          \
  X(RaiseWindow)                                                                                             \
  X(SetWindowAlwaysOnTop) X(SetWindowMinimumSize) X(SetWindowIcon) X(GetWindowDisplayIndex)                  \
  X(GetCurrentDisplayMode) X(GetDisplayBounds) X(GetDisplayDPI) X(GetCurrentVideoDriver)                     \
  X(CreateRGBSurfaceWithFormatFrom) X(FreeSurface) X(CreateSystemCursor) X(SetCursor) X(FreeCursor)          \
  X(ShowSimpleMessageBox)                                                                                    \
  X(RWFromConstMem) X(LoadWAV_RW) X(FreeWAV) X(OpenAudioDevice) X(CloseAudioDevice) X(QueueAudio)            \
  X(PauseAudioDevice) X(GetQueuedAudioSize)

struct SdlApi {
#define QIM_SDL_SLOT(name) decltype(&::SDL_##name) name = nullptr;
  QIM_SDL_FUNCTIONS(QIM_SDL_SLOT)
#undef QIM_SDL_SLOT
  // Declared in SDL_syswm.h; sdl_api.cpp checks this type against it.
  SDL_bool (*GetWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info) = nullptr;
};

/// The system's SDL 2 library.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

/// Opens `soname` and finds every function of the table in it; null, with the
/// reason in `error`, when the library or one of its functions is missing.
std::unique_ptr<const SdlApi> load_sdl_api(const char* soname, std::string& error);

/// The process's SDL, opened by the first call from any thread; null when it
/// cannot be, with the loader's reason in `error` (when given). What starts
/// SDL's use (the event loop, a sound, a message box, the clipboard) asks here
/// and fails through its own error path.
const SdlApi* sdl_api(std::string* error = nullptr);

/// SDL for code that runs only after sdl_api() found it (a window, an event
/// loop or a sound exists); ends the run as a bug otherwise.
const SdlApi& sdl();

}  // namespace qim::platform
