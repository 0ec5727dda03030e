#pragma once
// Sound effects and music through one player. Every playback gets an id;
// ids start at 1, only grow and are never reused in a process, so a stale id
// (the sound ended, or it came from an earlier run) stops nothing.
//
// Two back-ends share the ids and the bookkeeping: SDL_mixer on a real
// device, and a null back-end (headless runs, CI, or no device) that plays
// nothing but records what would be playing. In the null back-end a
// one-shot sound ends after the length decoded from its file (WAV header or
// MP3 frames), measured on an injectable clock; loops play until stopped.
// Main thread only.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace eng {

class Audio {
public:
    // Returned by play() when nothing could be played.
    static constexpr int kNotPlayed = -1;

    static Audio& instance();
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the audio device when `useDevice`; if that fails (or !useDevice)
    // the null back-end is used. Returns true when a device is in use.
    bool init(bool useDevice);
    // Stops everything, frees the cache and closes the device. The player
    // stays usable on the null back-end; ids keep counting.
    void shutdown();
    bool hasDevice() const { return device_; }

    // `path` is relative to the asset root (e.g. "sound/getcoin.mp3"); volume
    // 0..1. A missing or undecodable file plays nothing, logs one line naming
    // it (once per path until uncached) and returns kNotPlayed.
    int play(const std::string& path, bool loop, float volume = 1.0f);
    // Stops that playback if it is still playing; anything else is ignored.
    void stop(int id);
    void stopAll();
    // Pause what is playing now / resume what pauseAll paused.
    void pauseAll();
    void resumeAll();
    // Decodes into the cache ahead of use; false if it cannot be played.
    bool preload(const std::string& path);
    // Stops the playbacks of `path` and drops it from the cache.
    void uncache(const std::string& path);

    bool isPlaying(int id);
    // Held by pauseAll (still there, silent until resumeAll).
    bool isPaused(int id);
    // Paths playing now (a paused playback counts), in start order; a path
    // playing twice appears twice.
    std::vector<std::string> playingPaths();
    // The decoded length of a cached or loadable file in seconds, -1 if unknown.
    double duration(const std::string& path);

    // The null back-end's clock, in seconds; by default a steady real-time
    // clock. Headless runs can tie it to the tick count.
    void setNullClock(std::function<double()> seconds);
    int channels() const { return static_cast<int>(channelOwner_.size()); }

    static constexpr int kInitialChannels = 32;

private:
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        double seconds = -1;
        bool playable = false;
    };
    struct Voice {
        int id;
        std::string path;
        bool loop;
        double seconds;   // length of one pass, -1 unknown
        double start;     // null clock at start
        double pausedAt;  // null clock when paused, -1 while running
        int channel;      // device channel, -1 in the null back-end
    };

    Sound* load(const std::string& path);
    void freeCache();
    double nullNow() const;
    bool alive(const Voice& v) const;
    void prune();
    void halt(Voice& v);

    bool device_ = false;
    bool sdlAudioInited_ = false;
    int nextId_ = 1;
    std::unordered_map<std::string, Sound> cache_;
    std::vector<Voice> voices_;
    std::vector<int> channelOwner_;  // id playing on each device channel, 0 if none
    std::function<double()> nullClock_;
};

}  // namespace eng
