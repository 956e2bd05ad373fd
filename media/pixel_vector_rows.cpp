// The row driver of the vector colour conversions: chroma offsets are looked up once per chroma row and
// chunk of pixels and used by both luma rows; the vector kernel does the per-pixel work.

#include <cstring>

#include "media/pixel_color.h"
#include "media/pixel_portable.h"
#include "media/pixel_vector.h"

namespace pixel {

namespace {
// Must stay even, so that every chunk starts on a chroma sample and x0 / 2 indexes the chroma row
// exactly.
constexpr int kChunk = 512;  // pixels per chunk (even)

// Per-pixel offsets: each chroma sample's value fills two adjacent slots, one for each pixel that
// shares it.
struct ChunkOffsets {
    int16_t b[kChunk];
    int16_t g[kChunk];
    int16_t r[kChunk];
    int exact[kChunk / 2];  // chroma samples of the chunk whose green takes the exact formula
    int exactCount;
};

// samples is the chunk's pixel count rounded up, e.g. 5 pixels give 3 samples and 6 slots; the
// unused last slot does no harm. At most kChunk / 2 samples fit the exact list.
void LoadOffsets(ChunkOffsets* o, const uint8_t* us, const uint8_t* vs, int samples) {
    const ChromaOffsets& t = GetChromaOffsets();
    o->exactCount = 0;
    for (int m = 0; m < samples; ++m) {
        int cb = us[m], cr = vs[m];
        // Green depends on both components, so its table is indexed by the 16-bit pair (0 to
        // 65535).
        int pair = cb << 8 | cr;
        int16_t b = t.b[cb], g = t.g[pair], r = t.r[cr];
        o->b[2 * m] = o->b[2 * m + 1] = b;
        o->g[2 * m] = o->g[2 * m + 1] = g;
        o->r[2 * m] = o->r[2 * m + 1] = r;
        if (t.gExact[pair])
            o->exact[o->exactCount++] = m;
    }
}

// Only the green byte (offset 1) of marked pixels is rewritten, so this must run after the kernel.
// The x < count bound skips the missing second pixel of the last sample when count is odd.
void FixExactGreen(uint8_t* out, int bytesPerPixel, const uint8_t* ys, const uint8_t* us, const uint8_t* vs,
                   const ChunkOffsets& o, int count) {
    for (int e = 0; e < o.exactCount; ++e) {
        int m = o.exact[e];
        for (int x = 2 * m; x <= 2 * m + 1 && x < count; ++x)
            out[x * bytesPerPixel + 1] = GFromYuv(ys[x], us[m], vs[m]);
    }
}

void PackBgrxToBgr(uint8_t* out, const uint8_t* bgrx, int count) {
    for (int x = 0; x < count; ++x) {
        out[3 * x] = bgrx[4 * x];
        out[3 * x + 1] = bgrx[4 * x + 1];
        out[3 * x + 2] = bgrx[4 * x + 2];
    }
}
}  // namespace

void I420RowsToBgrxWithKernel(uint8_t* const out[2], const uint8_t* const ys[2], const uint8_t* u,
                              const uint8_t* v, int width, int rows, BgrxRowKernel kernel) {
    ChunkOffsets offsets;
    for (int x0 = 0; x0 < width; x0 += kChunk) {
        // The last chunk may be short, e.g. width 1000 gives chunks of 512 and 488 pixels.
        int count = width - x0 < kChunk ? width - x0 : kChunk;
        LoadOffsets(&offsets, u + x0 / 2, v + x0 / 2, (count + 1) / 2);
        // Offsets are loaded once per chunk and reused for each of the rows that share this chroma
        // row.
        for (int r = 0; r < rows; ++r) {
            uint8_t* target = out[r] + static_cast<size_t>(x0) * 4;
            kernel(target, ys[r] + x0, offsets.b, offsets.g, offsets.r, count);
            FixExactGreen(target, 4, ys[r] + x0, u + x0 / 2, v + x0 / 2, offsets, count);
        }
    }
}

void I420ToBgrWithKernel(uint8_t* destination, const uint8_t* source, int width, int height, int flip,
                         int bytesPerPixel, BgrxRowKernel kernel) {
    if (width <= 0 || height <= 0)
        return;
    I420Planes p = SplitI420(source, width, height);
    int chromaWidth = width / 2;
    size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    ChunkOffsets offsets;
    // The kernel always writes 4 bytes per pixel, so 3-byte output goes through this buffer and is
    // packed afterwards.
    alignas(32) uint8_t packed[kChunk * 4];
    // Each chroma row serves two luma rows; with an odd height the last pass covers one row,
    // through r < height.
    for (int row = 0; row < height; row += 2) {
        const uint8_t* us = p.u + static_cast<size_t>(row / 2) * chromaWidth;
        const uint8_t* vs = p.v + static_cast<size_t>(row / 2) * chromaWidth;
        for (int x0 = 0; x0 < width; x0 += kChunk) {
            int count = width - x0 < kChunk ? width - x0 : kChunk;
            LoadOffsets(&offsets, us + x0 / 2, vs + x0 / 2, (count + 1) / 2);
            for (int r = row; r < row + 2 && r < height; ++r) {
                const uint8_t* ys = p.y + static_cast<size_t>(r) * width + x0;
                uint8_t* out = destination + static_cast<size_t>(flip ? height - 1 - r : r) * rowBytes +
                               static_cast<size_t>(x0) * bytesPerPixel;
                uint8_t* target = bytesPerPixel == 4 ? out : packed;
                kernel(target, ys, offsets.b, offsets.g, offsets.r, count);
                // The stride is 4 because target holds BGRX here even for 3-byte output, which is
                // packed only after green is fixed.
                FixExactGreen(target, 4, ys, us + x0 / 2, vs + x0 / 2, offsets, count);
                if (bytesPerPixel == 3)
                    PackBgrxToBgr(out, packed, count);
            }
        }
    }
}

}  // namespace pixel
