// Opening Xlib by name: a missing or wrong library is refused with a reason
// that says which, and the table that opens reaches the display.

// gtest first: Xlib's macros (None among them) would rename its names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/xlib_api/xlib_api.h"

namespace qim::platform {
namespace {

TEST(XlibApi, OpensXlibAndRefusesMissingOrForeignLibrariesWithTheReason) {
  struct Case {
    const char* soname;
    bool opens;
    std::string reason;  // part of the error when it does not open
  };
  const Case cases[] = {
      {kXlibLibrary, true, ""},
      {"libX11.so.404", false, "libX11.so.404 could not be loaded: "},
      {"libm.so.6", false, "libm.so.6 is not a usable Xlib: the loaded library has no function XInitThreads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soname);
    std::string error;
    const auto api = load_xlib_api(c.soname, error);
    EXPECT_EQ(api != nullptr, c.opens) << error;
    if (!c.opens) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
}

TEST(XlibApi, TheProcessTableTalksToTheDisplay) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const XlibApi& x = xlib();
  Display* display = x.XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(x.XSync(display, False), 1);
  EXPECT_EQ(std::string(x.XDisplayString(display)), std::string(std::getenv("DISPLAY")));
  x.XCloseDisplay(display);
}

}  // namespace
}  // namespace qim::platform
