#pragma once
// Sound effects and music through the engine's audio, only when the player's
// settings allow it: "isSound" and "isMusic" are kept in memory and read
// again whenever the settings store changed, so a change on the settings
// board applies to the next sound without a store read per sound.
// The id of the music track now playing is kept under "valuemusic".
#include <string>

namespace game {

class AudioManager {
public:
    // Plays once at full volume; the playback id, or 0 when nothing plays.
    static int playSound(const std::string& path);
    // The same, looping (the heroes' sustained third-skill sounds).
    static int playSoundForever(const std::string& path);
    static void stopSoundForever(int id);
    // Stops the current track first; then plays `path` looping if music is on.
    static int playMusic(const std::string& path);
    static void stopMusic();
    static void stopSoundandMusic();

    static bool isSoundOn();
    static bool isMusicOn();
};

}  // namespace game
