/*
 * Drives program start-up and shutdown from environment switches through to exit status,
 * diagnostic log and error box. The switch tests set a variable, call the parser and compare the
 * result with what was printed to a captured stream. The fixture tests hand program_entry a
 * scripted run function, then read the log back from a private folder. Error records, the logger
 * and the error box hook are process-wide state, so the fixture resets them around each test. The
 * fatal paths end the process and therefore run in a forked child, whose stderr and log file are
 * the evidence.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/log.h"
#include "platform/message_box.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_app/runtime/startup_log.h"
#include "vantrel_app/runtime/startup_switches.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"
#include "vantrel_app/tests/test_support.h"

namespace qim::vantrel_app::runtime {
namespace {

using testing::CapturedStream;
using testing::ScopedEnv;
using testing::TempDir;

TEST(StartupSwitches, WindowFrameMode) {
  struct Case { const char* value; WindowFrameMode mode; const char* warning; };
  // Case is ignored but blanks are not trimmed: "SYSTEM" matches, while "System " is refused and
  // quoted with its blank. A set but empty value warns, unlike an unset one. The lone byte \xff,
  // which is not valid UTF-8, falls back to Frameless without a warning.
  const Case cases[] = {
      {nullptr, WindowFrameMode::Frameless, ""},
      {"system", WindowFrameMode::System, ""},
      {"SYSTEM", WindowFrameMode::System, ""},
      {"Frameless", WindowFrameMode::Frameless, ""},
      {"bogus", WindowFrameMode::Frameless,
       "Ignoring unsupported QIM_WINDOW_FRAME=\"bogus\"; expected 'system' or 'frameless'.\n"},
      {"System ", WindowFrameMode::Frameless,
       "Ignoring unsupported QIM_WINDOW_FRAME=\"System \"; expected 'system' or 'frameless'.\n"},
      {"", WindowFrameMode::Frameless,
       "Ignoring unsupported QIM_WINDOW_FRAME=\"\"; expected 'system' or 'frameless'.\n"},
      {"\xff", WindowFrameMode::Frameless, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    // A null value unsets the variable for this case, so a setting in the developer's own shell
    // cannot change the result.
    ScopedEnv env("QIM_WINDOW_FRAME", c.value);
    CapturedStream warnings;
    EXPECT_EQ(window_frame_mode_from_env(warnings.file()), c.mode);
    EXPECT_EQ(warnings.text(), c.warning);
  }
}

TEST(StartupSwitches, ForceGl) {
  struct Case { const char* force; const char* backend_before; const char* backend_after; };
  // Accepted values are "1" and "true" in any case, with no trimming. A backend variable that
  // already exists wins even when it is empty, which is why null and "" are separate cases.
  const Case cases[] = {
      {"TRUE", nullptr, "gl"},   {"1", nullptr, "gl"},     {"True", nullptr, "gl"},
      {"yes", nullptr, nullptr}, {"on", nullptr, nullptr}, {"2", nullptr, nullptr},
      {" 1", nullptr, nullptr},  {"1 ", nullptr, nullptr}, {nullptr, nullptr, nullptr},
      {"1", "vulkan", "vulkan"}, {"1", "", ""},
  };
  for (const auto& c : cases) {
    // The null checks are needed because building a std::string from a null pointer is undefined.
    SCOPED_TRACE(std::string(c.force ? c.force : "(unset)") + " / " +
                 (c.backend_before ? c.backend_before : "(unset)"));
    ScopedEnv force("QIM_FORCE_GL", c.force);
    // Declared even when the variable starts unset: apply_force_gl may set it, and this destructor
    // then removes that value before the next case.
    ScopedEnv backend(kGpuBackendVariable, c.backend_before);
    CapturedStream notices;
    const bool forced = apply_force_gl(notices.file());
    const char* after = std::getenv(kGpuBackendVariable);
    if (c.backend_after) {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, c.backend_after);
    } else {
      EXPECT_EQ(after, nullptr);
    }
    // Forcing means the variable went from unset to set. For {"1", "vulkan", "vulkan"} the value
    // afterwards is non-null but was there before, so the call must return false and print no
    // notice.
    const bool expect_forced = c.backend_before == nullptr && c.backend_after != nullptr;
    EXPECT_EQ(forced, expect_forced);
    EXPECT_EQ(notices.text().empty(), !expect_forced);
  }
}

// Runs the program entry against a scripted run function in a private state
// folder, recording the error boxes instead of showing them.
class ProgramEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Error records and the first-frame mark would otherwise carry over from an earlier test and
    // change this run's exit status.
    reset_framework_error_state_for_tests();
    platform::set_error_box_override([this](std::string_view title, std::string_view text) {
      boxes.emplace_back(std::string(title) + "|" + std::string(text));
    });
  }
  void TearDown() override {
    // The override captures this fixture, so it has to go before the fixture is destroyed.
    platform::set_error_box_override({});
    log::set_sink({});
    log::set_max_level(log::Level::Info);
    // A run's fatal report would otherwise outlive it and speak for later
    // cases that end the process on purpose.
    reset_program_entry_state_for_tests();
  }
  // Reads the log afresh on each call and cuts every line after its first blank, dropping the
  // time. A line without a blank comes back as an empty string.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& line : testing::read_lines(startup_log_path())) out.push_back(testing::log_message(line));
    return out;
  }

  // Must stay ahead of local, whose initializer uses its path. Destruction runs in reverse, so the
  // environment is restored before the folder is removed.
  TempDir dir;
  ScopedEnv local{"LOCALAPPDATA", dir.path().c_str()};
  ScopedEnv frame{"QIM_WINDOW_FRAME", nullptr};
  std::vector<std::string> boxes;
};

TEST_F(ProgramEntryTest, NormalRunWritesThreeLinesAndExitsZero) {
  // An ofstream does not create missing folders, so the old log needs its parent first.
  std::filesystem::create_directories(startup_log_path().parent_path());
  { std::ofstream(startup_log_path()) << "old run\n"; }

  // Starts at the value that is not expected, so that Frameless below proves the run function was
  // called with it.
  WindowFrameMode seen = WindowFrameMode::System;
  const int status = program_entry([&](WindowFrameMode mode) -> Result<void> {
    seen = mode;
    log::info("qim::test", "dropped below error");
    return {};
  });

  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, WindowFrameMode::Frameless);
  const auto lines = messages();
  // Exactly three lines shows two things: the old content was replaced, and the info record was
  // dropped. Either one surviving would make it four.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("tavik.cal 2.4.4 process " + std::to_string(::getpid()) + " starting"))
      << lines[0];
  EXPECT_EQ(lines[1], "Entering QIM desktop runtime");
  EXPECT_EQ(lines[2], "Desktop runtime exited normally");
  EXPECT_TRUE(boxes.empty());

  struct stat st {};
  ASSERT_EQ(::stat(startup_log_path().c_str(), &st), 0);
  // The old log was created with default permissions, so starting a run has to end with owner-only
  // access even when the file already existed.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProgramEntryTest, RunFailureReportsCauseChain) {
  const int status = program_entry([](WindowFrameMode) -> Result<void> {
    // The message and its cause are joined with ": " in the log, while the box names just the
    // log's location.
    return fail("failed to create event loop", std::nullopt, "no display: connection refused");
  });
  EXPECT_EQ(status, 1);
  const auto lines = messages();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Desktop startup failed: failed to create event loop: no display: connection refused");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "tavik.cal startup error|tavik.cal could not start.\n\nDiagnostic log: " +
                          startup_log_path().string());
}

// The run function returns success, yet the status is 1 because an error was recorded and no frame
// was ever presented. The first record becomes the reason. Two opening lines, two records and one
// verdict make five lines.
TEST_F(ProgramEntryTest, FirstErrorRecordFailsTheRunAndAllAreLogged) {
  const int status = program_entry([](WindowFrameMode) -> Result<void> {
    log::error("qim::vantrel_app::runtime", "failed to create application window: no GPU");
    log::error("qim::other", "second");
    return {};
  });
  EXPECT_EQ(status, 1);
  const auto lines = messages();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Framework error: qim::vantrel_app::runtime: failed to create application window: no GPU");
  EXPECT_EQ(lines[3], "Framework error: qim::other: second");
  EXPECT_EQ(lines[4], "QIM runtime failed: qim::vantrel_app::runtime: failed to create application window: no GPU");
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ProgramEntryTest, RecoveredErrorAfterFirstFrameDoesNotFailANormalClose) {
  const int status = program_entry([](WindowFrameMode) -> Result<void> {
    framework_note_first_frame_presented();
    log::error("qim::vantrel_app::runtime", "failed to process pending icon prewarm requests: bad icon");
    return {};
  });
  EXPECT_EQ(status, 0);
  const auto lines = messages();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "Framework error: qim::vantrel_app::runtime: failed to process pending icon prewarm requests: bad icon");
  EXPECT_EQ(lines[3], "Desktop runtime exited normally");
}

// A window that came up and was closed normally started, whatever was told
// before its first frame: the box would say otherwise, and keep the ended
// program (and the folders and services it holds) alive until dismissed.
TEST_F(ProgramEntryTest, ErrorBeforeTheFirstFrameDoesNotFailANormalCloseOnceTheWindowShowed) {
  // The verdict has to wait until the run returns. Judged when the error arrived, with no frame
  // yet presented, this run would count as failed.
  const int status = program_entry([](WindowFrameMode) -> Result<void> {
    log::error("tavik::screen_error", "shown in plain words: the service could not be reached");
    framework_note_first_frame_presented();
    return {};
  });
  EXPECT_EQ(status, 0);
  const auto lines = messages();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "Framework error: tavik::screen_error: shown in plain words: the service could not be reached");
  EXPECT_EQ(lines[3], "Desktop runtime exited normally");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgramEntryTest, LoopEndingErrorBeforeTheFirstFrameStillFailsOnceAFrameShowed) {
  const int status = program_entry([](WindowFrameMode) -> Result<void> {
    // Unlike log::error, this marks an error that a presented frame does not excuse, whichever of
    // the two comes first.
    log_loop_ending_error("qim::vantrel_app::runtime", "the application window was destroyed by another program");
    framework_note_first_frame_presented();
    return {};
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(messages().back(),
            "QIM runtime failed: qim::vantrel_app::runtime: the application window was destroyed by another program");
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ProgramEntryTest, LoopEndingErrorAfterFirstFrameStillFails) {
  const int status = program_entry([](WindowFrameMode) -> Result<void> {
    framework_note_first_frame_presented();
    log_loop_ending_error("qim::vantrel_app::runtime", "GPU recovery exhausted three attempts without a successful frame");
    return {};
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(messages().back(),
            "QIM runtime failed: qim::vantrel_app::runtime: GPU recovery exhausted three attempts without a successful frame");
}

TEST_F(ProgramEntryTest, LogIsNeverWrittenThroughASymbolicLink) {
  TempDir elsewhere;
  const auto victim = elsewhere.path() / "victim";
  { std::ofstream(victim) << "keep me\n"; }
  std::filesystem::create_directories(startup_log_path().parent_path());
  std::filesystem::create_symlink(victim, startup_log_path());

  // Both calls are made because neither opening the log nor adding to it may follow the link. The
  // target must keep its single line.
  startup_log_begin();
  startup_log_append("Entering QIM desktop runtime");

  EXPECT_EQ(testing::read_lines(victim), std::vector<std::string>{"keep me"});
}

TEST_F(ProgramEntryTest, AFifoAtTheLogPathIsSkippedWithoutWaiting) {
  std::filesystem::create_directories(startup_log_path().parent_path());
  // Opening a FIFO for writing normally blocks until a reader appears, so a regression here would
  // show as a hang rather than a failed check.
  ASSERT_EQ(::mkfifo(startup_log_path().c_str(), 0600), 0);

  startup_log_begin();
  startup_log_append("Entering QIM desktop runtime");

  EXPECT_TRUE(std::filesystem::is_fifo(startup_log_path()));
}

TEST_F(ProgramEntryTest, FatalEntryNamesThreadAndMessage) {
  // The line break before the message puts it on a physical line of its own in the log, without a
  // time in front.
  EXPECT_EQ(startup_fatal_entry("qim-render-0", "frame demand exhausted"),
            "PANIC: the process stopped: panicked at thread qim-render-0:\nframe demand exhausted");
}

// Death tests fork: their suite runs first, before other cases leave threads.
using ProgramEntryDeathTest = ProgramEntryTest;

TEST_F(ProgramEntryDeathTest, FatalErrorWritesTheLogAndShowsTheBoxBeforeEnding) {
  // The child's memory is lost when it ends, so boxes would stay empty here. The replacement
  // override prints to stderr, which the death test matches against the pattern.
  EXPECT_DEATH(
      {
        platform::set_error_box_override([](std::string_view, std::string_view text) {
          std::fprintf(stderr, "BOX:%.*s\n", static_cast<int>(text.size()), text.data());
        });
        install_startup_fatal_hook();
        fatal("frame sequence exhausted");
      },
      "BOX:tavik.cal stopped unexpectedly.");
  // Raw lines are needed: messages() would cut this untimed last line at its first blank and leave
  // "sequence exhausted".
  const auto lines = testing::read_lines(startup_log_path());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "frame sequence exhausted");
}

TEST_F(ProgramEntryDeathTest, AFailedRunEndsWithOneLineTheBoxAndStatusOne) {
  EXPECT_EXIT(
      {
        platform::set_error_box_override([](std::string_view, std::string_view text) {
          std::fprintf(stderr, "BOX:%.*s\n", static_cast<int>(text.size()), text.data());
        });
        startup_log_begin();
        install_startup_fatal_hook();
        fail_run("qim::platform: lost the connection to the display \":7\"");
      },
      ::testing::ExitedWithCode(1), "BOX:tavik.cal could not start.");
  const auto lines = messages();
  // The start line and the failure line, so fail_run must not add a fatal entry as well, although
  // the hook is installed.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "QIM runtime failed: qim::platform: lost the connection to the display \":7\"");
}


TEST(StartupLogPath, PerUserStateFolderNeverATemporaryOne) {
  TempDir dir;
  {
    ScopedEnv local("LOCALAPPDATA", dir.path().c_str());
    EXPECT_EQ(startup_log_path(), dir.path() / "tavik.cal" / "startup.log");
  }
  {
    // LOCALAPPDATA is consulted before XDG_STATE_HOME, so it has to be unset for this block to
    // reach the second choice.
    ScopedEnv local("LOCALAPPDATA", nullptr);
    ScopedEnv state("XDG_STATE_HOME", (dir.path() / "state").c_str());
    EXPECT_EQ(startup_log_path(), dir.path() / "state" / "tavik.cal" / "startup.log");
    startup_log_begin();
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "state" / "tavik.cal").c_str(), &st), 0);
    // The folders did not exist, so startup_log_begin created them, with access for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  {
    ScopedEnv local("LOCALAPPDATA", nullptr), state("XDG_STATE_HOME", nullptr), home("HOME", nullptr);
    EXPECT_EQ(startup_log_path(), std::filesystem::path());
    // With no folder to use the path is empty, and beginning the log must simply return.
    startup_log_begin();
  }
}

TEST(MetricsSwitch, Values) {
  struct Case { const char* value; bool on; };
  // Surrounding white space is trimmed here, unlike for QIM_FORCE_GL, and "on" and "yes" count
  // too. Other words, an empty value and null all mean off.
  const Case cases[] = {{"1", true}, {" On ", true}, {"YES", true}, {"true\n", true}, {"0", false},
                        {"enabled", false}, {"", false}, {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    EXPECT_EQ(renderer_port::metrics_switch_value(c.value), c.on);
  }
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
