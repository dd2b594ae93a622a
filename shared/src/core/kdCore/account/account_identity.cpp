/*
 * Loads what the account settings show: the identity record first, then the device list, as two
 * blocking calls made one after the other. Both must succeed, so a failed device listing also
 * discards the identity already read. `account_identity_load` runs the fetch and hands the result
 * or the error's message to the slot.
 */
#include "core/kdCore/account/account_identity.h"

#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core::account {
namespace {

namespace ks = kd_sockets;

// A row of the device listing: the device's record as one JSON text.
namespace device_column {
inline constexpr std::size_t record = 0;
}  // namespace device_column

// A reply shorter than expected reads as empty texts instead of an access past the end.
std::string entry(const std::vector<std::string>& p3, std::size_t i) {
  return i < p3.size() ? p3[i] : std::string();
}

}  // namespace

// Only text that does not parse is an error here. The fields are read one by one under the names
// listed for each, and a missing time becomes 0 and a missing completeness flag false.
qim::Result<AccountIdentity> decode_account_identity(std::string_view text) {
  auto doc = JsonDocument::parse(text);
  if (!doc) {
    auto e = decode_error_with_context(doc.error(), "failed to decode EAAPI account identity JSON: ");
    e.cause += "; input: " + shortened_for_log(text);
    return tl::unexpected(std::move(e));
  }
  AccountIdentity a;
  a.user_uuid = doc->text_field({"user_uuid", "uuid"});
  a.account_state = doc->text_field({"account_state"});
  a.updated_at_ms = json_int_field(*doc, {"updated_at_ms"}).value_or(0);
  a.identity_complete = doc->bool_field("act_identity_complete").value_or(false);
  a.primary_email = doc->text_field({"act_primary_email", "primary_email"});
  a.first_name = doc->text_field({"act_first_name", "first_name"});
  a.last_name = doc->text_field({"act_last_name", "last_name"});
  a.telephone = doc->text_field({"act_telephone", "telephone", "phone"});
  a.date_of_birth = doc->text_field({"act_date_of_birth", "date_of_birth"});
  a.billing_address_line_1 = doc->text_field({"act_billing_address_line_1"});
  a.billing_address_line_2 = doc->text_field({"act_billing_address_line_2"});
  a.billing_locality = doc->text_field({"act_billing_locality"});
  a.billing_region = doc->text_field({"act_billing_region"});
  a.billing_postal_code = doc->text_field({"act_billing_postal_code"});
  a.billing_country_code = doc->text_field({"act_billing_country_code"});
  return a;
}

qim::Result<AccountSettingsLoad> account_identity_fetch(SessionSnapshot snapshot) {
  auto identity = native_auth::with_session_recovery(ks::RObj{}, snapshot, "EAAPI_GetAccountIdentity");
  if (!identity) return tl::unexpected(identity.error());
  // A reply can arrive and still report a refusal, so the transport error above and the reply's
  // own verdict are checked apart.
  if (identity->p1 != "Success") {
    return qim::fail("EAAPI_GetAccountIdentity failed: " +
                     eauth::identity_failure_error(*identity, "Account identity could not be loaded."));
  }
  AccountSettingsLoad load;
  load.p3_1 = entry(identity->p3, 1);
  load.p3_2 = entry(identity->p3, 2);
  // A reply without a first text hands an empty text to the decoder.
  auto decoded = decode_account_identity(entry(identity->p3, 0));
  if (!decoded) return tl::unexpected(decoded.error());
  load.identity = std::move(*decoded);
  // The identity service names the account's state beside the record (the
  // reply's third text), not inside it; a record that carries its own keeps it.
  if (load.identity.account_state.empty()) load.identity.account_state = load.p3_2;
  {
    // The second call uses the refresh token the client state holds now, in case it was replaced
    // since the snapshot was taken. A blank one is ignored and the snapshot keeps its own. The
    // inner block releases the lock before the next blocking call, which would otherwise hold up
    // other users of the state.
    auto guard = client_state_lock();
    if (!ks::is_blank(guard->identity_refresh_token)) {
      snapshot.identity_refresh_token = guard->identity_refresh_token;
    }
  }
  auto devices = native_auth::with_session_recovery(ks::RObj{}, snapshot, "EAAPI_ListDevices");
  if (!devices) return tl::unexpected(devices.error());
  if (devices->p1 != "Success") {
    return qim::fail("EAAPI_ListDevices failed: " +
                     eauth::identity_failure_error(*devices, "Devices could not be loaded."));
  }
  for (const auto& row : devices->p4) {
    // An empty row is skipped, but a device record that can't be decoded fails the whole load, so
    // the list is never silently short of a device whose record was broken.
    if (row.empty()) continue;
    auto device = decode_device(row[device_column::record]);
    if (!device) return tl::unexpected(device.error());
    load.devices.push_back(std::move(*device));
  }
  return load;
}

// Takes its own snapshot and a share of the slot, so both outlive the caller while the fetch
// blocks. Success and failure each finish the slot under the generation the caller passed in.
void account_identity_load(SessionSnapshot snapshot, std::shared_ptr<AccountSettingsSlot> slot,
                           std::uint64_t slot_generation) {
  auto load = account_identity_fetch(std::move(snapshot));
  if (load) {
    slot->finish(slot_generation, std::move(*load));
  } else {
    // Only the message goes to the slot; the error's other details, such as the cause added while
    // decoding, stop here.
    slot->finish(slot_generation, tl::unexpected(load.error().message));
  }
}

}  // namespace qim_app_shared::core::kd_core::account
