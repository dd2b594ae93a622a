/*
 * Builds wellbeing reads, sends them and reduces the outcome to a response or a short text. The
 * convenience functions end in the overload that takes the operation as text, the one coroutine
 * here. It makes the request, stamps the receipt, waits for the gate and then tests the reply from
 * the outside in: gate, service verdict, content.
 */
#include "core/wellbeing/wellbeing_read.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/client.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {

namespace native = qim::vantrel_app::native;

// Payload values are JSON text, not plain strings, so the list is encoded before it is stored:
// uuid h1 gives the value ["h1"].
JsonMap one_habit_payload(const std::string& habit_uuid) {
  JsonMap payload;
  std::string list;
  kd_sockets::append_json_string_list(list, {habit_uuid});
  payload.emplace("habit_uuids", std::move(list));
  return payload;
}

// Takes its arguments by value because the coroutine frame has to own them across the wait; a
// reference could dangle once the caller has moved on.
native::Future<tl::expected<WellbeingResponse, std::string>> send_wellbeing_read(kd_core::SessionSnapshot session,
                                                                                 std::string api,
                                                                                 std::string generation,
                                                                                 std::string write_receipt,
                                                                                 JsonMap payload) {
  auto request = new_wellbeing_request(std::move(api), std::move(generation), payload);
  if (!request) co_return tl::unexpected(std::string(kUnusableReplyCode));
  // A read carries the last write receipt so the service answers with that
  // write visible; it has no operation uuid.
  request->write_receipt = std::move(write_receipt);
  GateResult sent = co_await send_wellbeing_request(std::move(session), std::move(*request));
  // The order of these tests matters: `sent` has a reply to look into only after the gate
  // succeeded, and a success may still lack an outcome. The gate's own error is dropped, so
  // callers see one text for every such failure.
  if (!sent) co_return tl::unexpected(std::string("connection"));
  if (!sent->success) co_return tl::unexpected(sent->code);
  if (!sent->outcome) co_return tl::unexpected(std::string(kUnusableReplyCode));
  co_return std::move(*sent->outcome);
}

native::Future<tl::expected<WellbeingResponse, std::string>> send_wellbeing_read(kd_core::SessionSnapshot session,
                                                                                 WellbeingOperation operation,
                                                                                 std::string generation,
                                                                                 std::string write_receipt,
                                                                                 JsonMap payload) {
  return send_wellbeing_read(std::move(session), operation_name(operation), std::move(generation),
                             std::move(write_receipt), std::move(payload));
}

native::Future<tl::expected<WellbeingResponse, std::string>> send_reflection_read(kd_core::SessionSnapshot session,
                                                                                  std::string generation,
                                                                                  std::string write_receipt,
                                                                                  const std::string& date) {
  JsonMap payload;
  // `date` can be a reference because this function is no coroutine: the text is encoded into the
  // payload before it returns.
  json_map_insert_str(payload, "date", date);
  return send_wellbeing_read(std::move(session), WellbeingOperation::GetThreeGoodThings, std::move(generation),
                             std::move(write_receipt), std::move(payload));
}

}  // namespace qim_app_shared::core::wellbeing
