// `./scripts/run --local` with a data folder planted where the program keeps
// its records: a symbolic link, or a folder other users may write to. The
// program never writes through it, and says once, in words, which folder it
// refused, why, and what to do.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoticeTitle = "Data folder not used";
constexpr const char* kMendIt = "Fix or remove that folder, then start tavik.cal again.";

class DataFolderWindowRun : public LocalServicesWindowRun {
 protected:
  fs::path data() const { return home() / "data"; }

  /// The notice, once shown, names `folder` with `reason` and what to do.
  ::testing::AssertionResult tells_refusal(const fs::path& folder, const std::string& reason) {
    if (!wait_until([&] { return shows(kNoticeTitle); }, 60s)) {
      return ::testing::AssertionFailure() << "no notice of the refused folder; " << page_state();
    }
    driven->wait_idle();
    const std::string words = "tavik.cal does not keep its data in " + folder.string() + ". " + reason;
    if (!shows_part(words)) return ::testing::AssertionFailure() << "the notice does not say \"" << words << "\"";
    if (!shows_part(kMendIt)) return ::testing::AssertionFailure() << "the notice does not say what to do";
    return ::testing::AssertionSuccess();
  }

  /// Closes the notice with its button's key.
  bool close_notice() {
    key("Return");
    return wait_until([&] { return !shows(kNoticeTitle); }, 15s);
  }
};

// The desktop's own folder is a link to another: the account still signs in
// and its month shows, nothing lands in the link's target, and the notice
// told of the link once, before the sign-in.
TEST_F(DataFolderWindowRun, ALinkedFolderIsNamedOnceAndNothingIsWrittenThroughIt) {
  const fs::path target = home() / "elsewhere";
  fs::create_directories(target);
  fs::create_directories(data());
  fs::create_directory_symlink(target, data() / "tavikcal-desktop");
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  EXPECT_TRUE(tells_refusal(data() / "tavikcal-desktop", "It is a symbolic link."));
  screenshot("data-folder-link-notice");
  ASSERT_TRUE(close_notice()) << "the notice stayed";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  EXPECT_FALSE(shows(kNoticeTitle)) << "told a second time";
  EXPECT_TRUE(fs::is_symlink(data() / "tavikcal-desktop"));
  EXPECT_TRUE(fs::is_empty(target)) << "written through the link";
}

// The data folder itself is open to every user: the sign-in cannot be kept,
// and the failure says why and what to do instead of asking for a retry.
TEST_F(DataFolderWindowRun, AFolderOpenToOthersIsNamedWhereTheSignInFails) {
  fs::create_directories(data());
  fs::permissions(data(), fs::perms::all);
  // Nothing can be stored there before the start either.
  app.stored_zoom_lock.reset();
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  EXPECT_TRUE(tells_refusal(data(), "Other users may write to it."));
  ASSERT_TRUE(close_notice()) << "the notice stayed";

  const auto boxes = form_boxes(5, 60s);
  ASSERT_GE(boxes.size(), 5u) << "no sign-in form";
  const auto middle = [](const std::pair<int, int>& box) { return (box.first + box.second) / 2; };
  const std::string email = printed["demo e-mail"], password = printed["demo password"];
  ASSERT_TRUE(type_into_field(width / 2, middle(boxes[0]), email, email));
  ASSERT_TRUE(type_into_field(width / 2, middle(boxes[1]), password, std::string(password.size(), '*')));
  click(width / 2, middle(boxes[2]));
  ASSERT_TRUE(wait_until([&] { return shows("Login Failed"); }, 60s)) << page_state();
  driven->wait_idle();
  screenshot("data-folder-open-login");
  EXPECT_TRUE(shows_part("tavik.cal does not keep its data in " + data().string() + ". Other users may write to it."));
  EXPECT_TRUE(shows_part(kMendIt));
  EXPECT_FALSE(shows_part("Retry")) << "a retry cannot help";
  EXPECT_EQ(fs::status(data()).permissions(), fs::perms::all) << "the folder was changed";
  EXPECT_FALSE(fs::exists(data() / "qim" / "secure")) << "a record was written in it";
}

}  // namespace
}  // namespace tavik::testing
