/*
 * Portable, byte-by-byte versions of the bulk-memory routines and of the I420, YUY2, YUV 4:4:4 and
 * BGR conversions; they are the table's starting entries and the bytes the vector versions must
 * reproduce. The memory routines wrap memset and memcpy. The I420 routines work on one packed
 * buffer of Y, then U, then V, and each U and V sample covers a 2 x 2 block of pixels.
 * CopyStridedI420 and I420ToYuy2 call back into the dispatched entry points, so a faster copy or
 * YUY2 packer chosen at start-up also serves them.
 */
#include "media/pixel_portable.h"

#include <cstring>

#include "media/pixel_color.h"
#include "media/pixel_vector.h"

namespace pixel {

// A zero count never reaches memset, so a caller may pass a null buffer together with a count of
// 0.
void ZeroMemPortable(void* buffer, uint32_t count) {
    if (count > 0)
        std::memset(buffer, 0, count);
}

// Only the low byte of value is used: 0x1FF fills with 0xFF.
void FillMemPortable(void* buffer, int value, uint32_t count) {
    if (count > 0)
        std::memset(buffer, value & 0xFF, count);
}

void CopyMemPortable(void* destination, const void* source, uint32_t count) {
    if (count > 0)
        std::memcpy(destination, source, count);
}

// Packs strided planes into one I420 buffer. For 352 x 288, the luma is 101376 bytes, U starts at
// offset 101376, and V starts 25344 bytes later. Each copy goes through the dispatched ImgCopyMem.
void CopyStridedI420(uint8_t* destination, const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                     const uint8_t* v, int vStride, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    uint8_t* out = destination;
    for (int row = 0; row < height; ++row) {
        ImgCopyMem(out, y, static_cast<uint32_t>(width));
        out += width;
        y += yStride;
    }
    // A single row has no chroma row of its own, so only luma is written and the chroma planes are
    // left untouched.
    if (height < 2)
        return;
    uint32_t luma = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    uint8_t* outU = destination + luma;
    // Here luma / 4 equals (width / 2) * (height / 2) because the sizes are even; V follows U
    // directly.
    uint8_t* outV = outU + luma / 4;
    int chromaWidth = width / 2;
    for (int row = 0; row < height / 2; ++row) {
        ImgCopyMem(outU, u, static_cast<uint32_t>(chromaWidth));
        ImgCopyMem(outV, v, static_cast<uint32_t>(chromaWidth));
        outU += chromaWidth;
        outV += chromaWidth;
        u += uStride;
        v += vStride;
    }
}

// Writes each pair of pixels as Y0, U, Y1, V. Two luma rows share one chroma row (row / 2). With
// an odd width, the last pixel of each row is dropped.
void PlanesToYuy2Portable(uint8_t* destination, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                          int width, int height) {
    int pairs = width / 2;
    for (int row = 0; row < height; ++row) {
        const uint8_t* ys = y + row * width;
        const uint8_t* us = u + (row / 2) * pairs;
        const uint8_t* vs = v + (row / 2) * pairs;
        uint8_t* out = destination + row * width * 2;
        for (int i = 0; i < pairs; ++i) {
            out[4 * i] = ys[2 * i];
            out[4 * i + 1] = us[i];
            out[4 * i + 2] = ys[2 * i + 1];
            out[4 * i + 3] = vs[i];
        }
    }
}

// Goes through the table, so a vector packer replaces the inner loop even though this wrapper
// stays portable.
void I420ToYuy2(uint8_t* destination, const uint8_t* source, int width, int height) {
    I420Planes p = SplitI420(source, width, height);
    g_pixelRoutines.ImgPlanesToYuy2(destination, p.y, p.u, p.v, width, height);
}

// Source pixels are R, G, B, and the output keeps three bytes a pixel as Y, Cb, Cr. Flip reads the
// source bottom-up but always writes the output top-down.
void Rgb24ToYuv444(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = source + static_cast<size_t>(flip ? height - 1 - row : row) * width * 3;
        uint8_t* out = destination + static_cast<size_t>(row) * width * 3;
        for (int x = 0; x < width; ++x) {
            int r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
            out[3 * x] = YFromRgb(r, g, b);
            out[3 * x + 1] = CbFromRgb(r, g, b);
            out[3 * x + 2] = CrFromRgb(r, g, b);
        }
    }
}

// Source bytes are B, G, R, so they are passed to the colour helpers in reverse order. Luma comes
// from every pixel. Each chroma sample comes from the average of a 2 x 2 block.
void Bgr24ToI420(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    if (width <= 0 || height <= 0)
        return;
    uint32_t luma = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    uint8_t* outU = destination + luma;
    uint8_t* outV = outU + luma / 4;
    auto sourceRow = [&](int row) {
        return source + static_cast<size_t>(flip ? height - 1 - row : row) * width * 3;
    };
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = sourceRow(row);
        uint8_t* out = destination + static_cast<size_t>(row) * width;
        for (int x = 0; x < width; ++x)
            out[x] = YFromRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
    }
    int chromaWidth = width / 2;
    for (int k = 0; k < height / 2; ++k) {
        const uint8_t* top = sourceRow(2 * k);
        const uint8_t* bottom = sourceRow(2 * k + 1);
        for (int m = 0; m < chromaWidth; ++m) {
            int sum[3];
            for (int c = 0; c < 3; ++c) {
                // Index c is 0 for blue, 1 for green and 2 for red, following the source byte
                // order. The sum adds the left and right pixels of the top and bottom rows.
                sum[c] = top[6 * m + c] + top[6 * m + 3 + c] + bottom[6 * m + c] + bottom[6 * m + 3 + c];
            }
            // The shift truncates the average: sums of 1020 to 1023 all give 255.
            int b = sum[0] >> 2, g = sum[1] >> 2, r = sum[2] >> 2;
            outU[k * chromaWidth + m] = CbFromRgb(r, g, b);
            outV[k * chromaWidth + m] = CrFromRgb(r, g, b);
        }
    }
}

namespace {
// Out of I420 into 3 or 4 bytes a pixel (B, G, R and, for 4, a zero byte).
template <int kBytes>
void I420ToBgr(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    // Each chroma sample is reused for two columns (x / 2) and two rows (row / 2). Flip changes
    // only the output row a source row is written to.
    I420Planes p = SplitI420(source, width, height);
    int chromaWidth = width / 2;
    for (int row = 0; row < height; ++row) {
        const uint8_t* ys = p.y + static_cast<size_t>(row) * width;
        const uint8_t* us = p.u + static_cast<size_t>(row / 2) * chromaWidth;
        const uint8_t* vs = p.v + static_cast<size_t>(row / 2) * chromaWidth;
        uint8_t* out = destination + static_cast<size_t>(flip ? height - 1 - row : row) * width * kBytes;
        for (int x = 0; x < width; ++x) {
            int y = ys[x], cb = us[x / 2], cr = vs[x / 2];
            out[kBytes * x] = BFromYuv(y, cb);
            out[kBytes * x + 1] = GFromYuv(y, cb, cr);
            out[kBytes * x + 2] = RFromYuv(y, cr);
            // kBytes is a template constant, so the 3-byte version has no fourth-byte store.
            if (kBytes == 4)
                out[kBytes * x + 3] = 0;
        }
    }
}
}  // namespace

namespace {
// Pixel by pixel from the chroma offsets (the integer form of the formulas, see pixel_color.h).
void BgrxRowPortable(uint8_t* out, const uint8_t* y, const int16_t* offB, const int16_t* offG,
                     const int16_t* offR, int count) {
    // Adds the precomputed chroma offsets to each luma byte and clamps the result to 0..255. The
    // fourth byte is always 0.
    for (int x = 0; x < count; ++x) {
        out[4 * x] = Clamp255(y[x] + offB[x]);
        out[4 * x + 1] = Clamp255(y[x] + offG[x]);
        out[4 * x + 2] = Clamp255(y[x] + offR[x]);
        out[4 * x + 3] = 0;
    }
}
}  // namespace

// The offsets of each chroma pair are looked up once for both rows: several times faster than the
// formulas in double precision for each pixel, with the same bytes.
void I420RowsToBgrx32Portable(uint8_t* const out[2], const uint8_t* const ys[2], const uint8_t* u,
                              const uint8_t* v, int width, int rows) {
    // Runs the portable kernel through the same row driver that the vector row kernels use.
    I420RowsToBgrxWithKernel(out, ys, u, v, width, rows, BgrxRowPortable);
}

void I420ToBgr24Portable(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    I420ToBgr<3>(destination, source, width, height, flip);
}

void I420ToBgrx32Portable(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    I420ToBgr<4>(destination, source, width, height, flip);
}

}  // namespace pixel
