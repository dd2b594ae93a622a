#pragma once
// The four pictures of the wellbeing section, part of the program: three
// banners for the preset habit buttons and the "My Habits" picture. Each is
// decoded on its first use, once per process, and shared from then on.

#include <cstdint>
#include <memory>
#include <span>

#include "vantrel_image/rgba_image.h"

namespace qim_app_shared::pages::wellbeing {

using PromoImage = std::shared_ptr<const qim::vantrel_image::RgbaImage>;

PromoImage quit_smoking_promo_art();
PromoImage exercise_promo_art();
PromoImage sleep_promo_art();
PromoImage wellbeing_promo_art();

enum class PromoPicture : std::uint8_t { QuitSmoking, Exercise, Sleep, Wellbeing };
/// The stored PNG bytes of a picture.
std::span<const std::uint8_t> promo_art_png(PromoPicture picture);

}  // namespace qim_app_shared::pages::wellbeing
