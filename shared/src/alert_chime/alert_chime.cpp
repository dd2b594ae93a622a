#include "alert_chime/alert_chime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/sound_player.h"

namespace qim_app_shared::pages::alert_chime {

namespace {

constexpr std::uint32_t kRate = 22'050;
constexpr std::uint32_t kSamples = 17'199;
constexpr std::uint32_t kCycle = 6'615;    // 0.3 s
constexpr std::uint32_t kBeepEnd = 3'968;  // last sample of a 0.18 s beep
constexpr float kRamp = 220.0f;            // 10 ms

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

std::int16_t sample(std::uint32_t i) {
  const std::uint32_t a = i % kCycle;
  if (a > kBeepEnd) return 0;
  const float tone = std::sin(static_cast<float>(a) * 5529.203f / static_cast<float>(kRate));
  const float ramp = std::min({static_cast<float>(a), static_cast<float>(kBeepEnd - a), kRamp}) / kRamp;
  return static_cast<std::int16_t>(std::clamp(tone * ramp * 8192.0f, -32768.0f, 32767.0f));
}

}  // namespace

std::string alert_chime_wav() {
  const std::uint32_t data_bytes = kSamples * 2;
  std::string out;
  out.reserve(44 + data_bytes);
  out += "RIFF";
  put32(out, 36 + data_bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, data_bytes);
  for (std::uint32_t i = 0; i < kSamples; ++i) put16(out, static_cast<std::uint16_t>(sample(i)));
  return out;
}

void alert_chime_play(qim::platform::SoundPlayer& player) { player.play(alert_chime_wav()); }

}  // namespace qim_app_shared::pages::alert_chime
