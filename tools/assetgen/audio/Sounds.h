#pragma once
// The list of sound files and how each is made. Effects and music register
// definitions here; a few assetgen generators each write one group, and the
// sounds report reads them back.
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Generator.h"
#include "tools/assetgen/audio/Synth.h"

namespace assetgen::audio {

struct Pcm {
    Buffer left, right;  // right empty: mono
    bool loop = false;
};

struct SoundDef {
    std::string path;   // relative to the asset root
    std::string group;  // the generator that writes it
    bool loop = false;
    int kbps = 96;
    std::function<Pcm(uint64_t seed)> render;  // already normalised
    int together = 1;                          // copies the game starts in one frame
};

std::vector<SoundDef>& soundDefs();
struct SoundRegistrar {
    explicit SoundRegistrar(SoundDef d) { soundDefs().push_back(std::move(d)); }
};

// Renders, encodes and writes every sound of `group`.
void writeGroup(const Context& ctx, const std::string& group);

// Effect levels: the loudest 100 ms sits at this weighted level unless the
// peak ceiling stops it first. Music sits well under the effects (its RMS
// is its level), so that every event cuts through it.
constexpr double kEffectLoudDb = -13.0;
constexpr double kMusicLoudDb = -19.0;
constexpr double kPeakCeiling = 0.84;  // leaves room for the encoder's overshoot

// Transients may be limited by up to this much to bring a sharp effect up
// to the common level; past that the effect is left quieter.
constexpr double kMaxLimitDb = 12.0;

// Removes DC, gives one-shots clean ends, and scales to the effect level.
// `together` copies of a sound that start in the same frame share the level
// and the ceiling of one.
Pcm finishEffect(Buffer b, bool loop, int together = 1);
// Soft-limits and scales a stereo music loop.
Pcm finishMusic(Buffer l, Buffer r);

}  // namespace assetgen::audio
