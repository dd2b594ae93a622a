#include "vantrel_widgets/vantrelEditor/tests/shown_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace qim::vantrel_widgets::vantrel_editor {

std::optional<CursorLook> shown_cursor() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::nullopt;
  std::optional<CursorLook> look;
  if (XFixesCursorImage* image = XFixesGetCursorImage(d)) {
    unsigned long sum = 0;
    for (int i = 0; i < image->width * image->height; ++i) sum = sum * 31 + image->pixels[i];
    look = CursorLook{image->width, image->height, image->xhot, image->yhot, sum};
    XFree(image);
  }
  XCloseDisplay(d);
  return look;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
