// The key that seals what the program stores on this device goes missing
// between two runs (a restored backup, a cleaned state folder): nothing
// stored can be opened any more. The next start sets it all aside and says
// so on the sign-in page in plain words, rather than opening signed out and
// with default settings without a word why.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

bool any_starts_with(const std::set<std::string>& texts, const std::string& start) {
  for (const auto& t : texts) {
    if (t.rfind(start, 0) == 0) return true;
  }
  return false;
}

TEST_F(LocalServicesWindowRun, AStartAfterTheSealingKeyWentSaysTheStoredSignInAndSettingsWereSetAside) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(app.wait_idle()) << "the month kept loading";
  ASSERT_TRUE(app.stop());

  const std::filesystem::path key = dir / "state" / "qim" / "secure-storage.key";
  ASSERT_TRUE(std::filesystem::exists(key)) << "the sealing key is not where the program keeps it";
  std::filesystem::remove(key);

  LocalAppRun again;
  again.dir = app.dir;
  again.start(dir / "state");
  driven = &again;
  const StopsAtEnd stop_at_end{again};
  ASSERT_TRUE(find_window(again)) << "no window after the restart";
  const bool told = wait_until(
      [&] {
        return any_starts_with(shown(), "The sign-in and settings stored on this device could not be opened and were "
                                        "set aside.");
      },
      60s);
  screenshot("lost-storage-key");
  EXPECT_TRUE(told) << "the sign-in page does not say why it opens signed out (see screenshots/lost-storage-key.png)";
  EXPECT_TRUE(any_starts_with(shown(), "Sign In")) << "the sign-in form is not shown";
}

}  // namespace
}  // namespace tavik::testing
