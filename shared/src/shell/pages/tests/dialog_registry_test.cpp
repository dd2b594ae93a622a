/*
 * Fills a registry with states that are either still owned by the test or already dropped, and
 * checks that just the live ones count.
 */
#include "shell/pages/dialog_registry.h"

#include <gtest/gtest.h>

namespace qim_app_shared::shell::pages {
namespace {

struct PhaseState {
  std::mutex lock;
  int phase = 0;
};

TEST(DialogRegistry, AnswersForTheLiveDialogsAndForgetsTheClosedOnes) {
  struct Case {
    const char* name;
    std::vector<int> phases;     // of the dialogs still open
    int closed;                  // dialogs already dropped
    bool active;
  };
  // Phase 2 is the finished one, while 0 and 1 both count as active.
  for (const Case& k : {Case{"only closed dialogs", {}, 2, false}, Case{"one done, one working", {2, 0}, 1, true},
                        Case{"all done", {2, 2}, 0, false}, Case{"one working", {1}, 3, true}}) {
    SCOPED_TRACE(k.name);
    DialogRegistry<PhaseState> registry;
    std::vector<std::shared_ptr<PhaseState>> open;
    // The temporary pointer dies with the statement, so the state is gone unless the registry
    // itself owned it.
    for (int i = 0; i < k.closed; ++i) registry.add(std::make_shared<PhaseState>());
    for (int phase : k.phases) {
      open.push_back(std::make_shared<PhaseState>());
      open.back()->phase = phase;
      registry.add(open.back());
    }
    EXPECT_EQ(registry.any_active(phase_state_active<PhaseState>), k.active);
    EXPECT_EQ(registry.size(), k.phases.size());
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
