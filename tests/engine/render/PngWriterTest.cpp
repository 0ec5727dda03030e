/*
 * Writes PNG files through PngWriter and checks both the picture and what is left on disk. Rows go
 * in band by band with addRows(), and finish() puts the file in place; until then the data sits
 * under the same name plus .part. Good pictures are decoded again with SDL_image and compared byte
 * for byte. The failing cases check that an older file survives, that no .part file stays behind
 * and that the error names the path.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/PngWriter.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

bool exists(const std::string& path) {
    return std::ifstream(path).good();
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// RGBA rows: noise where `noisy`, else smooth gradients with see-through parts
// (the kind of rows each filter wins on).
std::vector<uint8_t> picture(int w, int h, bool noisy) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // A fixed seed, so the noise is the same on every run and a failure can be repeated.
    Random rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            if (noisy) {
                for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(rng.intRange(0, 255));
            } else {
                // The cast wraps the product: column 86 gives 258, stored as 2.
                p[0] = static_cast<uint8_t>(x * 3);
                p[1] = static_cast<uint8_t>(y * 5);
                p[2] = static_cast<uint8_t>((x + y) / 2);
                // Every 17th column, from column 0 on, is fully see-through but keeps its colour,
                // so a writer that dropped colour under zero alpha would be caught.
                p[3] = static_cast<uint8_t>(x % 17 == 0 ? 0 : 255 - y);
            }
        }
    return px;
}

// Returns the file's pixels as tightly packed RGBA bytes. If loading fails it returns an empty
// list and leaves w and h alone, so callers set them to 0 first and notice by the size.
std::vector<uint8_t> decoded(const std::string& path, int& w, int& h) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // Copied row by row because a surface's pitch may be larger than w * 4.
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_FreeSurface(s);
    return px;
}

TEST(PngWriter, WhatIsWrittenBandByBandDecodesToTheSamePixels) {
    struct Case {
        int w, h, band, level;
        bool noisy;
    } cases[] = {
        {1, 1, 1, 1, true},        // one pixel
        {7, 5, 2, 1, false},       // odd sizes, a short last band
        {300, 37, 8, 1, true},     // noise does not deflate: many chunks
        {320, 180, 32, 6, false},  // a capture's bands
        {64, 64, 64, 0, false},    // stored, all rows at once
        {129, 70, 3, 9, true},
    };
    testkit::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " band " + std::to_string(c.band));
        const std::vector<uint8_t> px = picture(c.w, c.h, c.noisy);
        const std::string path = dir / (std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
        PngWriter png(path, c.w, c.h, c.level);
        for (int top = 0; top < c.h; top += c.band) {
            // The last band may be short: 5 rows in bands of 2 go in as 2, 2 and 1.
            const int rows = std::min(c.band, c.h - top);
            ASSERT_TRUE(png.addRows(&px[static_cast<size_t>(top) * c.w * 4], rows)) << png.error();
        }
        EXPECT_FALSE(exists(path)) << "not in place before it is finished";
        ASSERT_TRUE(png.finish()) << png.error();
        EXPECT_FALSE(exists(path + ".part"));
        int w = 0, h = 0;
        const std::vector<uint8_t> back = decoded(path, w, h);
        ASSERT_EQ(w, c.w) << IMG_GetError();
        ASSERT_EQ(h, c.h);
        // Compared as one truth value, so a mismatch doesn't print every byte of both pictures.
        EXPECT_TRUE(back == px);
    }
}

TEST(PngWriter, AFailedWriteLeavesTheOlderFileAndNamesTheProblem) {
    testkit::TempDir dir;
    const std::string path = dir / "shot.png";
    { std::ofstream(path) << "older picture"; }
    const std::vector<uint8_t> px = picture(16, 4, false);
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*write)(PngWriter&, const uint8_t*);
        const char* says;
    } cases[] = {
        {"rows missing", [](PngWriter& p, const uint8_t* rows) { p.addRows(rows, 3); }, "only 3 of 4 rows"},
        {"too many rows",
         [](PngWriter& p, const uint8_t* rows) {
             p.addRows(rows, 4);
             // All 4 rows were already in, yet one row too many spoils the whole picture: finish()
             // must fail rather than keep the first four.
             p.addRows(rows, 1);
         },
         "5 rows for a picture 4 high"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngWriter png(path, 16, 4);
        c.write(png, px.data());
        EXPECT_FALSE(png.finish());
        EXPECT_NE(png.error().find(path), std::string::npos) << png.error();
        EXPECT_NE(png.error().find(c.says), std::string::npos) << png.error();
        EXPECT_EQ(contents(path), "older picture");
        EXPECT_FALSE(exists(path + ".part"));
    }
    {
        // The block ends the writer's life without finish(), so its destructor has to clear away
        // the .part file.
        PngWriter abandoned(path, 16, 4);
        abandoned.addRows(px.data(), 2);
    }
    EXPECT_EQ(contents(path), "older picture") << "a writer dropped unfinished changes nothing";
    EXPECT_FALSE(exists(path + ".part"));
}

TEST(PngWriter, ANameThatCannotBeWrittenOrASizeThatIsNoPictureFailsAtOnce) {
    testkit::TempDir dir;
    const uint8_t px[4] = {1, 2, 3, 4};
    struct Case {
        std::string path;
        int w, h;
        const char* says;
    } cases[] = {
        {dir / "no/such/folder/shot.png", 1, 1, "No such file"},
        {dir / "empty.png", 0, 5, "0 x 5"},
        {dir / "negative.png", 4, -1, "4 x -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PngWriter png(c.path, c.w, c.h);
        // The constructor does not throw on a bad path or size; it records the error, and every
        // later call returns false.
        EXPECT_FALSE(png.ok());
        EXPECT_NE(png.error().find(c.path), std::string::npos) << png.error();
        EXPECT_NE(png.error().find(c.says), std::string::npos) << png.error();
        // px holds a single pixel, less than a row of the 4-wide case, so the refusal has to come
        // before the rows are read.
        EXPECT_FALSE(png.addRows(px, 1));
        EXPECT_FALSE(png.finish());
        EXPECT_FALSE(exists(c.path));
        EXPECT_FALSE(exists(c.path + ".part"));
    }
}

}  // namespace
