// The renderer's one-pass drawing gives the same canvas bytes as the multi-pass way: reduce the whole
// picture (point sampling), border it, convert it to BGRX and stretch-blit it into the rectangle.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "media/display_pass.h"
#include "media/pixel_routines.h"
#include "media/point_scaler.h"
#include "media/video_renderer.h"

namespace {

// Checks that the renderer's one-pass drawing, and DisplayPass with each dispatch level's row
// converter, write exactly the canvas bytes of a reference drawing built from whole intermediate
// pictures. Each check fills the canvas with one byte value, draws the reference, snapshots the
// bytes, refills, draws with the code under test and compares byte for byte. Bytes that neither
// drawing touches must therefore match as well. Sources come from StridedPicture, whose planes
// have padded rows, and the first test also repacks them contiguously so both source layouts are
// covered.
const HWND kWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7A));
constexpr int kCanvasWidth = 800;
constexpr int kCanvasHeight = 600;

// A decoder's picture: random samples in planes whose rows are longer than the picture's.
struct StridedPicture {
    int width;
    int height;
    // One buffer per plane, luma first and then the two chroma planes, each holding stride[p]
    // bytes per row.
    std::vector<uint8_t> planes[3];
    int stride[3];
    // wholeGreen: every chroma pair is (30, 238), one of the few whose green offset is a whole number,
    // which the vector conversion patches with the exact formula.
    StridedPicture(int w, int h, unsigned seed, bool wholeGreen = false) : width(w), height(h) {
        std::mt19937 rng(seed);
        for (int p = 0; p < 3; ++p) {
            // Chroma gets h / 2 + 1 rows and w / 2 + 1 columns. That is the rounded-up 4:2:0 size
            // for odd sizes (w = 5 gives 3 chroma columns) and one spare for even sizes.
            int rows = p == 0 ? h : h / 2 + 1;
            // Sixteen spare bytes per row make every stride longer than the picture row. A path
            // that ignored the stride would read padding where the reference reads the next row.
            stride[p] = (p == 0 ? w : w / 2 + 1) + 16;
            planes[p].resize(static_cast<size_t>(stride[p]) * rows);
            // Luma is always random. Chroma is random unless wholeGreen, which sets every Cb to 30
            // and Cr to 238. Padding bytes are filled too, so the whole buffer is fixed by the
            // seed.
            for (auto& b : planes[p])
                b = static_cast<uint8_t>(p == 0 || !wholeGreen ? rng() : (p == 1 ? 30 : 238));
        }
    }
    // Views the padded planes with their strides. The vectors own the memory, so the source is
    // valid only while this picture lives.
    I420Source Source() const {
        return I420Source{{planes[0].data(), planes[1].data(), planes[2].data()},
                          {stride[0], stride[1], stride[2]}};
    }
};

// Sets every canvas byte, row padding included, to 0x5A under the canvas's whole lock, so both
// drawings start from identical bytes.
void FillCanvas(VideoCanvas& canvas) {
    std::lock_guard<VideoCanvas::WholeLock> guard(canvas.Lock());
    QImage& image = canvas.Image();
    std::memset(image.bits(), 0x5A, static_cast<size_t>(image.bytesPerLine()) * image.height());
}

// Snapshots bytesPerLine times height bytes under the lock, so later drawing cannot change the
// copy.
std::vector<uint8_t> CanvasBytes(VideoCanvas& canvas) {
    std::lock_guard<VideoCanvas::WholeLock> guard(canvas.Lock());
    QImage& image = canvas.Image();
    return std::vector<uint8_t>(image.bits(),
                                image.bits() + static_cast<size_t>(image.bytesPerLine()) * image.height());
}

// The multi-pass drawing: whole intermediate pictures and a stretch blit.
void DrawMultiPass(VideoCanvas& canvas, const I420Source& source, int width, int height,
                   const VideoRect& dest, bool planar, int selected) {
    // The border colour is white, or green (0, 255, 0) when the screen is selected.
    uint8_t rgb[3] = {0xFF, 0xFF, 0xFF};
    if (selected)
        rgb[0] = rgb[2] = 0;  // green
    uint8_t yuv[3];
    // Converts the one border pixel to YUV, which the planar path paints into the planes before
    // conversion.
    ImgRgb24ToYuv444(yuv, rgb, 1, 1, 0);
    // Rounds the rectangle down to even sizes because I420 chroma covers 2 x 2 pixels. For {5, 3,
    // 246, 138}, 241 x 135 becomes 240 x 134.
    int destWidth = (dest.right - dest.left) & ~1;
    int destHeight = (dest.bottom - dest.top) & ~1;
    // Reduces only when the even rectangle is at least 2 x 2, fits in the picture both ways and is
    // smaller in at least one. Otherwise the full picture is kept and the stretch blit does all
    // scaling. For example, {0, 1, 300, 401} is 300 x 400 against 352 x 288, so it is not reduced.
    // {10, 10, 11, 300} rounds to a width of 0 and is not reduced either.
    bool reduce = destWidth >= 2 && destHeight >= 2 && destWidth <= width && destHeight <= height &&
                  (destWidth < width || destHeight < height);
    // w x h is the size of every intermediate picture below: the even rectangle when reduced,
    // otherwise the source size.
    int w = reduce ? destWidth : width, h = reduce ? destHeight : height;
    std::vector<uint8_t> picture(I420Size(w, h));
    if (reduce) {
        PointScaler scaler;
        // Point-samples the strided source straight into a packed w x h I420 picture.
        scaler.ScaleI420(source, width, height, picture.data(), w, h);
    } else {
        // Without reduction, the strided planes are only repacked into contiguous I420 of the
        // source size.
        ImgCopyStridedI420(picture.data(), source.plane[0], source.stride[0], source.plane[1],
                           source.stride[1], source.plane[2], source.stride[2], w, h);
    }
    // Planar mode borders before conversion by giving each plane's outer ring that plane's
    // component. A chroma ring therefore covers two luma pixels of the edge.
    if (planar) {
        uint8_t* plane = picture.data();
        for (int p = 0; p < 3; ++p) {
            // Plane sizes use w / 2 and h / 2, matching packed even-size I420. The plane pointer
            // then advances by each plane's size to reach the next plane.
            int pw = p == 0 ? w : w / 2, ph = p == 0 ? h : h / 2;
            for (int y = 0; y < ph; ++y) {
                for (int x = 0; x < pw; ++x) {
                    if (y == 0 || y == ph - 1 || x == 0 || x == pw - 1)
                        plane[static_cast<size_t>(y) * pw + x] = yuv[p];
                }
            }
            plane += static_cast<size_t>(pw) * ph;
        }
    }
    // Four bytes per pixel for the whole w x h picture. After bordering, this buffer is
    // stretch-blitted into dest and the blit's result is ignored.
    std::vector<uint8_t> bgrx(static_cast<size_t>(w) * h * 4);
    ImgI420ToBgrx32(bgrx.data(), picture.data(), w, h, 0);
    // RGB mode borders after conversion instead, writing the colour as B, G, R and a zero fourth
    // byte on the one-pixel outer ring.
    if (!planar) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (y == 0 || y == h - 1 || x == 0 || x == w - 1) {
                    uint8_t* px = &bgrx[(static_cast<size_t>(y) * w + x) * 4];
                    px[0] = rgb[2];
                    px[1] = rgb[1];
                    px[2] = rgb[0];
                    px[3] = 0;
                }
            }
        }
    }
    (void)StretchBlitBgrx(canvas, bgrx.data(), w, h, dest);
}

// One drawing: the source size, a destination rectangle (left, top, right, bottom, which may lie
// partly or wholly off the canvas), a label for failure messages and the chroma choice for
// StridedPicture.
struct Case {
    int width;
    int height;
    VideoRect dest;
    const char* what;
    bool wholeGreen = false;
};

// Runs every case in planar mode (forceRgb 0) and RGB mode (forceRgb 1), unselected and selected,
// from strided and from contiguous sources.
TEST(DisplayPass, CanvasBytesEqualTheMultiPassDrawing) {
    ImgInitDispatch();
    const Case cases[] = {
        {352, 288, {0, 0, 352, 288}, "same size"},
        {352, 288, {8, 6, 248, 150}, "reduced, even rectangle"},
        {352, 288, {5, 3, 246, 138}, "reduced, odd rectangle"},
        {704, 576, {100, 20, 580, 308}, "D1 reduced"},
        {704, 576, {0, 0, 352, 288}, "halved (libyuv's own rows)"},
        {352, 288, {40, 30, 304, 246}, "three quarters (libyuv's own rows)"},
        {352, 288, {10, 10, 362, 200}, "narrower, higher"},
        {176, 144, {0, 0, 800, 600}, "enlarged to the canvas"},
        {176, 144, {3, 1, 406, 301}, "enlarged, odd rectangle"},
        {352, 288, {-30, -20, 210, 124}, "clipped left and top"},
        {352, 288, {700, 500, 940, 644}, "clipped right and bottom"},
        {176, 144, {-50, 550, 300, 750}, "enlarged and clipped"},
        {64, 48, {0, 0, 3, 3}, "tiny"},
        {64, 48, {10, 10, 12, 12}, "two by two"},
        {64, 48, {10, 10, 11, 300}, "one column"},
        {2, 2, {0, 0, 40, 30}, "two-pixel picture"},
        {4, 4, {0, 0, 4, 4}, "four-pixel picture"},
        {350, 286, {0, 0, 97, 61}, "picture not a multiple of 4"},
        {48, 32, {0, 0, 48, 32}, "narrower than a vector block twice"},
        {20, 10, {0, 0, 20, 10}, "one block and a tail"},
        {352, 288, {900, 0, 1200, 200}, "outside the canvas"},
        {352, 288, {0, 0, 240, 144}, "grid cell, green a whole number", true},
        {64, 48, {16, 2, 80, 50}, "same size, green a whole number", true},
        // Cells of the main window's video area (1920 x 1200 and 1280 x 1024 windows).
        {352, 288, {0, 0, 210, 135}, "210 x 135 cell: reduced, one row doubled"},
        {352, 288, {1, 2, 217, 139}, "216 x 137 cell (last column and row)"},
        {352, 288, {5, 7, 426, 277}, "421 x 270 cell: columns widened, rows reduced"},
        {352, 288, {-21, 30, 821, 570}, "842 x 540 cell, clipped left and right"},
        {704, 576, {0, 0, 421, 270}, "D1 in a 421 x 270 cell: reduced, one column doubled"},
        {704, 576, {3, 3, 845, 543}, "D1 in an 842 x 540 cell, clipped"},
        {352, 288, {9, 0, 139, 113}, "130 x 113 cell"},
        {352, 288, {0, 1, 300, 401}, "narrower and higher: columns reduced by the stretch"},
        {352, 288, {0, 0, 210, 135}, "210 x 135 cell, green a whole number", true},
    };
    // Registers the canvas for kWindow, so the renderer whose SetWindow takes that window draws
    // into it.
    auto canvas = std::make_shared<VideoCanvas>();
    canvas->Resize(kCanvasWidth, kCanvasHeight);
    RegisterWindowCanvas(kWindow, canvas);
    for (int forceRgb = 0; forceRgb < 2; ++forceRgb) {
        VideoRenderer renderer(forceRgb);
        ASSERT_EQ(renderer.SetWindow(kWindow), 1);
        // The seed advances per case and selection, so each gets its own picture. It restarts for
        // each mode, so both modes see the same pictures.
        unsigned seed = 1;
        for (const Case& c : cases) {
            for (int selected = 0; selected < 2; ++selected) {
                StridedPicture picture(c.width, c.height, ++seed, c.wholeGreen);
                // The contiguous variant packs the same samples without padding and views them
                // through ContiguousI420, so rows whose stride equals their width are covered too.
                for (bool contiguous : {false, true}) {
                    std::vector<uint8_t> packed(I420Size(c.width, c.height));
                    I420Source source = picture.Source();
                    if (contiguous) {
                        ImgCopyStridedI420(packed.data(), source.plane[0], source.stride[0], source.plane[1],
                                           source.stride[1], source.plane[2], source.stride[2], c.width,
                                           c.height);
                        source = ContiguousI420(packed.data(), c.width, c.height);
                    }
                    // Both drawings start from the same filled canvas, so the comparison covers
                    // every byte, including those outside the rectangle.
                    FillCanvas(*canvas);
                    DrawMultiPass(*canvas, source, c.width, c.height, c.dest, forceRgb == 0, selected);
                    std::vector<uint8_t> expected = CanvasBytes(*canvas);
                    FillCanvas(*canvas);
                    renderer.RenderPlanes(c.width, c.height, selected, source, c.dest, selected);
                    EXPECT_TRUE(CanvasBytes(*canvas) == expected)
                        << c.what << (forceRgb ? ", RGB" : ", planar") << (selected ? ", selected" : "")
                        << (contiguous ? ", contiguous" : ", strided");
                }
            }
        }
    }
    // Removes the registration made at the start of the test.
    UnregisterWindowCanvas(kWindow);
}

// The display pass with the row conversion of each dispatch level, into cells of the live grid's real
// canvas (the video area of a 1920 x 1200 main window, 1,686 pixels wide: a cell's rows start anywhere
// against the cache lines), gives the multi-pass drawing's bytes.
TEST(DisplayPass, EveryDispatchLevelDrawsTheRealCanvasCells) {
    ImgInitDispatch();
    // Feature masks per dispatch level, each including the lower levels' bits. A level is skipped
    // when the CPU lacks any of its bits.
    const struct {
        const char* name;
        unsigned features;
    } levels[] = {{"portable", 0},
                  {"sse2", IMG_CPU_SSE2},
                  {"avx2", IMG_CPU_SSE2 | IMG_CPU_AVX2},
                  {"avx512", IMG_CPU_SSE2 | IMG_CPU_AVX2 | IMG_CPU_AVX512}};
    // Cells of a 1686 x 1082 canvas, including the bottom-right one and one ending a pixel short
    // of the width. Lefts such as 210, 421 and 843 make rows start at varied byte offsets: 421 * 4
    // = 1684.
    const VideoRect cells[] = {{0, 0, 210, 135},     {210, 135, 421, 270},    {421, 270, 632, 406},
                               {632, 406, 843, 541}, {1475, 946, 1686, 1082}, {843, 1, 1685, 541}};
    VideoCanvas canvas;
    canvas.Resize(1686, 1082);
    const unsigned cpu = ImgCpuFeatures();
    unsigned seed = 40;
    for (const auto& level : levels) {
        if ((level.features & cpu) != level.features)
            continue;
        // Builds the pass on exactly this level's row converter, so each level is compared against
        // the same reference.
        DisplayPass pass(ImgRowsToBgrx32For(level.features));
        for (const VideoRect& cell : cells) {
            for (bool wholeGreen : {false, true}) {
                StridedPicture picture(352, 288, ++seed, wholeGreen);
                FillCanvas(canvas);
                // The reference is drawn in planar mode with the unselected white border, matching
                // the border given to Draw below.
                DrawMultiPass(canvas, picture.Source(), 352, 288, cell, true, 0);
                std::vector<uint8_t> expected = CanvasBytes(canvas);
                FillCanvas(canvas);
                uint8_t rgb[3] = {0xFF, 0xFF, 0xFF}, yuv[3];
                ImgRgb24ToYuv444(yuv, rgb, 1, 1, 0);
                // The same white twice: in YUV for planar bordering, and as B, G, R and a zero
                // fourth byte.
                PictureBorder border{true, {yuv[0], yuv[1], yuv[2]}, {0xFF, 0xFF, 0xFF, 0}};
                // Draw is expected to return 0 for every cell at every level.
                EXPECT_EQ(pass.Draw(canvas, picture.Source(), 352, 288, cell, border), 0);
                EXPECT_TRUE(CanvasBytes(canvas) == expected)
                    << level.name << " cell " << cell.left << "," << cell.top
                    << (wholeGreen ? ", whole green" : "");
            }
        }
    }
}

}  // namespace
