// The routine table, the processor's features and the named entry points.

#include "media/pixel_portable.h"
#include "media/pixel_routines.h"
#include "media/pixel_vector.h"

namespace pixel {
namespace {
// Must be constexpr so it can constant-initialise g_pixelRoutines. The {} leaves every slot it
// does not assign null. ImgFillRoutines starts from this table too, so a feature set of 0 gives
// exactly these entries.
constexpr PixelRoutines PortableRoutines() {
    PixelRoutines table{};
    table.ImgZeroMem = ZeroMemPortable;
    table.ImgFillMem = FillMemPortable;
    table.ImgCopyMem = CopyMemPortable;
    table.ImgDrawZonesI420 = DrawZonesI420;
    table.ImgDrawGridI420 = DrawGridI420;
    table.ImgCopyStridedI420 = CopyStridedI420;
    table.ImgPlanesToYuy2 = PlanesToYuy2Portable;
    table.ImgI420ToYuy2 = I420ToYuy2;
    table.ImgRgb24ToYuv444 = Rgb24ToYuv444;
    table.ImgBgr24ToI420 = Bgr24ToI420;
    table.ImgI420ToBgr24 = I420ToBgr24Portable;
    table.ImgI420ToBgrx32 = I420ToBgrx32Portable;
    return table;
}
}  // namespace

// Portable routines from the start (constant-initialised), so nothing ever calls through a null entry,
// not even before ImgInitDispatch.
constinit PixelRoutines g_pixelRoutines = PortableRoutines();

using RowsToBgrxFn = void (*)(uint8_t* const out[2], const uint8_t* const ys[2], const uint8_t* u,
                              const uint8_t* v, int width, int rows);
// Starts at the portable routine for the same reason as the table: it is callable before
// ImgInitDispatch.
constinit RowsToBgrxFn g_rowsToBgrx = I420RowsToBgrx32Portable;
}  // namespace pixel

using pixel::g_pixelRoutines;

// Returns 0 when built for other processors, which leaves only the portable routines. The AVX-512
// bit is set only when all four extensions are reported.
unsigned ImgCpuFeatures() {
    unsigned features = 0;
#if defined(__x86_64__) || defined(__i386__)
    // Loads the processor data that the __builtin_cpu_supports checks below read.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("mmx"))
        features |= IMG_CPU_MMX;
    if (__builtin_cpu_supports("sse"))
        features |= IMG_CPU_SSE;
    if (__builtin_cpu_supports("sse2"))
        features |= IMG_CPU_SSE2;
    if (__builtin_cpu_supports("sse3"))
        features |= IMG_CPU_SSE3;
    if (__builtin_cpu_supports("sse4.1"))
        features |= IMG_CPU_SSE41;
    if (__builtin_cpu_supports("avx2"))
        features |= IMG_CPU_AVX2;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"))
        features |= IMG_CPU_AVX512;
#endif
    return features;
}

// The table is reset to the portable entries first, so nothing from an earlier fill survives. AVX2
// takes precedence over SSE2 through the else-if. The AVX-512 conversions are used only inside the
// AVX2 branch: SSE2 with AVX-512 but no AVX2 gets the SSE2 set.
void ImgFillRoutines(PixelRoutines* table, unsigned features) {
    *table = pixel::PortableRoutines();
#if defined(__x86_64__) || defined(__i386__)
    if (features & IMG_CPU_AVX2) {
        table->ImgZeroMem = pixel::ZeroMemAvx2;
        table->ImgFillMem = pixel::FillMemAvx2;
        table->ImgCopyMem = pixel::CopyMemAvx2;
        table->ImgPlanesToYuy2 = pixel::PlanesToYuy2Avx2;
        table->ImgI420ToBgr24 = pixel::I420ToBgr24Avx2;
        table->ImgI420ToBgrx32 = pixel::I420ToBgrx32Avx2;
        // Only an AVX2 version of this conversion exists, so on SSE2-only processors it stays
        // portable.
        table->ImgBgr24ToI420 = pixel::Bgr24ToI420Avx2;
        if (features & IMG_CPU_AVX512) {
            table->ImgI420ToBgr24 = pixel::I420ToBgr24Avx512;
            table->ImgI420ToBgrx32 = pixel::I420ToBgrx32Avx512;
        }
    } else if (features & IMG_CPU_SSE2) {
        table->ImgZeroMem = pixel::ZeroMemSse2;
        table->ImgFillMem = pixel::FillMemSse2;
        table->ImgCopyMem = pixel::CopyMemSse2;
        table->ImgPlanesToYuy2 = pixel::PlanesToYuy2Sse2;
        table->ImgI420ToBgr24 = pixel::I420ToBgr24Sse2;
        table->ImgI420ToBgrx32 = pixel::I420ToBgrx32Sse2;
    }
#endif
}

// Uses the same precedence as the table (AVX-512 only together with AVX2), so the row routine and
// ImgI420ToBgrx32 run at the same vector level.
ImgRowsToBgrx32Fn ImgRowsToBgrx32For(unsigned features) {
#if defined(__x86_64__) || defined(__i386__)
    if ((features & IMG_CPU_AVX2) && (features & IMG_CPU_AVX512))
        return pixel::I420RowsToBgrx32Avx512;
    if (features & IMG_CPU_AVX2)
        return pixel::I420RowsToBgrx32Avx2;
    if (features & IMG_CPU_SSE2)
        return pixel::I420RowsToBgrx32Sse2;
#endif
    (void)features;
    return pixel::I420RowsToBgrx32Portable;
}

// Reads the features once and applies them to both the table and the row routine. It always
// returns 0.
int ImgInitDispatch() {
    unsigned features = ImgCpuFeatures();
    ImgFillRoutines(&g_pixelRoutines, features);
    pixel::g_rowsToBgrx = ImgRowsToBgrx32For(features);
    return 0;
}

// Nothing is released: the table keeps its entries, and the entry points still work after this
// call.
void ImgShutdown() {}

// Each entry point calls whichever version the last fill put in the table, or the portable one
// before any fill.
void ImgZeroMem(void* buffer, uint32_t count) {
    g_pixelRoutines.ImgZeroMem(buffer, count);
}
void ImgFillMem(void* buffer, int value, uint32_t count) {
    g_pixelRoutines.ImgFillMem(buffer, value, count);
}
void ImgCopyMem(void* destination, const void* source, uint32_t count) {
    g_pixelRoutines.ImgCopyMem(destination, source, count);
}
void ImgCopyStridedI420(uint8_t* destination, const uint8_t* y, int yStride, const uint8_t* u, int uStride,
                        const uint8_t* v, int vStride, int width, int height) {
    g_pixelRoutines.ImgCopyStridedI420(destination, y, yStride, u, uStride, v, vStride, width, height);
}
void ImgDrawGridI420(uint8_t* frame, int width, int height) {
    g_pixelRoutines.ImgDrawGridI420(frame, width, height);
}
void ImgDrawZonesI420(uint8_t* frame, int width, int height, const uint8_t* mask) {
    g_pixelRoutines.ImgDrawZonesI420(frame, width, height, mask);
}
void ImgI420ToYuy2(uint8_t* destination, const uint8_t* source, int width, int height) {
    g_pixelRoutines.ImgI420ToYuy2(destination, source, width, height);
}
void ImgRgb24ToYuv444(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    g_pixelRoutines.ImgRgb24ToYuv444(destination, source, width, height, flip);
}
void ImgBgr24ToI420(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    g_pixelRoutines.ImgBgr24ToI420(destination, source, width, height, flip);
}
void ImgI420ToBgr24(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    g_pixelRoutines.ImgI420ToBgr24(destination, source, width, height, flip);
}
void ImgI420ToBgrx32(uint8_t* destination, const uint8_t* source, int width, int height, int flip) {
    g_pixelRoutines.ImgI420ToBgrx32(destination, source, width, height, flip);
}
void ImgI420RowsToBgrx32(uint8_t* const out[2], const uint8_t* const ys[2], const uint8_t* u,
                         const uint8_t* v, int width, int rows) {
    // This call goes through its own pointer, not the table, and ImgInitDispatch sets it.
    pixel::g_rowsToBgrx(out, ys, u, v, width, rows);
}
