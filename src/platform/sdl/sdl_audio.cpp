/*
 * Plays a click and a looping track through SDL2_mixer, from sound files or, failing those, from
 * PCM computed here. Open settles the source; without a track file a worker thread reads or
 * computes the track, and Update picks up the result once it is ready. A track from a file plays
 * as mixer music, a computed one as a chunk on a channel, so music volume is set for both. Chunks
 * made from PCM point into the member vectors, which must stay unchanged until those chunks are
 * freed.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/assets.h"
#include "platform/sdl/made_once.h"
#include "platform/sdl/mixer_library.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>

namespace halvane::sdl {

namespace {
constexpr int kRate = 44100;
constexpr int kMusicChannel = 0;
constexpr int kClickChannel = 1;
constexpr int kMusicVolume = MIX_MAX_VOLUME * 3 / 4;
constexpr double kPi = 3.14159265358979323846;

// Clamped before the cast, which is undefined for values out of range: 1.5 gives 32767, just like
// 1.0.
int16_t Sample(double v) { return static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0); }
// Equal temperament: note 69 gives 440 Hz, note 57, an octave lower, 220 Hz.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }
}  // namespace

// A short, soft wooden tick: a falling sine with a breath of noise at the start.
std::vector<int16_t> SynthesizeClick() {
  // 45 ms is 1984 frames (1984.5 cut down), so 3968 interleaved samples.
  int n = kRate * 45 / 1000;
  std::vector<int16_t> pcm(2 * n);
  uint32_t seed = 12345;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = 1400 * std::exp(-t * 30) + 620;
    // Summed step by step because the pitch moves, from 2020 Hz down towards 620; each step adds
    // only the current frequency's share.
    phase += 2 * kPi * f / kRate;
    // The seed is fixed and unsigned overflow wraps, so the click comes out the same each time.
    seed = seed * 1664525u + 1013904223u;
    double noise = (static_cast<double>(seed >> 9) / (1 << 23) - 0.5) * std::exp(-t * 400);
    double v = (std::sin(phase) * std::exp(-t * 70) + noise * 0.5) * 0.55;
    pcm[2 * i] = pcm[2 * i + 1] = Sample(v);
  }
  return pcm;
}

namespace {
constexpr double kBeat = 60.0 / 84.0;
constexpr int kBarsPerChord = 1, kChords = 8;
}  // namespace

size_t TrackSamples() {
  // Four beats at 84 a minute last about 2.857 s, eight chords about 22.9 s. SynthesizeTrack works
  // out its length with the same expression; keep them equal, as this is the size given when the
  // kept track is read.
  const double chordLen = 4 * kBeat * kBarsPerChord;
  return 2 * static_cast<size_t>(static_cast<int>(chordLen * kChords * kRate));
}

// A calm 32-second loop: a warm pad on Am-F-C-G, a plucked arpeggio and a soft bass.
std::vector<int16_t> SynthesizeTrack() {
  const int chords[kChords][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},
                                  {57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
  const double chordLen = 4 * kBeat * kBarsPerChord;
  const int total = static_cast<int>(chordLen * kChords * kRate);
  std::vector<double> left(total, 0), right(total, 0);
  for (int c = 0; c < kChords; ++c) {
    int start = static_cast<int>(c * chordLen * kRate);
    int len = static_cast<int>(chordLen * kRate);
    // Pad: detuned sines with a slow swell.
    for (int k = 0; k < 3; ++k) {
      double f = Note(chords[c][k]);
      // Runs half a second past the chord, so its tail overlaps the next one's swell; the last
      // chord is cut at the track's end.
      for (int i = 0; i < len + kRate / 2 && start + i < total; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Rises over 0.6 s and falls over the last 0.9 s, reaching zero at chordLen + 0.5, where
        // the loop stops.
        double env = std::min(1.0, t / 0.6) * std::min(1.0, std::max(0.0, (chordLen + 0.5 - t) / 0.9));
        double v = (std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * f * 1.003 * t + 1.0) +
                    0.2 * std::sin(4 * kPi * f * t)) * env * 0.045;
        // Spreads the chord: the first note is louder on the left (1.0 to 0.5), the second even
        // (0.75 each), the third louder on the right.
        left[start + i] += v * (1.0 - 0.25 * k);
        right[start + i] += v * (0.5 + 0.25 * k);
      }
    }
    // Bass on the root, one note per half bar.
    for (int h = 0; h < 2; ++h) {
      double f = Note(chords[c][0] - 12);
      int s0 = start + static_cast<int>(h * 2 * kBeat * kRate);
      for (int i = 0; i < static_cast<int>(1.6 * kBeat * kRate) && s0 + i < total; ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = std::sin(2 * kPi * f * t) * std::exp(-t * 1.8) * std::min(1.0, t * 200) * 0.16;
        left[s0 + i] += v;
        right[s0 + i] += v;
      }
    }
    // Arpeggio in eighths, up and down the chord an octave higher.
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
      double f = Note(chords[c][pattern[e]] + 12 + (e == 5 ? 12 : 0));
      int s0 = start + static_cast<int>(e * 0.5 * kBeat * kRate);
      // (e * 3) % 8 runs 0, 3, 6, 1, 4, 7, 2, 5, so the notes hop about between pan 0.3 and 0.7.
      double pan = 0.3 + 0.4 * ((e * 3) % 8) / 7.0;
      for (int i = 0; i < kRate && s0 + i < total; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::exp(-t * 5.5) * std::min(1.0, t * 400);
        double v = (std::sin(2 * kPi * f * t) + 0.3 * std::sin(6 * kPi * f * t) * std::exp(-t * 12)) * env * 0.06;
        left[s0 + i] += v * (1 - pan) * 2;
        right[s0 + i] += v * pan * 2;
      }
    }
  }
  std::vector<int16_t> pcm(2 * static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    // tanh rounds off peaks where the layers add up, instead of clipping them hard; the result
    // stays within 0.8 of full scale.
    pcm[2 * i] = Sample(std::tanh(left[i] * 1.2) * 0.8);
    pcm[2 * i + 1] = Sample(std::tanh(right[i] * 1.2) * 0.8);
  }
  return pcm;
}

SdlAudio::~SdlAudio() {
  // Playback is halted before anything is freed, and the chunks go before the vectors they point
  // into, which die after this body.
  if (track_.valid()) track_.wait();
  if (!open_) return;
  mix_->HaltMusic();
  mix_->HaltChannel(-1);
  if (click_) mix_->FreeChunk(click_);
  if (music_) mix_->FreeChunk(music_);
  if (track0_) mix_->FreeMusic(track0_);
  mix_->CloseAudio();
  mix_->Quit();
}

bool SdlAudio::Open(const std::string& keepDir) { return Open(keepDir, AssetsDir() + "/sounds"); }

bool SdlAudio::Open(const std::string& keepDir, const std::string& soundsDir, const MixerLibrary* mixer) {
  if (open_) return true;
  mix_ = mixer ? mixer : &Mixer();
  if (!mix_->Loaded()) return false;  // its one log line is written; the game plays silently
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (mix_->OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) return false;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The synthesized PCM is handed over raw, without conversion, so a device with another rate,
  // format or channel count would play it wrongly.
  if (!mix_->QuerySpec(&freq, &format, &channels) || freq != kRate || format != AUDIO_S16SYS || channels != 2) {
    mix_->CloseAudio();
    return false;
  }
  mix_->AllocateChannels(4);
  mix_->Init(MIX_INIT_OGG);
  mix_->VolumeMusic(musicMuted_ ? 0 : kMusicVolume);
  mix_->Volume(kClickChannel, soundMuted_ ? 0 : MIX_MAX_VOLUME);
  // The shipped sounds; should they be missing or unreadable, the game makes its own rather than play mute.
  track0_ = mix_->LoadMUS((soundsDir + "/music.ogg").c_str());
  click_ = mix_->LoadWAV((soundsDir + "/click.ogg").c_str());
  if (track0_ && click_) {
    open_ = true;
    return true;
  }
  // Without a track file a loaded click is dropped too, and both sounds are synthesized.
  if (click_) mix_->FreeChunk(click_);
  click_ = nullptr;
  clickPcm_ = SynthesizeClick();
  if (track0_) return open_ = (click_ = mix_->QuickLoad_RAW(reinterpret_cast<Uint8*>(clickPcm_.data()),
                                                          static_cast<Uint32>(clickPcm_.size() * 2))) != nullptr;
  // The thread works on its own copy of the path and touches no member, so no lock is needed; the
  // PCM comes back through the future.
  track_ = std::async(std::launch::async, [kept = MadeOncePath(keepDir, "track", HALVANE_BUILD_STAMP)] {
    std::vector<int16_t> pcm;
    if (ReadMadeOnce(kept, pcm, TrackSamples())) return pcm;
    pcm = SynthesizeTrack();
    WriteMadeOnce(kept, pcm);
    return pcm;
  });
  click_ = mix_->QuickLoad_RAW(reinterpret_cast<Uint8*>(clickPcm_.data()), static_cast<Uint32>(clickPcm_.size() * 2));
  // VolumeMusic does not reach chunks, so the synthesized track's channel needs its own volume.
  mix_->Volume(kMusicChannel, musicMuted_ ? 0 : kMusicVolume);
  open_ = click_ != nullptr;
  return open_;
}

void SdlAudio::Update() {
  if (!open_) return;
  if (track0_) {
    if (musicWanted_ && !mix_->PlayingMusic()) mix_->PlayMusic(track0_, -1);  // -1: loops for good
    return;
  }
  // A zero wait only asks, so the frame never stalls on the synthesis. get() leaves the future
  // invalid, so the result is taken once.
  if (!music_ && track_.valid() && track_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    musicPcm_ = track_.get();
    music_ = mix_->QuickLoad_RAW(reinterpret_cast<Uint8*>(musicPcm_.data()), static_cast<Uint32>(musicPcm_.size() * 2));
  }
  if (music_ && musicWanted_ && !mix_->Playing(kMusicChannel)) mix_->PlayChannel(kMusicChannel, music_, -1);
}

void SdlAudio::PlayClick() {
  // With one channel for clicks, a new click cuts off one still sounding.
  if (open_) mix_->PlayChannel(kClickChannel, click_, 0);
}
void SdlAudio::SetSoundMuted(bool muted) {
  soundMuted_ = muted;
  if (open_) mix_->Volume(kClickChannel, muted ? 0 : MIX_MAX_VOLUME);
}
void SdlAudio::PlayMusic() {
  // The wish is remembered, so when the device or track is not ready yet a later Update starts it.
  musicWanted_ = true;
  Update();
}
// Muting only turns the volume down; the track runs on and keeps its place.
void SdlAudio::SetMusicMuted(bool muted) {
  musicMuted_ = muted;
  if (!open_) return;
  mix_->VolumeMusic(muted ? 0 : kMusicVolume);
  mix_->Volume(kMusicChannel, muted ? 0 : kMusicVolume);
}

}  // namespace halvane::sdl
