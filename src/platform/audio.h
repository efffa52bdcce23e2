#pragma once
// What the audio back end offers the game: the click, the background track, and muting each.
namespace halvane {

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  virtual void PlayClick() = 0;           // from the start; a new click cuts off the previous one
  virtual void SetSoundMuted(bool muted) = 0;
  virtual void PlayMusic() = 0;           // the background track, looping
  virtual void SetMusicMuted(bool muted) = 0;
};

}  // namespace halvane
