// Opening SDL by name: a missing or wrong library is refused with a reason
// that says which, instead of a table with holes in it.

#include "platform/sdl_api/sdl_api.h"

#include <gtest/gtest.h>

#include <string>

namespace qim::platform {
namespace {

TEST(SdlApi, OpensSdlAndRefusesMissingOrForeignLibrariesWithTheReason) {
  struct Case {
    const char* soname;
    bool opens;
    std::string reason;  // part of the error when it does not open
  };
  const Case cases[] = {
      {kSdlLibrary, true, ""},
      {"libSDL2-0.0.so.404", false, "libSDL2-0.0.so.404 could not be loaded: "},
      // A real library that is not SDL: the first function it lacks is named.
      {"libm.so.6", false, "libm.so.6 is not a usable SDL 2: the loaded library has no function SDL_Init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soname);
    std::string error;
    const auto api = load_sdl_api(c.soname, error);
    EXPECT_EQ(api != nullptr, c.opens) << error;
    if (c.opens) {
      ASSERT_TRUE(api);
      EXPECT_NE(api->GetWindowWMInfo, nullptr);
      // Calls that need no initialisation reach the library itself.
      api->SetHint("QIM_SDL_API_TEST", "on");
      EXPECT_STREQ(api->GetHint("QIM_SDL_API_TEST"), "on");
    } else {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace qim::platform
