/*
 * Plays sounds through SDL_mixer when a device is open, and otherwise keeps only a timed record of
 * what would be playing. load() turns a path into a cache entry holding a length and, with a
 * device, a decoded chunk; play() turns that entry into a Voice. Whether a voice still counts is
 * worked out on demand: alive() asks the mixer or the clock, and prune() drops the voices that
 * have ended. channelOwner_ ties device channels to ids, so a reused channel is not mistaken for
 * the older sound. Chunks belong to cache_, so playback has to stop before they are freed.
 */
#include "engine/platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace eng {
namespace {

constexpr int kMaxChannels = 256;

// The caller must make sure that four bytes exist at `at`. Going through unsigned char keeps bytes
// of 0x80 and above from sign-extending: 44 AC 00 00 (hex) reads as 0xAC44, which is 44100.
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Length of a RIFF/WAVE file from its header; -1 if it is not one.
double wavSeconds(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
    uint32_t byteRate = 0;
    size_t at = 12;
    // Each chunk starts with a four-byte name and a four-byte length, so fewer than 8 bytes left
    // means there is no further chunk.
    while (at + 8 <= b.size()) {
        uint32_t len = le32(b, at + 4);
        // The byte rate lies 8 bytes into the chunk body, after the format, the channel count and
        // the sample rate, hence at + 16.
        if (b.compare(at, 4, "fmt ") == 0 && len >= 16 && at + 8 + 16 <= b.size())
            byteRate = le32(b, at + 16);
        if (b.compare(at, 4, "data") == 0) {
            // The format chunk has to come before the data; without a byte rate there is nothing
            // to divide by.
            if (byteRate == 0) return -1;
            // A header can promise more data than the file holds, so the length is capped at what
            // is there. At 176400 bytes per second, 88200 bytes give 0.5 seconds.
            uint64_t avail = b.size() - (at + 8);
            return static_cast<double>(std::min<uint64_t>(len, avail)) / byteRate;
        }
        // RIFF chunks are padded to an even length that `len` does not include: a chunk with len 5
        // advances by 8 + 5 + 1 = 14.
        at += 8 + static_cast<size_t>(len) + (len & 1);
    }
    return -1;
}

// One frame as its header describes it: its whole size with the header included, its samples per
// channel and its sample rate in Hz.
struct Mp3Frame {
    size_t bytes;
    int samples;
    int rate;
};

// Decodes the four-byte frame header at `at`. Returns false when the bytes are no usable header or
// run past the end, and writes *f only on success.
bool mp3Frame(const std::string& b, size_t at, Mp3Frame* f) {
    if (at + 4 > b.size()) return false;
    auto u = [&](size_t i) { return static_cast<unsigned char>(b[at + i]); };
    if (u(0) != 0xFF || (u(1) & 0xE0) != 0xE0) return false;
    int version = (u(1) >> 3) & 3;  // 0 = 2.5, 2 = 2, 3 = 1
    int layer = (u(1) >> 1) & 3;    // 1 = III, 2 = II, 3 = I
    int brIndex = u(2) >> 4;
    int srIndex = (u(2) >> 2) & 3;
    int padding = (u(2) >> 1) & 1;
    // Reserved values are turned down, and so is bitrate index 0 (free format), because the frame
    // size cannot be computed from it.
    if (version == 1 || layer == 0 || brIndex == 0 || brIndex == 15 || srIndex == 3) return false;
    static const int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG1 I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG1 II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG1 III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG2 I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG2 II, III
    };
    static const int kRates[3] = {44100, 48000, 32000};
    bool mpeg1 = version == 3;
    int table = mpeg1 ? (3 - layer) : (layer == 3 ? 3 : 4);
    int kbps = kBitrates[table][brIndex];
    // MPEG2 halves the base rate and MPEG2.5 quarters it: 44100 becomes 22050 or 11025.
    int rate = kRates[srIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    int samples = layer == 3 ? 384 : (layer == 1 && !mpeg1 ? 576 : 1152);
    size_t bytes = layer == 3 ? static_cast<size_t>((12 * kbps * 1000 / rate + padding) * 4)
                              : static_cast<size_t>(samples / 8 * kbps * 1000 / rate + padding);
    if (bytes < 4) return false;
    *f = {bytes, samples, rate};
    return true;
}

// Length of an MPEG audio stream by walking its frames; -1 if none found.
double mp3Seconds(const std::string& b) {
    size_t at = 0;
    if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0) {
        auto s = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(b[i]) & 0x7F); };
        // The ID3 size has 7 bits per byte and leaves out the 10-byte header: 00 00 02 01 is 2 *
        // 128 + 1 = 257, so audio is looked for from byte 267. The flag tested next announces a
        // 10-byte footer, which is not counted either.
        at = 10 + (s(6) << 21 | s(7) << 14 | s(8) << 7 | s(9));
        if (static_cast<unsigned char>(b[5]) & 0x10) at += 10;
    }
    // Find the first frame that is followed by another (or ends the file),
    // so stray 0xFF bytes are not taken for a frame.
    Mp3Frame f{};
    // The search gives up after 64 KiB. A tag that claims to reach past the end of the file leaves
    // `at` at or beyond the limit, which ends in -1 below.
    size_t limit = std::min(b.size(), at + 65536);
    for (; at < limit; ++at) {
        if (!mp3Frame(b, at, &f)) continue;
        Mp3Frame next{};
        if (at + f.bytes == b.size() || mp3Frame(b, at + f.bytes, &next)) break;
    }
    if (at >= limit) return -1;
    // An encoder's info frame ("Xing"/"Info") holds no sound; its LAME tag
    // says how many samples of delay and padding the encoder added.
    double trimmed = 0;
    {
        size_t end = std::min(b.size(), at + f.bytes);
        size_t tag = std::string::npos;
        for (const char* name : {"Xing", "Info"}) {
            // The tag follows the side information, whose size varies with version and channel
            // mode (the tag is 36 bytes into an MPEG1 stereo frame), so a range of offsets is
            // accepted.
            size_t p = b.find(name, at + 4, 4);
            if (p != std::string::npos && p + 4 <= end && p < at + 40) tag = p;
        }
        if (tag != std::string::npos) {
            // With all its optional fields the info tag takes 4 + 4 + 4 + 4 + 100 + 4 = 120 bytes
            // before the LAME part. If "LAME" is not found there, nothing is trimmed.
            size_t lame = tag + 120;
            if (lame + 24 <= end && b.compare(lame, 4, "LAME") == 0) {
                auto u = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
                // Two 12-bit numbers share three bytes: 24 05 00 (hex) gives a delay of 0x240 =
                // 576 and a padding of 0x500 = 1280, together 1856 samples or about 0.042 seconds
                // at 44100 Hz.
                unsigned delay = (u(lame + 21) << 4) | (u(lame + 22) >> 4);
                unsigned padding = ((u(lame + 22) & 0x0F) << 8) | u(lame + 23);
                trimmed = static_cast<double>(delay + padding) / f.rate;
            }
            at += f.bytes;
            if (!mp3Frame(b, at, &f)) return -1;
        }
    }
    double seconds = 0;
    // Adding up frame by frame keeps variable bitrate streams right. A frame cut off by the end of
    // the file is not counted, and anything that is no frame header, such as a trailing tag, ends
    // the walk.
    while (at + f.bytes <= b.size()) {
        seconds += static_cast<double>(f.samples) / f.rate;
        at += f.bytes;
        if (!mp3Frame(b, at, &f)) break;
    }
    seconds -= trimmed;
    return seconds > 0 ? seconds : -1;
}

// Whether the machine has a sound card of its own. Without one, the
// drivers that open the hardware (ALSA, and sndio through it) print a page of
// errors to stderr before SDL gives up on them.
bool hasSoundCard() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/dsp", ec)) return true;
    // With the error_code overload a missing /dev/snd gives an empty loop instead of an exception.
    // ALSA names its PCM nodes like pcmC0D0p, so control or timer nodes alone do not count as a
    // card.
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
        if (e.path().filename().string().rfind("pcmC", 0) == 0) return true;
    return false;
}

// SDL's own device drivers in its order, less the hardware ones when there is
// no card and less the stand-ins (file, silence) it never picks by itself.
// Empty when no driver is worth trying.
std::string realAudioDrivers() {
    const bool card = hasSoundCard();
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "disk" || name == "dummy") continue;
        if (!card && (name == "alsa" || name == "sndio" || name == "dsp")) continue;
        // SDL takes a comma-separated list in this hint and tries the drivers from left to right.
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

}  // namespace

Audio& Audio::instance() {
    static Audio a;
    return a;
}

Audio::Audio() = default;

Audio::~Audio() {
    // shutdown() clears the flags it acts on, so running it again after an explicit call closes
    // nothing twice.
    shutdown();
}

bool Audio::init(bool useDevice) {
    if (device_) return true;
    // Entries loaded on the null back-end have a length but no chunk. Dropping them makes load()
    // decode the files again for the device.
    freeCache();
    if (!useDevice) return false;
    // A driver asked for by name is the user's choice; otherwise only the
    // drivers with a chance are tried, so the one line below is all the
    // player reads when there is no sound.
    if (!SDL_getenv("SDL_AUDIODRIVER")) {
        const std::string drivers = realAudioDrivers();
        if (drivers.empty()) {
            logWarn("no audio device; sound is off");
            return false;
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn(std::string("no audio device (") + SDL_GetError() + "); sound is off");
        return false;
    }
    sdlAudioInited_ = true;
    // Missing MP3 support is only a warning, as the device can still play other formats.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logWarn(std::string("MP3 decoding unavailable: ") + Mix_GetError());
    // A buffer of 1024 sample frames at 44100 Hz is about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarn(std::string("cannot open the audio device (") + Mix_GetError() + "); sound is off");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInited_ = false;
        return false;
    }
    // The table takes the count the mixer really granted, since its index is the channel number. 0
    // can mark a free channel because ids start at 1.
    int got = Mix_AllocateChannels(kInitialChannels);
    channelOwner_.assign(static_cast<size_t>(got), 0);
    // Sounds recorded by the null back-end are not playing on the device.
    voices_.clear();
    device_ = true;
    return true;
}

void Audio::shutdown() {
    // The order matters: playback stops first, so no channel is reading a chunk when freeCache()
    // frees it, and the mixer closes after that.
    stopAll();
    freeCache();
    if (device_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (sdlAudioInited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInited_ = false;
    device_ = false;
    channelOwner_.clear();
}

void Audio::freeCache() {
    for (auto& [path, s] : cache_)
        if (s.chunk) Mix_FreeChunk(s.chunk);
    cache_.clear();
}

// Only differences between two readings are used, so the clock's zero point does not matter.
// pauseAll() and resumeAll() read it with a device too.
double Audio::nullNow() const {
    if (nullClock_) return nullClock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Audio::setNullClock(std::function<double()> seconds) {
    // Keep running sounds where they are on the new clock.
    double before = nullNow();
    nullClock_ = std::move(seconds);
    // If the old clock reads 100 and the new one 5, the shift is -95: a sound started at 97 now
    // has start 2 and has still been running for 3 seconds.
    double shift = nullNow() - before;
    for (auto& v : voices_) {
        v.start += shift;
        if (v.pausedAt >= 0) v.pausedAt += shift;
    }
}

Audio::Sound* Audio::load(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return &it->second;
    // The entry is made before the file is read, so a failure stays cached as unplayable and is
    // logged once, not at every play(). The returned pointer is never null, and later insertions
    // leave it valid because unordered_map does not move its elements.
    Sound& s = cache_[path];
    std::string full = Files::instance().fullPath(path);
    if (full.empty()) {
        logError("sound \"" + path + "\" names a file outside the asset root; not played");
        return &s;
    }
    std::string error;
    auto bytes = Files::readFile(full, &error);
    if (!bytes) {
        logError("sound file " + full + " not found; not played");
        return &s;
    }
    s.seconds = wavSeconds(*bytes);
    if (s.seconds < 0) s.seconds = mp3Seconds(*bytes);
    if (device_) {
        // The stream reads straight from `bytes` without a copy. That is enough because the sound
        // is fully decoded in the next call, whose argument 1 also closes the stream.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        s.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!s.chunk) {
            logError("cannot decode sound file " + full + ": " + Mix_GetError());
            return &s;
        }
        // The mixer may decode formats that neither parser knows. The length then comes from the
        // decoded size in the device format: 352800 bytes of 16-bit stereo at 44100 Hz are 352800
        // / 4 / 44100 = 2 seconds.
        if (s.seconds < 0) {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&freq, &format, &channels);
            int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
            if (freq > 0 && frameBytes > 0)
                s.seconds = static_cast<double>(s.chunk->alen) / frameBytes / freq;
        }
    } else if (s.seconds < 0) {
        // On the null back-end a one-shot sound ends by its length alone, so a file without a
        // known length cannot be played.
        logError("cannot decode sound file " + full + ": neither WAV nor MP3");
        return &s;
    }
    s.playable = true;
    return &s;
}

bool Audio::preload(const std::string& path) {
    return load(path)->playable;
}

void Audio::uncache(const std::string& path) {
    auto it = cache_.find(path);
    // The voices are halted before the chunk is freed, as a channel could still be reading from
    // it.
    for (auto& v : voices_)
        if (v.path == path) halt(v);
    prune();
    if (it == cache_.end()) return;
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    cache_.erase(it);
}

int Audio::play(const std::string& path, bool loop, float volume) {
    Sound* s = load(path);
    if (!s->playable) return kNotPlayed;
    prune();
    // The id is used up even if no channel is found below, so ids can have gaps.
    int id = nextId_++;
    Voice v{id, path, loop, s->seconds, nullNow(), -1.0, -1};
    if (device_) {
        // Adding 0.5 rounds to the nearest mixer step: a volume of 0.7 gives 0.7 * 128 + 0.5 =
        // 90.1, hence 90.
        int mixVolume = static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
        // Pick the channel first so its volume is set before the first sample.
        int ch = Mix_GroupAvailable(-1);
        if (ch < 0 && static_cast<int>(channelOwner_.size()) < kMaxChannels) {
            // More simultaneous sounds than channels: grow instead of dropping.
            int got =
                Mix_AllocateChannels(std::min(kMaxChannels, static_cast<int>(channelOwner_.size()) * 2));
            // Doubling goes from 32 to 64, 128 and 256. At kMaxChannels the table no longer grows
            // and a further sound is refused.
            channelOwner_.resize(static_cast<size_t>(got), 0);
            ch = Mix_GroupAvailable(-1);
        }
        if (ch >= 0) {
            Mix_Volume(ch, mixVolume);
            ch = Mix_PlayChannel(ch, s->chunk, loop ? -1 : 0);
        }
        if (ch < 0) {
            logWarn("no free audio channel for " + path + ": " + Mix_GetError());
            return kNotPlayed;
        }
        // The channel may still be remembered for an id that has ended.
        for (auto& old : voices_)
            if (old.channel == ch) old.channel = -2;
        channelOwner_[static_cast<size_t>(ch)] = id;
        v.channel = ch;
    }
    voices_.push_back(std::move(v));
    return id;
}

bool Audio::alive(const Voice& v) const {
    if (device_) {
        // Both tests are needed: the mixer knows that a channel is busy but not for which id. A
        // paused channel still counts as playing there, so paused voices stay alive.
        return v.channel >= 0 && channelOwner_[static_cast<size_t>(v.channel)] == v.id &&
               Mix_Playing(v.channel);
    }
    if (v.channel == -2) return false;
    if (v.loop) return true;
    // A paused voice is measured up to pausedAt, so its time stands still: start 10 and pausedAt
    // 11 give 1 second however late it is asked.
    double elapsed = (v.pausedAt >= 0 ? v.pausedAt : nullNow()) - v.start;
    return v.seconds < 0 || elapsed < v.seconds;
}

void Audio::prune() {
    // remove_if keeps the order of the remaining voices, which playingPaths() relies on for its
    // start order.
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return !alive(v); }),
        voices_.end());
}

// The alive() test keeps an old voice from halting a channel that has passed to another sound. The
// voice is only marked with -2 here; callers run prune() afterwards to remove it.
void Audio::halt(Voice& v) {
    if (device_ && alive(v)) {
        Mix_HaltChannel(v.channel);
        channelOwner_[static_cast<size_t>(v.channel)] = 0;
    }
    v.channel = -2;
}

void Audio::stop(int id) {
    for (auto& v : voices_)
        if (v.id == id) halt(v);
    prune();
}

void Audio::stopAll() {
    if (device_) Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
    voices_.clear();
}

void Audio::pauseAll() {
    // With a device, pruning leaves only voices that hold a real channel. Mix_Pause() would take
    // -1 to mean every channel.
    prune();
    double now = nullNow();
    for (auto& v : voices_) {
        // A second pauseAll() must keep the first pausedAt, or the time spent paused would count
        // as played.
        if (v.pausedAt >= 0) continue;
        v.pausedAt = now;
        if (device_) Mix_Pause(v.channel);
    }
}

void Audio::resumeAll() {
    double now = nullNow();
    for (auto& v : voices_) {
        if (v.pausedAt < 0) continue;
        // Moving the start by the length of the pause keeps the elapsed time: start 10, paused at
        // 11 and resumed at 20 gives start 19, so 1 second has been played.
        v.start += now - v.pausedAt;
        v.pausedAt = -1;
        if (device_ && alive(v)) Mix_Resume(v.channel);
    }
    prune();
}

bool Audio::isPlaying(int id) {
    prune();
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

bool Audio::isPaused(int id) {
    prune();
    return std::any_of(voices_.begin(), voices_.end(),
                       [id](const Voice& v) { return v.id == id && v.pausedAt >= 0; });
}

std::vector<std::string> Audio::playingPaths() {
    prune();
    std::vector<std::string> out;
    out.reserve(voices_.size());
    for (const auto& v : voices_) out.push_back(v.path);
    return out;
}

double Audio::duration(const std::string& path) {
    // Asking for a length can read and decode the file and log a failure, just as play() does.
    Sound* s = load(path);
    return s->playable ? s->seconds : -1;
}

}  // namespace eng
