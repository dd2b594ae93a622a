/*
 * Reads one day's reflection and turns the reply into an editable draft. The coroutine awaits the
 * read, passes a reply to the decoder or forwards the read's own error, and hands the outcome to
 * the slot under the generation it was started with. The decoder refuses a reply whose record is
 * not exactly the one derived from owner and date.
 */
#include "pages/wellbeing/reflection_dialog/reflection_load.h"

#include "core/wellbeing/wellbeing_read.h"
#include "core/wellbeing/zone.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::pages::wellbeing {

using core::wellbeing::kUnusableReplyCode;
namespace {

namespace cw = core::wellbeing;
namespace native = qim::vantrel_app::native;

}  // namespace

tl::expected<ReflectionDraft, std::string> decode_reflection_response(const std::string& owner_uuid,
                                                                      const std::string& generation,
                                                                      const std::string& date,
                                                                      const std::string& fallback_zone,
                                                                      const cw::WellbeingResponse& response) {
  const auto refused = tl::unexpected(std::string(kUnusableReplyCode));
  const std::string expected_uuid = reflection_uuid(owner_uuid, date);
  // The count is checked before front() is called, so an empty reply is refused and not
  // dereferenced.
  if (response.generation != generation || response.records.size() != 1) return refused;
  const cw::Record& record = response.records.front();
  if (record.kind != "reflection" || record.uuid != expected_uuid || record.date != date ||
      !record.parent_uuid.empty() || record.version < 0) {
    return refused;
  }
  // Stays as it is for a day never written or deleted. A tombstone at version 5 thus gives an
  // empty reflection whose base_version is still 5, which the next save sends as expected_version.
  Reflection reflection{expected_uuid, date, fallback_zone, {}, false, 0};
  if (record.version == 0) {
    if (!record.deleted || !record.revision.empty()) return refused;
  } else {
    if (record.revision.empty()) return refused;
    if (!record.deleted) {
      auto decoded = decode_reflection(record);
      if (!decoded) return refused;
      reflection = std::move(*decoded);
    }
  }
  // The body carries its own uuid and date, so a decoded reflection is matched against the record
  // again.
  if (reflection.uuid != record.uuid || reflection.date != date || reflection.items.size() > 3 ||
      !cw::find_policy_zone(reflection.time_zone)) {
    return refused;
  }
  reflection.items = pad_reflection_items(std::move(reflection.items));
  ReflectionDraft draft;
  draft.reflection = std::move(reflection);
  draft.revision = record.revision;
  draft.base_version = record.version;
  draft.server_time_ms = response.server_now_ms;
  draft.exists = !record.deleted;
  return draft;
}

native::Future<void> load_reflection_task(std::shared_ptr<ReflectionSlot> slot, std::uint64_t slot_generation,
                                          core::kd_core::SessionSnapshot session, std::string write_receipt,
                                          std::string generation, std::string date, std::string fallback_zone) {
  // Copied before the session is moved into the read; decoding still needs the owner afterwards.
  const std::string owner = session.user_uuid;
  auto response = co_await cw::send_reflection_read(std::move(session), generation, std::move(write_receipt), date);
  client_task::TaskResult<ReflectionDraft> outcome =
      response ? decode_reflection_response(owner, generation, date, fallback_zone, *response)
               : client_task::TaskResult<ReflectionDraft>(tl::unexpected(response.error()));
  slot->finish(slot_generation, std::move(outcome));
}

}  // namespace qim_app_shared::pages::wellbeing
