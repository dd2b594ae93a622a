#include "testing/local_services/local_services.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "testing/fake_calendar/fake_wellbeing_demo.h"
#include "testing/fake_services/tests/curl_post.h"

namespace tavik::testing {
namespace {

const std::string kUser = "11111111-1111-4111-8111-111111111111";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
const std::string kOperation = "33333333-3333-4333-8333-333333333333";

class LocalServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("local-services-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    database = (dir / "state.sqlite").string();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static FakeEnvelope call(const std::string& base_url, const std::string& op, const std::string& generation,
                           const std::string& operation_uuid, const std::string& payload,
                           const std::string& token = "tok", long* status = nullptr) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = kUser;
    request.p2 = token;
    request.p3 = {"1", generation, operation_uuid, "", payload};
    const auto reply = post(base_url + "/api/horlane/" + op, request.to_json());
    if (status) *status = reply.status;
    return FakeEnvelope::from_json(reply.body).value_or(FakeEnvelope{});
  }

  std::filesystem::path dir;
  std::string database;
};

TEST_F(LocalServicesTest, AWriteRepeatedAfterARestartIsReplayedNotApplied) {
  const std::string entry = FakeWellbeingModel::derive_entry_uuid(kUser, "day", kHabit, "2024-03-05");
  const std::string payload = R"({"action":"put","entry":{"date":"2024-03-05","habit_uuid":")" + kHabit +
                              R"(","kind":"day","uuid":")" + entry + R"("},"expected_version":0,"habit_uuid":")" +
                              kHabit + R"("})";
  std::string generation;
  for (const char* want : {"applied", "replayed"}) {
    SCOPED_TRACE(want);
    std::string error;
    auto services = start_local_services({0, database, {{kUser, "tok"}}}, error);
    ASSERT_TRUE(services) << error;
    services->wellbeing->edit([](FakeWellbeingModel& m) { m.put_habit(kHabit, 1, "2024-01-01", "{}"); });
    if (generation.empty()) generation = services->wellbeing->model().generation();
    EXPECT_EQ(services->wellbeing->model().generation(), generation);  // kept by the database
    const FakeEnvelope reply = call(services->base_url(), "HAPI_PutWellbeingHabitLog", generation, kOperation, payload);
    ASSERT_EQ(reply.p5.size(), 5u) << reply.to_json();
    ASSERT_EQ(reply.p5[2].size(), 1u);
    EXPECT_EQ(reply.p5[2][0][1], want);
    EXPECT_EQ(services->wellbeing->applied().size(), std::string(want) == "applied" ? 1u : 0u);
  }
}

TEST_F(LocalServicesTest, BootstrapServesTheDemoHabitsWithAMonthOfCells) {
  std::string error;
  auto services = start_local_services({0, database, {{kUser, "tok"}}}, error);
  ASSERT_TRUE(services) << error;
  const FakeEnvelope reply = call(services->base_url(), "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"month"})");
  ASSERT_EQ(reply.p1, "Success") << reply.to_json();
  std::size_t habits = 0;
  for (const auto& row : reply.p4) habits += row[0] == "habit";
  EXPECT_EQ(habits, demo_wellbeing_habits().size());
  EXPECT_EQ(reply.p5[0].size(), 30 * demo_wellbeing_habits().size());
}

TEST_F(LocalServicesTest, ThePortAndTheDatabaseMustBeUsable) {
  std::string error;
  auto first = start_local_services({0, database, {}}, error);
  ASSERT_TRUE(first) << error;
  const auto port = static_cast<std::uint16_t>(std::stoi(first->base_url().substr(first->base_url().rfind(':') + 1)));
  EXPECT_FALSE(start_local_services({port, (dir / "other.sqlite").string(), {}}, error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(start_local_services({0, (dir / "missing" / "state.sqlite").string(), {}}, error));
  EXPECT_FALSE(error.empty());
}

// The program itself: started, asked, stopped with SIGTERM and started again.
struct Program {
  pid_t pid = -1;
  std::string base_url;
};

Program start_program(const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) return {};
  Program p;
  p.pid = ::fork();
  if (p.pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    std::vector<char*> argv{const_cast<char*>(TAVIK_LOCAL_SERVICES_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TAVIK_LOCAL_SERVICES_PROGRAM, argv.data());
    std::_Exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  const std::string prefix = "listening on ";
  if (line.rfind(prefix, 0) == 0) p.base_url = line.substr(prefix.size());
  return p;
}

int stop_program(const Program& p) {
  ::kill(p.pid, SIGTERM);
  int status = 0;
  ::waitpid(p.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(LocalServicesTest, TheProgramServesSessionsItWasGivenAndKeepsItsGeneration) {
  const std::vector<std::string> args = {"--port", "0", "--database", database, "--session", kUser + ":tok"};
  std::string generation;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const Program p = start_program(args);
    ASSERT_GT(p.pid, 0);
    ASSERT_FALSE(p.base_url.empty());
    const std::string read_payload = R"({"habit_uuids":[")" + kHabit + R"("]})";
    // The first answer names the generation to hold; it stays across restarts.
    const FakeEnvelope probe = call(p.base_url, "HAPI_GetMyWellbeingHabit", "", "", read_payload);
    ASSERT_EQ(probe.p3.size(), 9u) << probe.to_json();
    EXPECT_EQ(probe.p2, "219903");
    if (generation.empty()) generation = probe.p3[1];
    EXPECT_EQ(probe.p3[1], generation);
    EXPECT_EQ(call(p.base_url, "HAPI_GetMyWellbeingHabit", generation, "", read_payload).p1, "Success");
    long status = 0;
    EXPECT_EQ(call(p.base_url, "HAPI_GetMyWellbeingHabit", generation, "", read_payload, "other", &status).p2,
              "200003");
    EXPECT_EQ(status, 401);
    EXPECT_EQ(stop_program(p), 0);
  }
  const Program refused = start_program({"--session", "no-colon"});
  EXPECT_EQ(stop_program(refused), 2);
}

}  // namespace
}  // namespace tavik::testing
