/*
 * Turns rows of RGBA bytes into a PNG stream on disk. The constructor opens the part file and
 * writes the signature and IHDR; addRows then filters a row, deflates it and passes full output
 * buffers on as IDAT chunks, and finish drains zlib, writes IEND and renames the file. The zlib
 * stream, its output buffer and the row above carry over between calls, so rows must come in
 * picture order. A failure goes through fail(), after which ok() is false and further calls return
 * false.
 */
#include "engine/render/PngWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace eng {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;  // deflated bytes per IDAT chunk
constexpr size_t kBpp = 4;                 // bytes per pixel, RGBA

// PNG stores its integers high byte first: a width of 640 (0x280) becomes 0, 0, 2, 128.
void putU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Picks whichever of left, up and up-left lies nearest to a + b - c, ties going to a, then b. With
// a = 10, b = 20, c = 12 the target is 18 and the distances are 8, 2 and 6, so b is returned. The
// tie order is part of the PNG format: a decoder that chose differently would rebuild other bytes.
int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Callers set errno to 0 before the operation, so a stale code from earlier work is not reported
// as the cause.
std::string reason() {
    return errno ? std::strerror(errno) : "write failed";
}

// Wraps the residual to a byte first, as the stored row does: 250 reads as -6 and costs 6. The
// result is an int, so -128 gives 128 without overflow.
int magnitude(int residual) {
    const auto v = static_cast<int8_t>(static_cast<uint8_t>(residual));
    return v < 0 ? -v : v;
}

}  // namespace

PngWriter::PngWriter(std::string path, int width, int height, int level)
    : path_(std::move(path)), partPath_(path_ + ".part"), width_(width), height_(height) {
    // The width limit keeps a filtered row, width * 4 + 1 bytes, within an int, so its size also
    // fits zlib's uInt counters.
    if (width <= 0 || height <= 0 || width > (INT_MAX - 1) / static_cast<int>(kBpp)) {
        fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels cannot be written");
        return;
    }
    errno = 0;
    file_ = std::fopen(partPath_.c_str(), "wb");
    if (!file_) {
        fail(reason());
        return;
    }
    if (deflateInit(&zs_, std::clamp(level, 0, 9)) != Z_OK) {
        fail("cannot start compressing");
        return;
    }
    // Set only once deflateInit has succeeded, because the destructor calls deflateEnd on the
    // strength of it.
    zsOpen_ = true;
    const size_t rowBytes = static_cast<size_t>(width) * kBpp;
    // The size of previous_ doubles as the row length in filterRow and addRows. Its zeros stand in
    // for the missing row above the first one.
    previous_.assign(rowBytes, 0);
    filtered_.resize(rowBytes + 1);
    out_.resize(kChunkBytes);
    zs_.next_out = out_.data();
    zs_.avail_out = static_cast<uInt>(out_.size());

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    errno = 0;
    if (std::fwrite(kSignature, 1, sizeof kSignature, file_) != sizeof kSignature) {
        fail(reason());
        return;
    }
    uint8_t ihdr[13];
    putU32(ihdr, static_cast<uint32_t>(width));
    putU32(ihdr + 4, static_cast<uint32_t>(height));
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 6;   // RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filters
    ihdr[12] = 0;  // not interlaced
    writeChunk("IHDR", ihdr, sizeof ihdr);
}

PngWriter::~PngWriter() {
    if (!finished_) abandon();
    if (zsOpen_) deflateEnd(&zs_);
}

// Keeps the first problem, since later ones tend to be its consequences. It returns false so that
// callers can return its result directly.
bool PngWriter::fail(const std::string& problem) {
    if (error_.empty()) error_ = "cannot write " + path_ + ": " + problem;
    abandon();
    return false;
}

// Does nothing once file_ is null, so fail() and the destructor may both call it. The file is
// closed before it is removed because some platforms refuse to delete an open file.
void PngWriter::abandon() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(partPath_.c_str());
    }
}

void PngWriter::filterRow(const uint8_t* row) {
    // The filter whose output has the smallest sum of magnitudes (as signed
    // bytes) usually deflates best, the rule libpng uses too. One pass
    // weighs all five, a second writes the chosen one.
    const size_t n = previous_.size();
    const uint8_t* up = previous_.data();
    long cost[5] = {0, 0, 0, 0, 0};
    auto weigh = [&](int x, int a, int b, int c) {
        cost[0] += magnitude(x);
        cost[1] += magnitude(x - a);
        cost[2] += magnitude(x - b);
        cost[3] += magnitude(x - (a + b) / 2);
        cost[4] += magnitude(x - paeth(a, b, c));
    };
    // The first pixel has nothing to its left.
    for (size_t i = 0; i < kBpp; ++i) weigh(row[i], 0, up[i], 0);
    for (size_t i = kBpp; i < n; ++i) weigh(row[i], row[i - kBpp], up[i], up[i - kBpp]);
    uint8_t type = 0;
    // The strict comparison lets the lower filter number win a tie, so a row that no filter
    // improves stays unfiltered.
    for (uint8_t t = 1; t < 5; ++t)
        if (cost[t] < cost[type]) type = t;
    filtered_[0] = type;
    uint8_t* out = filtered_.data() + 1;
    // Differences wrap modulo 256, as PNG requires: 5 - 10 is stored as 251, and the decoder adds
    // 10 back to reach 5. Predictors take the unfiltered neighbours from row and up, not the bytes
    // already written to out.
    auto write = [&](auto predictor) {
        for (size_t i = 0; i < kBpp; ++i) out[i] = static_cast<uint8_t>(row[i] - predictor(0, up[i], 0));
        for (size_t i = kBpp; i < n; ++i)
            out[i] = static_cast<uint8_t>(row[i] - predictor(row[i - kBpp], up[i], up[i - kBpp]));
    };
    switch (type) {
        case 1:
            write([](int a, int, int) { return a; });
            break;
        case 2:
            write([](int, int b, int) { return b; });
            break;
        case 3:
            write([](int a, int b, int) { return (a + b) / 2; });
            break;
        case 4:
            write([](int a, int b, int c) { return paeth(a, b, c); });
            break;
        default:
            std::memcpy(out, row, n);
            break;
    }
    // Must come last, as up points into previous_ and both passes read it.
    std::memcpy(previous_.data(), row, n);
}

bool PngWriter::addRows(const uint8_t* rgba, int rows) {
    if (!ok()) return false;
    // Comparing with the rows still missing avoids overflow in the test. With 64 of 100 rows done,
    // a band of 40 is refused before its pixels are read.
    if (rows < 0 || rows > height_ - rowsDone_)
        return fail(std::to_string(rowsDone_ + rows) + " rows for a picture " + std::to_string(height_) +
                    " high");
    const size_t rowBytes = previous_.size();
    for (int r = 0; r < rows; ++r) {
        filterRow(rgba + static_cast<size_t>(r) * rowBytes);
        zs_.next_in = filtered_.data();
        zs_.avail_in = static_cast<uInt>(filtered_.size());
        if (!deflateInto(Z_NO_FLUSH)) return false;
    }
    rowsDone_ += rows;
    return true;
}

// Runs zlib until it has taken the input or, with Z_FINISH, until the stream has ended. Without
// Z_FINISH a partly filled out_ is left for the next call, so chunk borders do not follow row
// borders.
bool PngWriter::deflateInto(int flush) {
    for (;;) {
        const int r = deflate(&zs_, flush);
        if (r == Z_STREAM_ERROR) return fail("cannot compress");
        const size_t have = out_.size() - zs_.avail_out;
        if (zs_.avail_out == 0 || (r == Z_STREAM_END && have > 0)) {
            if (!writeChunk("IDAT", out_.data(), have)) return false;
            zs_.next_out = out_.data();
            zs_.avail_out = static_cast<uInt>(out_.size());
            // A full buffer may mean zlib still holds output, even with avail_in at 0, so it is
            // called again before the loop may end.
            if (r != Z_STREAM_END) continue;
        }
        if (flush == Z_FINISH) {
            if (r == Z_STREAM_END) return true;
        } else if (zs_.avail_in == 0) {
            return true;
        }
    }
}

bool PngWriter::writeChunk(const char type[4], const uint8_t* data, size_t size) {
    if (!ok()) return false;
    uint8_t head[8];
    // The length field counts the data alone, while the checksum covers the type and the data.
    putU32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    // Skipped for an empty chunk such as IEND: zlib's crc32 returns its start value for a null
    // buffer, which would discard the checksum of the type.
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    putU32(tail, static_cast<uint32_t>(crc));
    errno = 0;
    if (std::fwrite(head, 1, 8, file_) != 8 || (size && std::fwrite(data, 1, size, file_) != size) ||
        std::fwrite(tail, 1, 4, file_) != 4)
        return fail(reason());
    return true;
}

bool PngWriter::finish() {
    if (!ok()) return false;
    if (rowsDone_ != height_)
        return fail("only " + std::to_string(rowsDone_) + " of " + std::to_string(height_) + " rows came");
    // No input remains; Z_FINISH makes zlib emit what it still buffers, followed by the stream's
    // end marker.
    zs_.next_in = nullptr;
    zs_.avail_in = 0;
    if (!deflateInto(Z_FINISH) || !writeChunk("IEND", nullptr, 0)) return false;
    errno = 0;
    const bool closed = std::fflush(file_) == 0 && std::fclose(file_) == 0;
    // Cleared so that a later fail() or the destructor does not close the stream a second time.
    file_ = nullptr;
    if (!closed) {
        std::remove(partPath_.c_str());
        return fail(reason());
    }
    errno = 0;
    if (std::rename(partPath_.c_str(), path_.c_str()) != 0) {
        // The reason is taken before the removal, which may change errno. The removal is explicit
        // because abandon() skips it once file_ is null.
        const std::string why = reason();
        std::remove(partPath_.c_str());
        return fail(why);
    }
    finished_ = true;
    return true;
}

}  // namespace eng
