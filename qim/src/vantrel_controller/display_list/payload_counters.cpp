/*
 * Holds one counter set for the process and copies counters field by field, so concurrent updates
 * can make a snapshot's fields disagree.
 */
#include "vantrel_controller/display_list/payload_counters.h"

namespace qim::vantrel_widgets {

ScenePayloadCounters& scene_payload_counters() {
  static ScenePayloadCounters counters;
  return counters;
}

PayloadCounts snapshot(const PayloadCounters& c) {
  return PayloadCounts{c.created.load(), c.cloned.load(), c.dropped.load(), c.live.load(),
                       c.live_bytes.load()};
}

}  // namespace qim::vantrel_widgets
