/*
 * Fills the demo account's relationships and forwards later changes as realtime events. The seed
 * adds people first and then links them by id, all within one edit. push_relationship_changes
 * installs a handler that numbers each notice, turns it into JSON with relationship_event_json and
 * pushes it to the user the notice names.
 */
#include "testing/local_services/demo_relationships.h"

#include <atomic>
#include <memory>

#include <nlohmann/json.hpp>

#include "testing/local_services/demo_profile.h"
#include "testing/local_services/demo_seed.h"

namespace tavik::testing {

void seed_demo_relationships(FakeRelationships& relationships, const std::string& demo_uuid,
                             const std::string& sharer_uuid) {
  relationships.edit([&](FakeRelationshipsModel& m) {
    // The two accounts that sign in: each finds the other by e-mail and sees
    // the other's picture (Dana's is her profile's orange).
    m.add_person({demo_uuid, "Dana Demo", "dana.demo", "/media/people/dana.png", "media-dana", kDemoEmail,
                  demo_png(96, 96, 0xE0672F, 0xE0672F)});
    m.add_person({sharer_uuid, "Robin Vale", "robin.vale", "/media/people/robin.png", "media-robin", kSharerEmail,
                  demo_png(96, 96, 0x2E7D5B, 0xA8D8B9)});
    // Sam has a picture but no e-mail; the empty string keeps the picture bytes in their place.
    m.add_person({"00000000-0000-4000-8000-00000000c0a1", "Sam Reed", "sam.reed", "/media/people/sam.png", "media-sam",
                  "", demo_png(96, 96, 0x8E3B2F, 0xF2B8A0)});
    m.add_person({"00000000-0000-4000-8000-00000000c0a2", "Kai Moss", "kai.moss", "", ""});
    m.add_person({"00000000-0000-4000-8000-00000000c0a3", "Lee Park", "lee.park", "", ""});
    m.add_person({"00000000-0000-4000-8000-00000000c0a4", "Ari Stone", "ari.stone", "", ""});
    m.add_person({"00000000-0000-4000-8000-00000000c0a5", "Max Noise", "max.noise", "", ""});
    m.connect(demo_uuid, sharer_uuid);
    m.connect(demo_uuid, "00000000-0000-4000-8000-00000000c0a1");
    m.connect(demo_uuid, "00000000-0000-4000-8000-00000000c0a2");
    // The same call with the demo on either side gives one incoming and one outgoing request.
    m.request("00000000-0000-4000-8000-00000000c0a3", demo_uuid);
    m.request(demo_uuid, "00000000-0000-4000-8000-00000000c0a4");
    // An external address belongs to no account, so this entry is put directly and has no person
    // added above.
    FakeRelationship saved;
    saved.kind = "external_email";
    saved.value = "rose@example.org";
    saved.display = "Grandma Rose";
    saved.state = "contact";
    saved.notes = "Sunday calls at four";
    // Tags are kept as the text of a JSON array, not as a list.
    saved.tags = R"(["family"])";
    m.put(demo_uuid, saved);
    FakeRelationship blocked;
    blocked.kind = "email";
    blocked.value = "offers@spam.example";
    blocked.block = "blocked";
    m.put(demo_uuid, blocked);
    // Muting names Max by the id added above; no connection is made between the two.
    FakeRelationship muted;
    muted.kind = "user";
    muted.value = "00000000-0000-4000-8000-00000000c0a5";
    muted.display = "Max Noise";
    muted.mute = "muted";
    m.put(demo_uuid, muted);
  });
}

std::string relationship_event_json(const FakeRelationshipNotice& notice, std::uint64_t sequence) {
  nlohmann::json event = {
      {"eventId", "relationship-" + std::to_string(sequence)},
      {"apiCode", "HAPI_Relationships_ProjectionChanged"},
      {"payload", {{"eventType", notice.event_type}, {"recipientUserUuid", notice.user}}},
  };
  return event.dump();
}

void push_relationship_changes(FakeRelationships& relationships, FakeNotificationService& notifications) {
  // The counter is shared because the handler outlives this function and std::function needs a
  // copyable callable, which an atomic captured by value would not be. Copies of the handler go on
  // counting together.
  auto sequence = std::make_shared<std::atomic<std::uint64_t>>(0);
  relationships.on_notice([&notifications, sequence](const FakeRelationshipNotice& notice) {
    // The increment comes before the value is read, so the first event is "relationship-1". Being
    // atomic, it gives notices from different threads different numbers.
    notifications.push_event_to(notice.user, relationship_event_json(notice, ++*sequence));
  });
}

}  // namespace tavik::testing
