/*
 * Gives access to the pictures linked into the program, as raw PNG bytes or as decoded images.
 * Each image function owns a static slot and passes it to one shared helper, which decodes the
 * bytes on the first call and afterwards returns the same image.
 */
#include "pages/wellbeing/promo_art/promo_art.h"

#include <mutex>
#include <string>

#include "base/fatal.h"
#include "vantrel_image_processing/image_source.h"

extern "C" {
// Each pair marks the first byte of a picture and the place just after its last. They are declared
// as arrays because the symbol's address is the data; a pointer type would read picture bytes as
// an address.
extern const unsigned char tavik_promo_quit_smoking_start[];
extern const unsigned char tavik_promo_quit_smoking_end[];
extern const unsigned char tavik_promo_exercise_start[];
extern const unsigned char tavik_promo_exercise_end[];
extern const unsigned char tavik_promo_sleep_start[];
extern const unsigned char tavik_promo_sleep_end[];
extern const unsigned char tavik_promo_wellbeing_start[];
extern const unsigned char tavik_promo_wellbeing_end[];
}

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace ip = qim::vantrel_image_processing;

struct Slot {
  std::once_flag once;
  PromoImage image;
};

// Threads that arrive during the first decoding wait in call_once, so the read after it needs no
// lock of its own.
PromoImage decoded(Slot& slot, PromoPicture picture, const char* name) {
  std::call_once(slot.once, [&] {
    auto image = ip::decode_image_source(promo_art_png(picture), ip::ImageOrigin::Local);
    // The pictures are built into the program: one that does not decode is a broken build.
    if (!image) qim::fatal(std::string("wellbeing picture does not decode: ") + name);
    slot.image = *image;
  });
  return slot.image;
}

}  // namespace

// The span views program memory, so nobody frees it and it stays valid until exit.
std::span<const std::uint8_t> promo_art_png(PromoPicture picture) {
  auto span = [](const unsigned char* start, const unsigned char* end) {
    return std::span<const std::uint8_t>(start, static_cast<std::size_t>(end - start));
  };
  switch (picture) {
    case PromoPicture::QuitSmoking: return span(tavik_promo_quit_smoking_start, tavik_promo_quit_smoking_end);
    case PromoPicture::Exercise: return span(tavik_promo_exercise_start, tavik_promo_exercise_end);
    case PromoPicture::Sleep: return span(tavik_promo_sleep_start, tavik_promo_sleep_end);
    // Leaves the switch for the shared return below, which also serves a value outside the enum.
    case PromoPicture::Wellbeing: break;
  }
  return span(tavik_promo_wellbeing_start, tavik_promo_wellbeing_end);
}

PromoImage quit_smoking_promo_art() {
  // Every function needs its own slot: with a common one, the first picture decoded would be
  // returned for all.
  static Slot slot;
  return decoded(slot, PromoPicture::QuitSmoking, "quit smoking");
}

PromoImage exercise_promo_art() {
  static Slot slot;
  return decoded(slot, PromoPicture::Exercise, "exercise");
}

PromoImage sleep_promo_art() {
  static Slot slot;
  return decoded(slot, PromoPicture::Sleep, "sleep");
}

PromoImage wellbeing_promo_art() {
  static Slot slot;
  return decoded(slot, PromoPicture::Wellbeing, "wellbeing");
}

}  // namespace qim_app_shared::pages::wellbeing
