/*
 * Reads the pointer image the X server shows now over a connection of its own and reduces it to a
 * comparable value, or gives nullopt if a library, the display or the image is not available.
 */
#include "vantrel_widgets/vantrelEditor/tests/shown_cursor.h"

#include <X11/extensions/Xfixes.h>

#include <string>

#include "base/shared_library.h"
#include "platform/xlib_api/xlib_api.h"

namespace qim::vantrel_widgets::vantrel_editor {

std::optional<CursorLook> shown_cursor() {
  // The fixes extension is opened here, like Xlib, so that the test program
  // does not load it at every start.
  static const auto get_cursor_image = [] {
    std::string error;
    decltype(&::XFixesGetCursorImage) fn = nullptr;
    if (auto library = base::SharedLibrary::open("libXfixes.so.3", error))
      library->bind(fn, "XFixesGetCursorImage", error);
    // Stays null if the library or the symbol is missing; being static, the lookup runs once.
    return fn;
  }();
  const platform::XlibApi* x = platform::xlib_api();
  if (!x || !get_cursor_image) return std::nullopt;
  Display* d = x->XOpenDisplay(nullptr);
  if (!d) return std::nullopt;
  std::optional<CursorLook> look;
  if (XFixesCursorImage* image = get_cursor_image(d)) {
    unsigned long sum = 0;
    // Multiplying before adding makes the digest depend on the pixels' order too.
    for (int i = 0; i < image->width * image->height; ++i) sum = sum * 31 + image->pixels[i];
    look = CursorLook{image->width, image->height, image->xhot, image->yhot, sum};
    x->XFree(image);
  }
  x->XCloseDisplay(d);
  return look;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
