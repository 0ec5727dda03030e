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
};

std::vector<SoundDef>& soundDefs();
struct SoundRegistrar {
    explicit SoundRegistrar(SoundDef d) { soundDefs().push_back(std::move(d)); }
};

// Renders, encodes and writes every sound of `group`.
void writeGroup(const Context& ctx, const std::string& group);

// Effect levels: the loudest 100 ms sits at this weighted level unless the
// peak ceiling stops it first. Music is a little quieter than effects.
constexpr double kEffectLoudDb = -13.0;
constexpr double kMusicLoudDb = -16.0;
constexpr double kPeakCeiling = 0.84;  // leaves room for the encoder's overshoot

// Removes DC, gives one-shots clean ends, and scales to the effect level.
Pcm finishEffect(Buffer b, bool loop);
// Soft-limits and scales a stereo music loop.
Pcm finishMusic(Buffer l, Buffer r);

}  // namespace assetgen::audio
