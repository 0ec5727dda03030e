/*
 * Turns float samples into a constant-bitrate MP3 held in a string, and reads such a stream back
 * by walking its frame headers, without decoding audio. The encoder sets LAME up under a lock,
 * feeds it in chunks, flushes it and then overwrites the first frame with the finished tag, so
 * those steps must keep that order. The reader finds the tag again and takes its delay and padding
 * off the frame total to get the playable length. Encoding failures throw, while reading failures
 * come back in the result with ok left false.
 */
#include "tools/assetgen/audio/Mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace assetgen::audio {

namespace {
// lame_init fills shared tables on first use; keep set-up out of races.
std::mutex& lameSetup() {
    static std::mutex m;
    return m;
}
}  // namespace

// Samples are taken to be at 44.1 kHz already. The LAME handle has no owning object, so a new
// early exit must call lame_close itself.
std::string encodeMp3(const float* left, const float* right, size_t frames, int kbps) {
    lame_t gf;
    {
        std::lock_guard<std::mutex> lock(lameSetup());
        gf = lame_init();
        if (!gf) throw std::runtime_error("lame_init failed");
        lame_set_in_samplerate(gf, 44100);
        lame_set_out_samplerate(gf, 44100);
        lame_set_num_channels(gf, right ? 2 : 1);
        lame_set_mode(gf, right ? JOINT_STEREO : MONO);
        lame_set_VBR(gf, vbr_off);
        lame_set_brate(gf, kbps);
        lame_set_quality(gf, 5);
        lame_set_bWriteVbrTag(gf, 1);  // the Info tag carries delay and padding
        lame_set_write_id3tag_automatic(gf, 0);
        if (lame_init_params(gf) < 0) {
            lame_close(gf);
            throw std::runtime_error("lame_init_params failed");
        }
    }
    std::string out;
    const size_t chunk = 8192;
    // LAME's worst case is 1.25 times the samples plus 7200 bytes: 8192 + 2048 + 7200 = 17440.
    std::vector<unsigned char> buf(chunk + chunk / 4 + 7200);
    for (size_t off = 0; off < frames; off += chunk) {
        int n = static_cast<int>(std::min(chunk, frames - off));
        // LAME holds samples back until it can complete a frame, so 0 bytes is a normal result and
        // only a negative one is an error.
        int got = lame_encode_buffer_ieee_float(gf, left + off, right ? right + off : left + off, n,
                                                buf.data(), static_cast<int>(buf.size()));
        if (got < 0) {
            lame_close(gf);
            throw std::runtime_error("lame_encode_buffer_ieee_float failed: " + std::to_string(got));
        }
        out.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(got));
    }
    int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (got < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_encode_flush failed");
    }
    out.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(got));
    // The first frame of the stream is a placeholder for the tag: fill it in.
    std::vector<unsigned char> tag(2880);
    // Must come after the flush, when the totals are known, and before lame_close frees the
    // handle. A result larger than the buffer is the size needed, with nothing copied, hence the
    // length test below.
    size_t tagLen = lame_get_lametag_frame(gf, tag.data(), tag.size());
    lame_close(gf);
    if (tagLen == 0 || tagLen > tag.size() || tagLen > out.size())
        throw std::runtime_error("no LAME tag frame");
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagLen), out.begin());
    return out;
}

Mp3Info inspectMp3(const std::string& bytes) {
    Mp3Info info;
    auto b = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    size_t pos = 0;
    // The ID3v2 size has 7 bits per byte and leaves out its own 10-byte header: size bytes 0, 0,
    // 2, 1 give 2 * 128 + 1 = 257, so frames start at 267.
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0)
        pos = 10 + ((b(6) & 0x7F) << 21 | (b(7) & 0x7F) << 14 | (b(8) & 0x7F) << 7 | (b(9) & 0x7F));
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    bool first = true;
    while (pos + 4 <= bytes.size()) {
        if (b(pos) != 0xFF || (b(pos + 1) & 0xFE) != 0xFA) {  // MPEG-1 layer III sync
            if (bytes.compare(pos, 3, "TAG") == 0) break;
            info.error = "no frame sync at byte " + std::to_string(pos);
            return info;
        }
        int br = kBitrates[b(pos + 2) >> 4];
        int sr = kRates[(b(pos + 2) >> 2) & 3];
        if (br == 0 || sr == 0) {
            info.error = "bad frame header at byte " + std::to_string(pos);
            return info;
        }
        // Bytes in this frame, rounded down, plus the padding bit: 128 kbps at 44100 Hz gives 417,
        // or 418 when padded.
        size_t len = static_cast<size_t>(144 * br * 1000 / sr) + ((b(pos + 2) >> 1) & 1);
        int ch = (b(pos + 3) >> 6) == 3 ? 1 : 2;
        if (first) {
            info.channels = ch;
            info.sampleRate = sr;
            // The tag sits after the 4-byte header and the side information, which is 17 bytes for
            // mono and 32 for stereo.
            size_t x = pos + 4 + (ch == 1 ? 17 : 32);
            if (x + 144 <= bytes.size() &&
                (bytes.compare(x, 4, "Info") == 0 || bytes.compare(x, 4, "Xing") == 0)) {
                info.hasLameTag = bytes.compare(x + 120, 4, "LAME") == 0;
                if (info.hasLameTag) {
                    // Two 12-bit numbers share three bytes: 0x24, 0x04, 0x50 give a delay of 0x240
                    // = 576 and a padding of 0x450 = 1104.
                    info.encoderDelay = static_cast<int>(b(x + 141) << 4 | b(x + 142) >> 4);
                    info.padding = static_cast<int>((b(x + 142) & 0xF) << 8 | b(x + 143));
                }
                first = false;
                pos += len;
                continue;
            }
            first = false;
        }
        if (info.audioFrames == 0) info.bitrateKbps = br;
        ++info.audioFrames;
        pos += len;
    }
    if (info.audioFrames == 0) {
        info.error = "no audio frames";
        return info;
    }
    // Ten frames with that delay and padding give 11520 - 1680 = 9840 samples. The sum is signed
    // so that a tag claiming more than the frames hold ends at 0 instead of wrapping.
    long long total = static_cast<long long>(info.audioFrames) * 1152 - info.encoderDelay - info.padding;
    info.samples = static_cast<size_t>(std::max(0LL, total));
    info.ok = true;
    return info;
}

}  // namespace assetgen::audio
