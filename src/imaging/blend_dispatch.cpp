// Picks the blend kernels the blits use, fixed at build time.
#include "imaging/blend_kernels.h"

namespace kal {

#if defined(KAL_IMAGING_SSE2) && defined(KAL_HAVE_SSE2_KERNELS)
// Compiled in when the build sets KAL_IMAGING_SSE2 and the header declares the SSE2 kernels; the
// preprocessor settles the choice, so a blit makes no test at run time.
void AlphaBlendRow(const uint32_t* s, uint32_t* d, const uint8_t* a, int32_t n) {
    AlphaBlendRowSse2(s, d, a, n);
}
void LevelBlendRow(const uint32_t* s, uint32_t* d, int32_t k, int32_t n) {
    LevelBlendRowSse2(s, d, k, n);
}
bool BlendKernelsUseSse2() { return true; }
#else
// If either macro is undefined these forwarders take over.
void AlphaBlendRow(const uint32_t* s, uint32_t* d, const uint8_t* a, int32_t n) {
    AlphaBlendRowPortable(s, d, a, n);
}
void LevelBlendRow(const uint32_t* s, uint32_t* d, int32_t k, int32_t n) {
    LevelBlendRowPortable(s, d, k, n);
}
bool BlendKernelsUseSse2() { return false; }
#endif

}  // namespace kal
