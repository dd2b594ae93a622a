/*
 * Checks the table that gives each host command kind the one feature that runs it. It is built
 * from the kinds that features declare through commands() and from a count of known kinds. Made-up
 * features first provoke gaps and overlaps, then the host's registered features must cover the
 * kinds exactly once. The last test turns to the frame phases those features name.
 */
#include "host/command_owners.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "host/host_features.h"
#include "host/host_shared.h"

namespace qim_app_shared::host {
namespace {

using ui_common::HostCommandKind;

// A feature of the test build only: it runs the kinds it is given.
class DeclaringFeature final : public HostFeature {
 public:
  DeclaringFeature(std::initializer_list<HostCommandKind> kinds) : m_kinds(kinds) {}
  // The span points into m_kinds, so it is good only while the feature lives. The constructor
  // copies the list because an initializer_list's storage does not outlast the call.
  std::span<const HostCommandKind> commands() const override { return m_kinds; }

 private:
  std::vector<HostCommandKind> m_kinds;
};

// Also makes kinds that have no enumerator, which the tests need for values past the last one.
HostCommandKind kind(std::size_t index) { return HostCommandKind(index); }

// A count of 4 makes kinds 0 to 3 known. Nobody declares 3, both first and second declare 2, and 5
// lies past the count, so each lands in a different list.
TEST(CommandOwners, ListsKindsWithNoOwnerWithTwoAndPastTheCount) {
  DeclaringFeature first{kind(0), kind(2)}, second{kind(2), kind(5)}, third{kind(1)};
  std::vector<HostFeature*> features{&first, &second, &third};
  const CommandOwners owners(features, 4);
  EXPECT_EQ(owners.unowned(), (std::vector<std::uint8_t>{3}));
  EXPECT_EQ(owners.owned_twice(), (std::vector<std::uint8_t>{2}));
  EXPECT_EQ(owners.unknown(), (std::vector<std::uint8_t>{5}));
  EXPECT_FALSE(owners.complete());
  EXPECT_EQ(owners.owner(kind(0)), &first);
  EXPECT_EQ(owners.owner(kind(1)), &third);
  EXPECT_EQ(owners.owner(kind(2)), nullptr) << "a kind two features declare runs in neither";
  EXPECT_EQ(owners.owner(kind(3)), nullptr);
}

class RegisteredFeatures : public ::testing::Test {
 protected:
  // Declared before features, which is constructed from it and must be destroyed first.
  HostShared shared;
  HostFeatures features{shared};
};

TEST_F(RegisteredFeatures, EveryKindHasExactlyOneFeatureThatRunsIt) {
  const auto& owners = features.command_owners();
  EXPECT_TRUE(owners.unowned().empty());
  EXPECT_TRUE(owners.owned_twice().empty());
  EXPECT_TRUE(owners.unknown().empty());
  for (std::size_t index = 0; index < ui_common::kHostCommandKinds; ++index) {
    SCOPED_TRACE(index);
    EXPECT_NE(owners.owner(kind(index)), nullptr);
  }
  // Having some owner is not enough, so three kinds are pinned to their feature. The casts give
  // both sides the same pointer type to compare.
  EXPECT_EQ(&features.command_owner(HostCommandKind::GoToPage), static_cast<HostFeature*>(&features.navigation));
  EXPECT_EQ(&features.command_owner(HostCommandKind::AddEvent), static_cast<HostFeature*>(&features.calendar));
  EXPECT_EQ(&features.command_owner(HostCommandKind::SetWellbeingView), static_cast<HostFeature*>(&features.wellbeing));
}

// A kind added after the last one needs its value and the feature that
// declares it; until a feature does, the table names it as unowned.
TEST_F(RegisteredFeatures, AKindAddedAfterTheLastNeedsOnlyItsFeature) {
  // Kinds count from 0, so the old count is itself the first free value, and the table must be one
  // larger to know it.
  const std::size_t with_new_kind = ui_common::kHostCommandKinds + 1;
  const HostCommandKind added = kind(ui_common::kHostCommandKinds);
  std::vector<HostFeature*> registered(features.all().begin(), features.all().end());

  const CommandOwners without_feature(registered, with_new_kind);
  EXPECT_EQ(without_feature.unowned(), (std::vector<std::uint8_t>{std::uint8_t(added)}));

  DeclaringFeature test_feature{added};
  registered.push_back(&test_feature);
  const CommandOwners with_feature(registered, with_new_kind);
  EXPECT_TRUE(with_feature.complete());
  EXPECT_EQ(with_feature.owner(added), &test_feature);
}

TEST_F(RegisteredFeatures, NoFeatureNamesAStageTwice) {
  for (HostFeature* feature : features.all()) {
    // Starts afresh for each feature: two features may share a stage, but one may not list it
    // twice.
    std::vector<bool> seen(kFramePhases, false);
    for (const auto phase : feature->phases()) {
      EXPECT_FALSE(seen[std::size_t(phase)]) << "stage " << int(phase);
      seen[std::size_t(phase)] = true;
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::host
