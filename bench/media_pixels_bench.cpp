// Each colour conversion of the pixel routines (as dispatched on this processor) against libyuv's
// conversion between the same layouts, on CIF and D1 pictures. The cold variants rotate over pictures
// (and outputs) that together are larger than the last-level cache, so each conversion reads its source
// from memory as a decoder's new picture is.

#include <libyuv.h>
#include <libyuv/cpu_id.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench/ratio_reporter.h"
#include "media/display_pass.h"
#include "media/pixel_routines.h"
#include "platform/video/video_canvas.h"
#include "ui/screen_grid.h"

namespace {

struct Picture {
    int width;
    int height;
    std::vector<uint8_t> i420;
    std::vector<uint8_t> bgr24;
    std::vector<uint8_t> out;
    // Random bytes; a grey picture (a monochrome camera's) has every chroma sample at 128.
    Picture(int w, int h, bool grey = false)
        : width(w), height(h), i420(I420Size(w, h)), bgr24(size_t(w) * h * 3), out(size_t(w) * h * 4) {
        std::mt19937 rng(7);
        for (auto& b : i420)
            b = static_cast<uint8_t>(rng());
        for (auto& b : bgr24)
            b = static_cast<uint8_t>(rng());
        if (grey)
            std::fill(i420.begin() + w * h, i420.end(), uint8_t{128});
    }
    const uint8_t* Y() const { return i420.data(); }
    const uint8_t* U() const { return i420.data() + width * height; }
    const uint8_t* V() const { return i420.data() + width * height * 5 / 4; }
};

Picture& Cif() {
    static Picture p(352, 288);
    return p;
}
Picture& D1() {
    static Picture p(704, 576);
    return p;
}
Picture& GreyCif() {
    static Picture p(352, 288, true);
    return p;
}

template <typename Fn>
void Run(benchmark::State& state, Picture& p, Fn fn) {
    for (auto _ : state) {
        fn(p);
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetItemsProcessed(state.iterations() * p.width * p.height);
}

void Register(const char* name, Picture& (*picture)(), void (*ours)(Picture&), void (*reference)(Picture&)) {
    benchmark::RegisterBenchmark((std::string(name) + "/ours").c_str(),
                                 [=](benchmark::State& s) { Run(s, picture(), ours); });
    benchmark::RegisterBenchmark((std::string(name) + "/reference").c_str(),
                                 [=](benchmark::State& s) { Run(s, picture(), reference); });
}

void OursBgrx(Picture& p) {
    ImgI420ToBgrx32(p.out.data(), p.i420.data(), p.width, p.height, 0);
}
void YuvBgrx(Picture& p) {
    libyuv::I420ToARGB(p.Y(), p.width, p.U(), p.width / 2, p.V(), p.width / 2, p.out.data(), p.width * 4,
                       p.width, p.height);
}
void OursBgr(Picture& p) {
    ImgI420ToBgr24(p.out.data(), p.i420.data(), p.width, p.height, 0);
}
void YuvBgr(Picture& p) {
    libyuv::I420ToRGB24(p.Y(), p.width, p.U(), p.width / 2, p.V(), p.width / 2, p.out.data(), p.width * 3,
                        p.width, p.height);
}
void OursYuy2(Picture& p) {
    ImgI420ToYuy2(p.out.data(), p.i420.data(), p.width, p.height);
}
void YuvYuy2(Picture& p) {
    libyuv::I420ToYUY2(p.Y(), p.width, p.U(), p.width / 2, p.V(), p.width / 2, p.out.data(), p.width * 2,
                       p.width, p.height);
}
void OursToI420(Picture& p) {
    ImgBgr24ToI420(p.out.data(), p.bgr24.data(), p.width, p.height, 0);
}
void YuvToI420(Picture& p) {
    uint8_t* y = p.out.data();
    uint8_t* u = y + p.width * p.height;
    uint8_t* v = u + p.width * p.height / 4;
    libyuv::RGB24ToI420(p.bgr24.data(), p.width * 3, y, p.width, u, p.width / 2, v, p.width / 2, p.width,
                        p.height);
}

// Enough pictures of one size to fill twice the last-level cache (at least 64 MB).
struct ColdPictures {
    std::vector<std::unique_ptr<Picture>> pictures;
    size_t next = 0;
    ColdPictures(int w, int h) {
        // Some virtual machines report a last-level cache of hundreds of megabytes: at most 256 MB.
        long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
        size_t want =
            std::clamp<size_t>(cache > 0 ? 2 * static_cast<size_t>(cache) : 0, 64u << 20, 256u << 20);
        size_t each = I420Size(w, h) + static_cast<size_t>(w) * h * 4;
        for (size_t total = 0; total < want; total += each)
            pictures.push_back(std::make_unique<Picture>(w, h));
    }
    Picture& Next() {
        Picture& p = *pictures[next];
        next = (next + 1) % pictures.size();
        return p;
    }
};

template <typename Fn>
void RunCold(benchmark::State& state, ColdPictures& cold, Fn fn) {
    for (auto _ : state) {
        Picture& p = cold.Next();
        fn(p);
        benchmark::DoNotOptimize(p.out.data());
    }
    state.SetItemsProcessed(state.iterations() * cold.pictures[0]->width * cold.pictures[0]->height);
}

void RegisterCold(const char* name, int w, int h, void (*ours)(Picture&), void (*reference)(Picture&)) {
    auto cold = std::make_shared<ColdPictures>(w, h);
    benchmark::RegisterBenchmark((std::string(name) + "/ours").c_str(),
                                 [=](benchmark::State& s) { RunCold(s, *cold, ours); });
    benchmark::RegisterBenchmark((std::string(name) + "/reference").c_str(),
                                 [=](benchmark::State& s) { RunCold(s, *cold, reference); });
}

// The live grid's display step: a decoded CIF picture reduced, bordered, converted and written into one
// cell of a 64-cell canvas (the cells taken in turn, as the decode threads draw them), against libyuv
// reducing into a cell-sized picture and converting that into the canvas (no border).
constexpr int kGridColumns = 8;
constexpr int kCanvasWidth = 1920, kCanvasHeight = 1152;

struct GridCanvas {
    VideoCanvas canvas;
    int cell = 0;
    GridCanvas() { canvas.Resize(kCanvasWidth, kCanvasHeight); }
    VideoRect NextCell() {
        int w = kCanvasWidth / kGridColumns, h = kCanvasHeight / kGridColumns;
        int c = cell;
        cell = (cell + 1) % (kGridColumns * kGridColumns);
        return VideoRect{c % kGridColumns * w, c / kGridColumns * h, (c % kGridColumns + 1) * w,
                         (c / kGridColumns + 1) * h};
    }
};

// The reference's drawing of a cell: libyuv reduces the picture into a picture of the cell's size (even
// sizes) and converts that into the canvas, holding the cell.
void ReferenceCell(const Picture& p, VideoCanvas& canvas, const VideoRect& dest,
                   std::vector<uint8_t>* reduced) {
    int w = (dest.right - dest.left) & ~1, h = (dest.bottom - dest.top) & ~1;
    reduced->resize(I420Size(w, h));
    uint8_t* y = reduced->data();
    uint8_t* u = y + w * h;
    uint8_t* v = u + w * h / 4;
    libyuv::I420Scale(p.Y(), p.width, p.U(), p.width / 2, p.V(), p.width / 2, p.width, p.height, y, w, u,
                      w / 2, v, w / 2, w, h, libyuv::kFilterNone);
    VideoCanvas::RectLock held(canvas, dest.left, dest.top, dest.right, dest.bottom);
    libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, canvas.Pixels() + dest.top * canvas.Stride() + dest.left * 4,
                       static_cast<int>(canvas.Stride()), w, h);
}

void GridCell(benchmark::State& state, bool ours) {
    Picture& p = Cif();
    GridCanvas grid;
    DisplayPass pass;
    PictureBorder border{true, {41, 240, 110}, {0, 0, 255, 0}};
    std::vector<uint8_t> reduced;
    I420Source source{{p.Y(), p.U(), p.V()}, {p.width, p.width / 2, p.width / 2}};
    for (auto _ : state) {
        VideoRect dest = grid.NextCell();
        if (ours) {
            benchmark::DoNotOptimize(pass.Draw(grid.canvas, source, p.width, p.height, dest, border));
            continue;
        }
        ReferenceCell(p, grid.canvas, dest, &reduced);
    }
    state.SetItemsProcessed(state.iterations() * (kCanvasWidth / kGridColumns) *
                            (kCanvasHeight / kGridColumns));
}

// The live grid's display step at the real canvas: the video area of a 1920 x 1200 main window (1,686
// pixels wide) cut into its 64 cells, a CIF picture drawn into each cell in turn, at every dispatch level
// of the row conversion against libyuv held to the same instruction sets (its C code for the portable
// level). Between two pictures of the same cell, every cell of several such canvases and as many source
// pictures are drawn: the cell's canvas rows and the picture are out of the caches, as in the client,
// where 64 decoders run between two pictures of a cell.
struct RealCanvases {
    static constexpr int kCanvases = 12;  // about 88 MB
    std::vector<std::unique_ptr<VideoCanvas>> canvases;
    std::vector<VideoRect> cells;
    ColdPictures pictures{352, 288};
    size_t next = 0;
    RealCanvases() {
        RECT window{0, 0, 1920, 1200};
        RECT area = GridVideoArea(window, false, window);
        RECT rects[GRID_SCREENS];
        int n = GridLayoutCells(64, area, rects);
        for (int i = 0; i < n; ++i)
            cells.push_back(VideoRect{rects[i].left - area.left, rects[i].top - area.top,
                                      rects[i].right - area.left, rects[i].bottom - area.top});
        for (int c = 0; c < kCanvases; ++c) {
            canvases.push_back(std::make_unique<VideoCanvas>());
            canvases.back()->Resize(area.right - area.left, area.bottom - area.top);
        }
    }
};

RealCanvases& Real() {
    static RealCanvases real;
    return real;
}

struct DispatchLevel {
    const char* name;
    unsigned features;
    int libyuvFlags;  // what libyuv may use at this level (1: its C code only)
};

void RealCanvasCells(benchmark::State& state, const DispatchLevel& level, bool ours) {
    RealCanvases& real = Real();
    // One pass per cell, as the renderer has one per screen: each keeps the sampling of its own sizes,
    // prepared by a first picture before the timing.
    static std::map<unsigned, std::vector<std::unique_ptr<DisplayPass>>> levelPasses;
    std::vector<std::unique_ptr<DisplayPass>>& passes = levelPasses[level.features];
    if (passes.empty()) {
        Picture& p = real.pictures.Next();
        I420Source source{{p.Y(), p.U(), p.V()}, {p.width, p.width / 2, p.width / 2}};
        PictureBorder border{true, {41, 240, 110}, {0, 0, 255, 0}};
        for (const VideoRect& cell : real.cells) {
            passes.push_back(std::make_unique<DisplayPass>(ImgRowsToBgrx32For(level.features)));
            (void)passes.back()->Draw(*real.canvases[0], source, p.width, p.height, cell, border);
        }
    }
    PictureBorder border{true, {41, 240, 110}, {0, 0, 255, 0}};
    std::vector<uint8_t> reduced;
    libyuv::MaskCpuFlags(level.libyuvFlags);
    size_t cellCount = real.cells.size();
    long pixels = 0;
    for (auto _ : state) {
        size_t i = real.next++;
        const VideoRect& dest = real.cells[i % cellCount];
        VideoCanvas& canvas = *real.canvases[i / cellCount % real.canvases.size()];
        Picture& p = real.pictures.Next();
        int w = dest.right - dest.left, h = dest.bottom - dest.top;
        pixels += static_cast<long>(w) * h;
        if (ours) {
            I420Source source{{p.Y(), p.U(), p.V()}, {p.width, p.width / 2, p.width / 2}};
            benchmark::DoNotOptimize(
                passes[i % cellCount]->Draw(canvas, source, p.width, p.height, dest, border));
            continue;
        }
        ReferenceCell(p, canvas, dest, &reduced);
    }
    libyuv::MaskCpuFlags(-1);
    state.SetItemsProcessed(pixels);
}

void RegisterRealCanvasCells() {
    using libyuv::kCpuHasAVX2;
    using libyuv::kCpuHasAVX512BW;
    using libyuv::kCpuHasAVX512VBMI;
    using libyuv::kCpuHasAVX512VL;
    using libyuv::kCpuHasSSE2;
    using libyuv::kCpuHasSSSE3;
    // libyuv's x86 paths below AVX-512, and all of them.
    const int belowAvx512 =
        ~(kCpuHasAVX512BW | kCpuHasAVX512VL | kCpuHasAVX512VBMI | libyuv::kCpuHasAVX512VNNI |
          libyuv::kCpuHasAVX512VBMI2 | libyuv::kCpuHasAVX512VBITALG | libyuv::kCpuHasAVX512VPOPCNTDQ);
    static const DispatchLevel levels[] = {
        {"portable", 0, 1},
        {"sse2", IMG_CPU_SSE2, 1 | libyuv::kCpuHasX86 | kCpuHasSSE2 | kCpuHasSSSE3},
        {"avx2", IMG_CPU_SSE2 | IMG_CPU_AVX2, belowAvx512},
        {"avx512", IMG_CPU_SSE2 | IMG_CPU_AVX2 | IMG_CPU_AVX512, -1},
    };
    unsigned cpu = ImgCpuFeatures();
    for (const DispatchLevel& level : levels) {
        if ((level.features & cpu) != level.features)
            continue;
        std::string name = std::string("RealCanvasCells_1686/") + level.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(),
                                     [&level](benchmark::State& s) { RealCanvasCells(s, level, true); });
        benchmark::RegisterBenchmark((name + "/reference").c_str(),
                                     [&level](benchmark::State& s) { RealCanvasCells(s, level, false); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    ImgInitDispatch();
    for (auto [size, picture] : {std::pair{"cif", &Cif}, std::pair{"d1", &D1}}) {
        std::string s = size;
        Register(("I420ToBgrx32_" + s).c_str(), picture, OursBgrx, YuvBgrx);
        Register(("I420ToBgr24_" + s).c_str(), picture, OursBgr, YuvBgr);
        Register(("I420ToYuy2_" + s).c_str(), picture, OursYuy2, YuvYuy2);
        Register(("Bgr24ToI420_" + s).c_str(), picture, OursToI420, YuvToI420);
    }
    Register("I420ToBgrx32_grey_cif", &GreyCif, OursBgrx, YuvBgrx);
    RegisterCold("I420ToBgrx32_cold_cif", 352, 288, OursBgrx, YuvBgrx);
    RegisterCold("I420ToBgrx32_cold_d1", 704, 576, OursBgrx, YuvBgrx);
    benchmark::RegisterBenchmark("GridCell_cif/ours", [](benchmark::State& s) { GridCell(s, true); });
    benchmark::RegisterBenchmark("GridCell_cif/reference", [](benchmark::State& s) { GridCell(s, false); });
    RegisterRealCanvasCells();
    // Nine interleaved repetitions of a tenth of a second each: about 25 s for the whole program.
    return RunWithRatios(argc, argv, 9, "0.1");
}
