#include "game/data/AudioManager.h"

#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"

namespace game {

namespace {

int played(int id) {
    return id == eng::Audio::kNotPlayed ? 0 : id;
}

// Playback ids restart with every launch, so an id stored by an earlier run
// may name one of this run's sound effects: only the id stored in this run
// is ever stopped as the music.
int g_musicIdThisRun = 0;

// The two switches, read from the store only after it changed: a sound
// played in a run asks SQLite nothing.
struct Switches {
    uint64_t revision = 0;
    bool known = false, sound = true, music = true;
};
Switches g_switches;

const Switches& switches() {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    if (!g_switches.known || g_switches.revision != store.revision()) {
        g_switches.sound = store.getBool("isSound", true);
        g_switches.music = store.getBool("isMusic", true);
        // Read after the reads: opening the store on first use moves it on.
        g_switches.revision = store.revision();
        g_switches.known = true;
    }
    return g_switches;
}

}  // namespace

bool AudioManager::isSoundOn() {
    return switches().sound;
}
bool AudioManager::isMusicOn() {
    return switches().music;
}

int AudioManager::playSound(const std::string& path) {
    if (!isSoundOn()) return 0;
    return played(eng::Audio::instance().play(path, false, 1.0f));
}

int AudioManager::playSoundForever(const std::string& path) {
    if (!isSoundOn()) return 0;
    return played(eng::Audio::instance().play(path, true, 1.0f));
}

void AudioManager::stopSoundForever(int id) {
    if (id > 0) eng::Audio::instance().stop(id);
}

int AudioManager::playMusic(const std::string& path) {
    stopMusic();
    if (!isMusicOn()) return 0;
    int id = played(eng::Audio::instance().play(path, true, 1.0f));
    eng::SettingsStore::instance().setInt("valuemusic", id);
    g_musicIdThisRun = id;
    return id;
}

void AudioManager::stopMusic() {
    int id = eng::SettingsStore::instance().getInt("valuemusic", 0);
    if (id > 0 && id == g_musicIdThisRun) eng::Audio::instance().stop(id);
}

void AudioManager::stopSoundandMusic() {
    eng::Audio::instance().stopAll();
}

}  // namespace game
