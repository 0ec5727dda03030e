#pragma once
// MP3 output through LAME, with the LAME/Info tag so that decoders trim the
// encoder delay and padding and a loop plays back exactly as written.
#include <cstddef>
#include <string>

namespace assetgen::audio {

// left/right hold `frames` samples each in [-1, 1]; right is null for mono.
// Throws std::runtime_error when LAME refuses.
std::string encodeMp3(const float* left, const float* right, size_t frames, int kbps);

// What the frame headers and the LAME tag of a written file say.
struct Mp3Info {
    bool ok = false;
    std::string error;
    int channels = 0;
    int sampleRate = 0;
    int bitrateKbps = 0;  // of the first audio frame
    size_t audioFrames = 0;
    bool hasLameTag = false;
    int encoderDelay = 0, padding = 0;
    size_t samples = 0;  // decoded length after gapless trimming
};
Mp3Info inspectMp3(const std::string& bytes);

}  // namespace assetgen::audio
