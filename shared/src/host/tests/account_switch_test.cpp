/*
 * Feeds account_switch_reset one account per frame, with memory and state carried across frames,
 * and counts runs of a registered reset callback to pin down which frames clear account-bound
 * state.
 */
#include "host/account_switch.h"

#include <gtest/gtest.h>

namespace qim_app_shared::host {
namespace {

struct AccountSwitchTest : ::testing::Test {
  AccountSwitchTest() {
    state.resets.push_back([this] {
      ++slot_resets;
      return true;
    });
  }
  bool frame(std::optional<std::string> account) { return account_switch_reset(memory, state, account); }

  AccountMemory memory;
  AccountBoundState state;
  int slot_resets = 0;
};

TEST_F(AccountSwitchTest, TheFirstFrameResetsOnceEvenSignedOut) {
  state.seen_changes.insert("change-1");
  state.selection = {"user-0", {{"cal-1", true}}};
  state.shown_projection = ProjectionKey{"Europe/Berlin", 77};
  // A fresh memory differs even from signed out, so leftovers filled in before the first frame are
  // cleared without any sign-in.
  EXPECT_TRUE(frame(std::nullopt));
  EXPECT_EQ(slot_resets, 1);
  EXPECT_TRUE(state.seen_changes.empty());
  EXPECT_TRUE(state.selection.account.empty() && state.selection.visible.empty());
  EXPECT_FALSE(state.shown_projection);
  EXPECT_EQ(state.external_sync_timer.load(), 1u);
  EXPECT_FALSE(frame(std::nullopt));
  EXPECT_EQ(slot_resets, 1);
}

TEST_F(AccountSwitchTest, ResetsOncePerSignInSignOutAndSwitchNeverForTheSameAccount) {
  frame(std::nullopt);
  EXPECT_TRUE(frame("user-1"));
  EXPECT_FALSE(frame("user-1"));
  EXPECT_TRUE(frame(std::nullopt));
  EXPECT_TRUE(frame("user-1"));
  EXPECT_TRUE(frame("user-2"));
  EXPECT_FALSE(frame("user-2"));
  // Five: the opening signed-out frame, user-1, sign-out, user-1 again and user-2; the two
  // repeated frames add none.
  EXPECT_EQ(slot_resets, 5);
  EXPECT_EQ(state.external_sync_timer.load(), 5u);
}

}  // namespace
}  // namespace qim_app_shared::host
