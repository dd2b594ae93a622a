#pragma once
// Xlib, opened when a window first needs it instead of being named at link
// time: the loader would otherwise map it, with the five libraries under it,
// into every process at start, the many that never open a display included.
// SDL opens the same library for its windows, so both share one Xlib.
//
// Xlib's own header still gives the types, the constants and the
// declarations each slot takes its type from, so every call is checked
// against Xlib's real signature. Xlib's macros (DisplayString,
// DefaultRootWindow, XGetPixel, XDestroyImage) read the structures they are
// given and need no slot.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

namespace qim::platform {

// Every Xlib function the program and its tests call, by its own name.
#define QIM_XLIB_FUNCTIONS(X)                                                                                  \
  X(XInitThreads) X(XOpenDisplay) X(XCloseDisplay) X(XDisplayString) X(XSync) X(XFlush) X(XFree)               \
  X(XSetErrorHandler) X(XSetIOErrorHandler) X(XSelectInput) X(XCheckTypedWindowEvent) X(XCheckWindowEvent)        \
  X(XSendEvent) X(XInternAtom) X(XQueryPointer) X(XUngrabPointer) X(XGetWindowAttributes)                      \
  X(XSetWindowBackground) X(XMapWindow) X(XDestroyWindow) X(XCreateGC) X(XFreeGC) X(XCreateImage)              \
  X(XGetImage) X(XPutImage) X(XCopyArea) X(XIfEvent) X(XChangeProperty)

struct XlibApi {
#define QIM_XLIB_SLOT(name) decltype(&::name) name = nullptr;
  QIM_XLIB_FUNCTIONS(QIM_XLIB_SLOT)
#undef QIM_XLIB_SLOT
};

/// The system's Xlib, as SDL names it.
inline constexpr const char* kXlibLibrary = "libX11.so.6";

/// Opens `soname` and finds every function of the table in it; null, with the
/// reason in `error`, when the library or one of its functions is missing.
std::unique_ptr<const XlibApi> load_xlib_api(const char* soname, std::string& error);

/// The process's Xlib, opened by the first call from any thread; null when it
/// cannot be (a system without X), with the loader's reason in `error` (when
/// given).
const XlibApi* xlib_api(std::string* error = nullptr);

/// Xlib for code that runs only with an X window or display in hand (SDL
/// found one, so Xlib is there); ends the run as a bug otherwise.
const XlibApi& xlib();

}  // namespace qim::platform
