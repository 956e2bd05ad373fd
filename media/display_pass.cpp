#include "media/display_pass.h"

#include <immintrin.h>
#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "media/pixel_routines.h"

namespace {
constexpr int kColumnBlock = 8;  // pixels of one 32-byte block

void FillPixels(uint8_t* out, const uint8_t pixel[4], int count) {
    uint32_t value = 0;
    std::memcpy(&value, pixel, 4);
    auto* words = reinterpret_cast<uint32_t*>(out);
    std::fill(words, words + count, value);
}

// Rows of the canvas asked for ahead of their conversion: a cell's rows are out of the caches by the time
// its next picture comes (64 decoders draw in between), and a row is short (a cell of the grid is a few
// hundred pixels wide), too short for the processor to see a stream in it: every line written would wait
// for the line to come in first, and the stores waiting fill up. Two row pairs ahead.
constexpr int kCanvasRowsAhead = 4;

void PrefetchCanvasRows(const uint8_t* first, ptrdiff_t stride, int rows, int bytes) {
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = first + static_cast<ptrdiff_t>(r) * stride;
        // Every line the row touches, the last one too.
        for (int x = 0; x < bytes; x += 64)
            __builtin_prefetch(row + x, 1);
        __builtin_prefetch(row + bytes - 1, 1);
    }
}

bool HaveAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
#else
    return false;
#endif
}

// Blocks first to first + count of a stretched row: each block's 8 pixels picked (one permutation) from
// the 8 picture pixels from its base.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void StretchBlocksAvx2(uint32_t* out, const uint32_t* in,
                                                       const int32_t* bases, const int32_t* picks, int first,
                                                       int count) {
    for (int b = first; b < first + count; ++b) {
        __m256i pick = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picks + b * kColumnBlock));
        __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + bases[b]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b * kColumnBlock),
                            _mm256_permutevar8x32_epi32(pixels, pick));
    }
}
#else
void StretchBlocksAvx2(uint32_t*, const uint32_t*, const int32_t*, const int32_t*, int, int) {}
#endif
}  // namespace

bool DisplayPass::PrepareStretch(int width, int height, int destWidth, int destHeight) {
    const int key[4] = {width, height, destWidth, destHeight};
    if (std::equal(key, key + 4, m_stretchKey))
        return m_stretchPlain;
    std::copy(key, key + 4, m_stretchKey);
    m_stretchPlain = false;
    // The stretch's own sampling, read off once per size pair: every pixel of an index picture names its
    // column and row; the stretched index picture gives each rectangle pixel's source.
    HeapBuffer index, stretched;
    auto* in = reinterpret_cast<uint32_t*>(index.AtLeast(static_cast<size_t>(width) * height * 4));
    auto* out =
        reinterpret_cast<uint32_t*>(stretched.AtLeast(static_cast<size_t>(destWidth) * destHeight * 4));
    if (in == nullptr || out == nullptr || width > 0xFFFF || height > 0xFFFF)
        return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            in[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x);
    }
    if (libyuv::ARGBScaleClip(reinterpret_cast<uint8_t*>(in), width * 4, width, height,
                              reinterpret_cast<uint8_t*>(out), destWidth * 4, destWidth, destHeight, 0, 0,
                              destWidth, destHeight, libyuv::kFilterNone) != 0)
        return false;
    m_columns.resize(static_cast<size_t>(destWidth));
    m_rows.resize(static_cast<size_t>(destHeight));
    for (int x = 0; x < destWidth; ++x)
        m_columns[static_cast<size_t>(x)] = static_cast<int32_t>(out[x] & 0xFFFF);
    for (int y = 0; y < destHeight; ++y)
        m_rows[static_cast<size_t>(y)] = static_cast<int32_t>(out[static_cast<size_t>(y) * destWidth] >> 16);
    PrepareColumnBlocks(width, destWidth);
    // Only a sampling by column and row apart can be drawn row by row.
    for (int y = 0; y < destHeight; ++y) {
        for (int x = 0; x < destWidth; ++x) {
            uint32_t expected = static_cast<uint32_t>(m_rows[static_cast<size_t>(y)]) << 16 |
                                static_cast<uint32_t>(m_columns[static_cast<size_t>(x)]);
            if (out[static_cast<size_t>(y) * destWidth + x] != expected)
                return false;
        }
    }
    m_stretchPlain = true;
    return true;
}

// Where 8 rectangle columns in a row take their pixels from 8 picture pixels in a row (a stretch that
// widens, or keeps, the picture), they are one permutation of those 8; other blocks go pixel by pixel.
void DisplayPass::PrepareColumnBlocks(int width, int destWidth) {
    int blocks = HaveAvx2() && width >= kColumnBlock ? destWidth / kColumnBlock : 0;
    m_blockBases.assign(static_cast<size_t>(blocks), -1);
    m_blockPicks.assign(static_cast<size_t>(blocks) * kColumnBlock, 0);
    for (int b = 0; b < blocks; ++b) {
        const int32_t* columns = m_columns.data() + static_cast<size_t>(b) * kColumnBlock;
        int32_t base = std::min(columns[0], width - kColumnBlock);
        if (columns[kColumnBlock - 1] - base >= kColumnBlock || columns[0] < base)
            continue;
        m_blockBases[static_cast<size_t>(b)] = base;
        for (int i = 0; i < kColumnBlock; ++i)
            m_blockPicks[static_cast<size_t>(b) * kColumnBlock + i] = columns[i] - base;
    }
}

void DisplayPass::StretchColumns(const uint8_t* row, uint8_t* out, int left, int right) const {
    const auto* pixels = reinterpret_cast<const uint32_t*>(row);
    auto* target = reinterpret_cast<uint32_t*>(out);
    int blocks = static_cast<int>(m_blockBases.size());
    int x = left;
    while (x < right) {
        int b = x / kColumnBlock;
        // A run of whole blocks that are permutations.
        int run = 0;
        if (x % kColumnBlock == 0) {
            while (b + run < blocks && (b + run + 1) * kColumnBlock <= right &&
                   m_blockBases[static_cast<size_t>(b + run)] >= 0)
                ++run;
        }
        if (run > 0) {
            StretchBlocksAvx2(target, pixels, m_blockBases.data(), m_blockPicks.data(), b, run);
            x += run * kColumnBlock;
            continue;
        }
        int end = std::min(right, (b + 1) * kColumnBlock);
        for (; x < end; ++x)
            target[x] = pixels[m_columns[static_cast<size_t>(x)]];
    }
}

// The picture's rows for one row: the decoder's own where they are used as they are (a planar border is
// then drawn over the converted edge pixels, PatchPlanarEdges), else reduced into the row buffers (luma in
// slot 0 or 1), with a planar border in their edge samples.
DisplayPass::Rows DisplayPass::SourceRows(const I420Source& source, int row, int slot) {
    int chromaRow = row / 2;
    if (!m_reduce) {
        return Rows{source.plane[0] + static_cast<ptrdiff_t>(row) * source.stride[0],
                    source.plane[1] + static_cast<ptrdiff_t>(chromaRow) * source.stride[1],
                    source.plane[2] + static_cast<ptrdiff_t>(chromaRow) * source.stride[2]};
    }
    int w = m_width, cw = m_width / 2;
    if (m_lumaRowHeld[slot] != row) {
        uint8_t* luma = m_lumaRows[slot];
        m_scaler.ScaleRow(source, 0, row, luma);
        if (m_border.planar)
            luma[0] = luma[w - 1] = m_border.yuv[0];
        m_lumaRowHeld[slot] = row;
    }
    if (m_chromaRowHeld != chromaRow) {
        for (int c = 0; c < 2; ++c) {
            uint8_t* chroma = m_chromaRows[c];
            m_scaler.ScaleRow(source, 1 + c, chromaRow, chroma);
            if (m_border.planar)
                chroma[0] = chroma[cw - 1] = m_border.yuv[1 + c];
        }
        m_chromaRowHeld = chromaRow;
    }
    return Rows{m_lumaRows[slot], m_chromaRows[0], m_chromaRows[1]};
}

// A planar border over a row converted from the picture's own samples: the pixels the border's samples
// would have given. The edge pixels take the border's luma, and the two pixels at each end the border's
// chroma (a chroma sample serves two pixels), so the second and the last but one keep their own luma.
// Converted by the same row routine, as one pair of two-pixel rows (m_width is 4 or more: narrower rows
// are all border).
void DisplayPass::PatchPlanarEdges(uint8_t* out, const uint8_t* y) const {
    const uint8_t left[2] = {m_border.yuv[0], y[1]};
    const uint8_t right[2] = {y[m_width - 2], m_border.yuv[0]};
    uint8_t* const outs[2] = {out, out + static_cast<size_t>(m_width - 2) * 4};
    const uint8_t* const ys[2] = {left, right};
    if (m_convert != nullptr)
        m_convert(outs, ys, &m_border.yuv[1], &m_border.yuv[2], 2, 2);
    else
        ImgI420RowsToBgrx32(outs, ys, &m_border.yuv[1], &m_border.yuv[2], 2, 2);
}

bool DisplayPass::EdgeRow(int row) const {
    return row == 0 || row == m_height - 1 || m_width <= 2;
}

void DisplayPass::Convert(uint8_t* const out[2], const uint8_t* const ys[2], const uint8_t* u,
                          const uint8_t* v, int rows) const {
    if (m_convert != nullptr)
        m_convert(out, ys, u, v, m_width, rows);
    else
        ImgI420RowsToBgrx32(out, ys, u, v, m_width, rows);
    // A planar border is in reduced samples already; over the picture's own rows, and for the other
    // border, it is drawn over the converted edge pixels.
    for (int r = 0; r < rows; ++r) {
        if (!m_border.planar) {
            std::memcpy(out[r], m_borderPixel, 4);
            std::memcpy(out[r] + static_cast<size_t>(m_width - 1) * 4, m_borderPixel, 4);
        } else if (!m_reduce) {
            PatchPlanarEdges(out[r], ys[r]);
        }
    }
}

void DisplayPass::ConvertRow(const I420Source& source, int row, uint8_t* out) {
    if (EdgeRow(row)) {
        FillPixels(out, m_borderPixel, m_width);
        return;
    }
    Rows rows = SourceRows(source, row, 0);
    const uint8_t* u = rows.u;
    const uint8_t* v = rows.v;
    if (m_border.planar && (row / 2 == 0 || row / 2 == m_height / 2 - 1)) {
        u = m_borderChroma[0];
        v = m_borderChroma[1];
    }
    uint8_t* outs[2] = {out, out};
    const uint8_t* ys[2] = {rows.y, rows.y};
    Convert(outs, ys, u, v, 1);
}

// Asks for the picture rows of the pair at row (even) ahead of their use: the decoder's picture is no
// longer all in the nearest caches when it is drawn, and the rows' reads would otherwise wait one by one.
void DisplayPass::PrefetchPair(const I420Source& source, int row) const {
    if (row + 1 >= m_height)
        return;
    if (m_reduce) {
        m_scaler.PrefetchRow(source, 0, row);
        m_scaler.PrefetchRow(source, 0, row + 1);
        m_scaler.PrefetchRow(source, 1, row / 2);
        m_scaler.PrefetchRow(source, 2, row / 2);
        return;
    }
    // The picture's own rows: luma rows row and row + 1, the chroma row of both chroma planes.
    PrefetchPlaneRow(source, 0, row, m_width);
    PrefetchPlaneRow(source, 0, row + 1, m_width);
    PrefetchPlaneRow(source, 1, row / 2, m_width / 2);
    PrefetchPlaneRow(source, 2, row / 2, m_width / 2);
}

// Rows row and row + 1 (row even) share their chroma row: converted together, the chroma work is done once.
// A pair holding an edge row (the first and last pairs, whose chroma is the border's) goes row by row.
void DisplayPass::ConvertRowPair(const I420Source& source, int row, uint8_t* out0, uint8_t* out1) {
    if (EdgeRow(row) || EdgeRow(row + 1)) {
        ConvertRow(source, row, out0);
        ConvertRow(source, row + 1, out1);
        return;
    }
    PrefetchPair(source, row + 2);
    Rows first = SourceRows(source, row, 0);
    Rows second = SourceRows(source, row + 1, 1);
    uint8_t* outs[2] = {out0, out1};
    const uint8_t* ys[2] = {first.y, second.y};
    Convert(outs, ys, first.u, first.v, 2);
}

int DisplayPass::Draw(VideoCanvas& canvas, const I420Source& source, int width, int height,
                      const VideoRect& dest, const PictureBorder& border, const CanvasStillKey& still) {
    int destWidth = dest.right - dest.left;
    int destHeight = dest.bottom - dest.top;
    if (source.plane[0] == nullptr || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
        return -1;
    // Reduce first when the rectangle (even-sized) is smaller than the picture.
    int evenWidth = destWidth & ~1, evenHeight = destHeight & ~1;
    m_reduce = evenWidth >= 2 && evenHeight >= 2 && evenWidth <= width && evenHeight <= height &&
               (evenWidth < width || evenHeight < height);
    int w = m_reduce ? evenWidth : width, h = m_reduce ? evenHeight : height;
    if ((w | h) & 1 || w < 2 || h < 2)
        return 1;
    if (m_reduce && !PointScaler::SamplesItself(width, height, w, h))
        return 1;
    bool sameSize = w == destWidth && h == destHeight;
    if (!sameSize && !PrepareStretch(w, h, destWidth, destHeight))
        return 1;
    if (m_reduce)
        m_scaler.PrepareRows(width, height, w, h);
    m_width = w;
    m_height = h;
    m_border = border;
    if (border.planar) {
        uint8_t pair[8];
        uint8_t* outs[2] = {pair, pair};
        const uint8_t luma[2] = {border.yuv[0], border.yuv[0]};
        const uint8_t* ys[2] = {luma, luma};
        ImgI420RowsToBgrx32(outs, ys, &border.yuv[1], &border.yuv[2], 2, 1);
        std::memcpy(m_borderPixel, pair, 4);
    } else {
        std::memcpy(m_borderPixel, border.bgrx, 4);
    }
    size_t chroma = static_cast<size_t>(w / 2);
    uint8_t* rows = m_rowBuffer.AtLeast(static_cast<size_t>(w) * 2 + 4 * chroma + static_cast<size_t>(w) * 8);
    if (rows == nullptr)
        return -1;
    m_pixelRows[0] = rows;
    m_pixelRows[1] = rows + static_cast<size_t>(w) * 4;
    m_lumaRows[0] = rows + static_cast<size_t>(w) * 8;
    m_lumaRows[1] = m_lumaRows[0] + w;
    m_chromaRows[0] = m_lumaRows[1] + w;
    m_chromaRows[1] = m_chromaRows[0] + chroma;
    m_borderChroma[0] = m_chromaRows[1] + chroma;
    m_borderChroma[1] = m_borderChroma[0] + chroma;
    std::memset(m_borderChroma[0], border.yuv[1], chroma);
    std::memset(m_borderChroma[1], border.yuv[2], chroma);
    m_lumaRowHeld[0] = m_lumaRowHeld[1] = m_chromaRowHeld = -1;

    // Only this rectangle is held: the other slots draw their own rectangles meanwhile.
    VideoCanvas::RectLock held(canvas, dest.left, dest.top, dest.right, dest.bottom, still);
    const QImage& image = canvas.Image();
    VideoClip clip{};
    if (!ClipToCanvas(image, dest, &clip))
        return -1;
    ptrdiff_t stride = canvas.Stride();
    uint8_t* origin =
        canvas.Pixels() + static_cast<ptrdiff_t>(dest.top) * stride + static_cast<ptrdiff_t>(dest.left) * 4;
    bool wholeRows = sameSize && clip.left == 0 && clip.right == destWidth;
    if (wholeRows) {
        int y = clip.top;
        if (y % 2 != 0) {
            ConvertRow(source, y, origin + static_cast<ptrdiff_t>(y) * stride);
            ++y;
        }
        int rowBytes = destWidth * 4;
        PrefetchCanvasRows(origin + static_cast<ptrdiff_t>(y) * stride, stride,
                           std::min(kCanvasRowsAhead, clip.bottom - y), rowBytes);
        for (; y + 1 < clip.bottom; y += 2) {
            uint8_t* out = origin + static_cast<ptrdiff_t>(y) * stride;
            if (y + kCanvasRowsAhead + 2 <= clip.bottom)
                PrefetchCanvasRows(out + kCanvasRowsAhead * stride, stride, 2, rowBytes);
            ConvertRowPair(source, y, out, out + stride);
        }
        if (y < clip.bottom)
            ConvertRow(source, y, origin + static_cast<ptrdiff_t>(y) * stride);
        return 0;
    }
    if (w == destWidth && clip.left == 0 && clip.right == destWidth) {
        // Only the rows are stretched: each rectangle row is a picture row converted straight into the
        // canvas, two at a time where two picture rows of a chroma row follow each other.
        int rowBytes = destWidth * 4;
        PrefetchCanvasRows(origin + static_cast<ptrdiff_t>(clip.top) * stride, stride,
                           std::min(kCanvasRowsAhead, clip.bottom - clip.top), rowBytes);
        int fetched = clip.top + kCanvasRowsAhead;  // rows asked for before this one
        for (int y = clip.top; y < clip.bottom;) {
            int row = m_rows[static_cast<size_t>(y)];
            uint8_t* out = origin + static_cast<ptrdiff_t>(y) * stride;
            int ahead = std::min(y + kCanvasRowsAhead + 2, clip.bottom);
            if (fetched < ahead) {
                PrefetchCanvasRows(origin + static_cast<ptrdiff_t>(fetched) * stride, stride, ahead - fetched,
                                   rowBytes);
                fetched = ahead;
            }
            if (row % 2 == 0 && y + 1 < clip.bottom && m_rows[static_cast<size_t>(y) + 1] == row + 1) {
                ConvertRowPair(source, row, out, out + stride);
                y += 2;
            } else {
                ConvertRow(source, row, out);
                ++y;
            }
        }
        return 0;
    }
    // Picture rows converted into the two pixel rows, two at a time where the next rectangle row takes the
    // picture row after this one and they share a chroma row.
    int rowsHeld[2] = {-1, -1};
    auto pictureRow = [&](int y) { return sameSize ? y : m_rows[static_cast<size_t>(y)]; };
    for (int y = clip.top; y < clip.bottom; ++y) {
        uint8_t* out = origin + static_cast<ptrdiff_t>(y) * stride;
        int row = pictureRow(y);
        if (row != rowsHeld[0] && row != rowsHeld[1]) {
            if (row % 2 == 0 && y + 1 < clip.bottom && pictureRow(y + 1) == row + 1) {
                ConvertRowPair(source, row, m_pixelRows[0], m_pixelRows[1]);
                rowsHeld[0] = row;
                rowsHeld[1] = row + 1;
            } else {
                ConvertRow(source, row, m_pixelRows[0]);
                rowsHeld[0] = row;
                rowsHeld[1] = -1;
            }
        }
        const uint8_t* pixels = m_pixelRows[row == rowsHeld[0] ? 0 : 1];
        if (sameSize) {
            std::memcpy(out + static_cast<size_t>(clip.left) * 4, pixels + static_cast<size_t>(clip.left) * 4,
                        static_cast<size_t>(clip.right - clip.left) * 4);
            continue;
        }
        StretchColumns(pixels, out, clip.left, clip.right);
    }
    return 0;
}
