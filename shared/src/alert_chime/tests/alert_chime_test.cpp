/*
 * Checks the chime image in three ways: SDL must parse it in the expected format, its samples must
 * be silent in the gaps and at the edges of the beeps, and a player must refuse a second sound
 * while the first one plays. The tests that open audio choose SDL's dummy driver first, so they
 * need no sound hardware.
 */
#include "alert_chime/alert_chime.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl_api/sdl_api.h"
#include "platform/sound_player.h"

namespace qim_app_shared::pages::alert_chime {
namespace {

using qim::platform::sdl;

std::int16_t sample_at(const std::string& wav, std::size_t i) {
  // The samples start after a 44-byte header, low byte first. Without the unsigned casts a low
  // byte of 0xF0 would sign-extend and overwrite the high byte.
  const auto lo = static_cast<unsigned char>(wav[44 + 2 * i]);
  const auto hi = static_cast<unsigned char>(wav[45 + 2 * i]);
  return static_cast<std::int16_t>(lo | (hi << 8));
}

TEST(AlertChime, SDLReadsTheImageAsMono16Bit22050Hz) {
  const std::string wav = alert_chime_wav();
  ASSERT_EQ(wav.size(), 34'442u);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(sdl().InitSubSystem(SDL_INIT_AUDIO), 0) << sdl().GetError();
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  ASSERT_TRUE(sdl().LoadWAV_RW(sdl().RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &samples,
                             &length))
      << sdl().GetError();
  EXPECT_EQ(spec.freq, 22'050);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  EXPECT_EQ(spec.channels, 1);
  // 34,442 bytes less the 44 of the header: 17,199 samples, which is 13,230 up to the third beep
  // plus its 3,969.
  EXPECT_EQ(length, 34'398u);
  sdl().FreeWAV(samples);
  sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(AlertChime, BeepsAreFadedAtBothEndsAndGapsAreSilent) {
  const std::string wav = alert_chime_wav();
  for (std::size_t start : {0u, 6'615u, 13'230u}) {
    EXPECT_EQ(sample_at(wav, start), 0);
    EXPECT_EQ(sample_at(wav, start + 3'968), 0);
  }
  for (std::size_t i : {3'969u, 5'000u, 6'614u, 10'584u, 13'229u}) EXPECT_EQ(sample_at(wav, i), 0) << i;
  // Full envelope from sample 220: the peak nears 8,192.
  int peak = 0;
  for (std::size_t i = 220; i < 3'748; ++i) peak = std::max(peak, std::abs(static_cast<int>(sample_at(wav, i))));
  EXPECT_GT(peak, 8'150);
  EXPECT_LE(peak, 8'192);
}

TEST(AlertChime, AChimeDuringAnotherIsDropped) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  qim::platform::SoundPlayer player;
  EXPECT_TRUE(player.play(alert_chime_wav()));
  EXPECT_FALSE(player.play(alert_chime_wav()));
  player.wait();
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(player.played(), 1);
}

}  // namespace
}  // namespace qim_app_shared::pages::alert_chime
