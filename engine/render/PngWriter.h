#pragma once
// Writes an RGBA picture as a PNG file a band of rows at a time, so a screen
// capture never holds a whole frame in memory (the frame is read back from
// the renderer in bands too).
//
// Rows arrive top first, `width * 4` bytes each (R, G, B, A). Each row is
// filtered (the cheapest of PNG's five filters by the usual sum-of-bytes
// estimate) and deflated straight into IDAT chunks.
//
// Error contract: the picture is written beside its name (`path + ".part"`)
// and renamed over `path` only by a successful finish(); on any failure the
// part file is removed, nothing at `path` changes, and error() names the file
// and the problem. A writer destroyed before finish() abandons its file.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class PngWriter {
public:
    // Level: zlib's 0-9 (1 is fast, which is what a capture taken in a tick wants).
    PngWriter(std::string path, int width, int height, int level = 1);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Appends `rows` rows. False once anything has failed or too many rows come.
    bool addRows(const uint8_t* rgba, int rows);
    // Ends the file and puts it in place. False if rows are missing or a write failed.
    bool finish();
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& problem);
    void filterRow(const uint8_t* row);
    bool deflateInto(int flush);
    bool writeChunk(const char type[4], const uint8_t* data, size_t size);
    void abandon();

    std::string path_, partPath_;
    int width_ = 0, height_ = 0, rowsDone_ = 0;
    FILE* file_ = nullptr;
    z_stream zs_{};
    bool zsOpen_ = false, finished_ = false;
    std::vector<uint8_t> previous_;  // the row above, unfiltered (zeros above the top)
    std::vector<uint8_t> filtered_;  // filter byte + filtered row
    std::vector<uint8_t> out_;       // deflated bytes waiting to become an IDAT chunk
    std::string error_;
};

}  // namespace eng
