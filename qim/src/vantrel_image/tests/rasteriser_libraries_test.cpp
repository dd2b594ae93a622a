#include <gtest/gtest.h>

#include <string>

#include "vantrel_image/cairo_api.h"
#include "vantrel_image/svg_api.h"

namespace qim::vantrel_image {
namespace {

struct OpenCase {
  const char* soname;
  std::string want_in_error;  // what a user reading the log needs to see
};

template <typename OpenFn>
void expect_refused_with_reason(OpenFn open, const OpenCase& c) {
  SCOPED_TRACE(c.soname);
  std::string error;
  EXPECT_FALSE(open(c.soname, error));
  EXPECT_NE(error.find(c.want_in_error), std::string::npos) << error;
}

TEST(RasteriserLibraries, AMissingOrWrongLibraryIsRefusedWithItsReason) {
  // zlib is installed everywhere and has none of the drawing functions.
  expect_refused_with_reason(open_cairo_api, {"libcairo-missing.so.2", "libcairo-missing.so.2 could not be loaded"});
  expect_refused_with_reason(open_cairo_api, {"libz.so.1", "libz.so.1: the loaded library has no function cairo_"});
  expect_refused_with_reason(open_svg_api, {"librsvg-missing.so.2", "librsvg-missing.so.2 could not be loaded"});
  expect_refused_with_reason(open_svg_api, {"libz.so.1", "libz.so.1: the loaded library has no function rsvg_"});
}

}  // namespace
}  // namespace qim::vantrel_image
