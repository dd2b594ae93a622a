/*
 * Turns the stored body of a reflection record into a Reflection, and supplies the uuid and the
 * three-item list the dialog works with. Decoding runs from the record through one rule table for
 * the reflection and another for each item; a broken rule makes the whole result malformed.
 */
#include "pages/wellbeing/reflection_dialog/reflection.h"

#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/json_fields.h"
#include "core/wellbeing/record_body.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;
using core::kd_sockets::JsonReader;

// Both members must be present and not null, so an item without a reason still has to carry `why`.
qim::Result<ReflectionItem> read_item(JsonReader& r) {
  ReflectionItem item;
  const cw::MemberRule m[] = {{"text", cw::Absent::Fails, cw::Null::Fails, cw::into(item.text)},
                              {"why", cw::Absent::Fails, cw::Null::Fails, cw::into(item.why)}};
  if (!cw::read_record(r, m)) return cw::malformed();
  return item;
}

qim::Result<std::vector<ReflectionItem>> read_items(JsonReader& r) { return cw::read_nullable_list(r, read_item); }

// Only `items` may be null, which leaves the list empty; leaving the member out fails like any
// other.
qim::Result<Reflection> read_reflection(JsonReader& r) {
  Reflection x;
  const cw::MemberRule m[] = {
      {"uuid", cw::Absent::Fails, cw::Null::Fails, cw::into(x.uuid)},
      {"date", cw::Absent::Fails, cw::Null::Fails, cw::into(x.date)},
      {"time_zone", cw::Absent::Fails, cw::Null::Fails, cw::into(x.time_zone)},
      {"items", cw::Absent::Fails, cw::Null::Default, cw::into_one(x.items, read_items)},
      {"complete", cw::Absent::Fails, cw::Null::Fails, cw::into(x.complete)},
      {"version", cw::Absent::Fails, cw::Null::Fails, cw::into(x.version)},
  };
  if (!cw::read_record(r, m)) return cw::malformed();
  return x;
}

}  // namespace

// The empty argument is the gap between the two slashes in the derived name. Changing any argument
// would address a different object.
std::string reflection_uuid(std::string_view owner_uuid, std::string_view date) {
  return cw::derive_entry_uuid(owner_uuid, "reflection", "", date);
}

qim::Result<Reflection> decode_reflection(const cw::Record& record) {
  return cw::read_live_value(record, read_reflection);
}

// One item becomes that item and two empty ones; of five, the first three stay.
std::vector<ReflectionItem> pad_reflection_items(std::vector<ReflectionItem> items) {
  items.resize(3);
  return items;
}

}  // namespace qim_app_shared::pages::wellbeing
