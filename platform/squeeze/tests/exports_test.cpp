#include "nqsquz.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

namespace {

// The shared object the installer lays down as NQSQUZ.DLL exports the seven
// entry points by name, and they work through it.
TEST(SqueezeImage, ExportsTheEntryPointsByName) {
    void* image = dlopen(NQSQUZ_IMAGE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(image, nullptr) << dlerror();
    for (const char* name : {"M9_Compress", "M9_Decompress", "DLL32_FastSquz", "InitDeLzw",
                             "InitDeMode9", "GetOneLineMode9", "GetOneScanLine"}) {
        EXPECT_NE(dlsym(image, name), nullptr) << name;
    }
    auto squz = reinterpret_cast<PFN_DLL32_FastSquz>(dlsym(image, "DLL32_FastSquz"));
    ASSERT_NE(squz, nullptr);
    const std::vector<uint8_t> abc = {'a', 'b', 'c'};
    std::vector<uint8_t> out(64);
    SquzContext ctx{3, SQUZ_MODE_LZRW, 0, 64};
    EXPECT_EQ(squz(abc.data(), out.data(), &ctx, 0), 3u);
    EXPECT_EQ(ctx.cjCompressOut, 18u);
    dlclose(image);
}

} // namespace
