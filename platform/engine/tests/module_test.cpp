#include "engine_fixture.h"
#include "ts_engine.h"

#include <cstring>

namespace {

class EngineModule : public EngineRoot {
  protected:
    static std::u16string W(const char* s) { return tsroot::Widen(s); }
    // The widened string is a temporary that lives until the call ends, which is long enough
    // because the pointer is used only during the load.
    static HANDLE Load(const char* path) { return EngLoadModule(W(path).data()); }
    static HANDLE LoadForWrite(const char* path, ULONG size) {
        return EngLoadModuleForWrite(W(path).data(), size);
    }
};

TEST_F(EngineModule, ReadMapsExistingFileWithItsSize) {
    WriteFile("C/WINNT/system32/Data.Bin", "hello");
    HANDLE h = Load("c:\\winnt\\SYSTEM32\\data.bin"); // components match without case
    ASSERT_NE(h, nullptr);
    ULONG size = 0;
    auto* view = static_cast<const char*>(EngMapModule(h, &size));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(view, size), "hello");
    EngFreeModule(h);
    // The size still holds 5 from the first call, so the 0 checked next shows that a failed map
    // resets it.
    EXPECT_EQ(EngMapModule(h, &size), nullptr); // a freed handle is dead
    EXPECT_EQ(size, 0u);
}

TEST_F(EngineModule, BareNameIsFoundInTheSystemDirectory) {
    WriteFile("C/WINNT/system32/NQGDI.INI", "[Printer]\r\n");
    // The name has no directory and its case differs from the file's; both must be resolved for
    // the load to succeed.
    HANDLE h = Load("nqgdi.ini");
    ASSERT_NE(h, nullptr);
    EngFreeModule(h);
    EXPECT_EQ(Load("missing.ini"), nullptr);
}

TEST_F(EngineModule, RefusedAndMissingPathsGiveNoModule) {
    // Lies directly in the root, beside the C directory. The file exists, so the null for the
    // climbing path means the path was refused and not that nothing was there.
    WriteFile("outside.bin", "x");
    EXPECT_EQ(Load("C:\\WINNT\\nothing.bin"), nullptr);
    EXPECT_EQ(Load("C:\\..\\..\\outside.bin"), nullptr);
    EXPECT_EQ(Load("C:\\WINNT"), nullptr); // a directory is no module
    EXPECT_EQ(EngLoadModule(nullptr), nullptr);
}

// The write contract: with a size the file is created or grown to it, with
// size 0 it must exist and is taken as it stands.
struct WriteCase {
    const char* name;
    const char* existing; // nullptr: no file
    ULONG size;
    bool opens;
    size_t mappedSize;
};

// Runs the one test body below for each row of the contract table.
class EngineModuleWrite : public EngineModule, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(EngineModuleWrite, CreatesGrowsOrKeeps) {
    const WriteCase& c = GetParam();
    if (c.existing != nullptr) {
        WriteFile("C/WINNT/system32/w.dat", c.existing);
    }
    HANDLE h = LoadForWrite("C:\\WINNT\\system32\\w.dat", c.size);
    // Stops here on a mismatch in either direction, so the rest may rely on the handle being as
    // the case says.
    ASSERT_EQ(h != nullptr, c.opens);
    if (!c.opens) {
        // A refused open must not leave an empty file behind.
        EXPECT_FALSE(std::filesystem::exists(Host("C/WINNT/system32/w.dat")));
        return;
    }
    ULONG size = 0;
    auto* view = static_cast<char*>(EngMapModule(h, &size));
    ASSERT_EQ(size, c.mappedSize);
    ASSERT_NE(view, nullptr);
    // The mapping is expected to hold the old bytes first. For "abc" grown to 8, bytes 0 to 2 are
    // kept and 3 to 7 must be zero.
    size_t kept = c.existing ? std::strlen(c.existing) : 0;
    EXPECT_EQ(std::string(view, std::min<size_t>(kept, size)),
              std::string(c.existing ? c.existing : "").substr(0, size));
    for (size_t i = kept; i < size; ++i) {
        EXPECT_EQ(view[i], 0) << i;
    }
    view[0] = 'W';
    EngFreeModule(h);
    // Read from the host only after the module is freed, when the view's changes have to be in the
    // file.
    std::string after = ReadFile("C/WINNT/system32/w.dat");
    EXPECT_EQ(after.size(), c.mappedSize);
    EXPECT_EQ(after[0], 'W'); // written through the view, kept after the unmap
}

// The size asked for is a minimum: 4 on a file of 10 bytes still maps all 10. The names become
// part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Contract, EngineModuleWrite,
                         ::testing::Values(WriteCase{"CreatesMissingFile", nullptr, 16, true, 16},
                                           WriteCase{"GrowsShorterFile", "abc", 8, true, 8},
                                           WriteCase{"KeepsLongerFile", "abcdefghij", 4, true, 10},
                                           WriteCase{"SizeZeroOpensAsItStands", "abcdef", 0, true,
                                                     6},
                                           WriteCase{"SizeZeroNeverCreates", nullptr, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineModule, SizeZeroLeavesNoFileBehind) {
    EXPECT_EQ(LoadForWrite("C:\\WINNT\\system32\\NQTSGDI.DAT", 0), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Host("C/WINNT/system32/NQTSGDI.DAT")));
}

TEST_F(EngineModule, DeleteFileRemovesOnlyFilesOfTheRoot) {
    WriteFile("C/WINNT/system32/TS123.SPL", "x");
    WriteFile("outside.bin", "x");
    // The lower-case path must find the upper-case file, as it does for loading.
    EXPECT_TRUE(EngDeleteFile(W("c:\\winnt\\system32\\ts123.spl").data()));
    EXPECT_FALSE(std::filesystem::exists(Host("C/WINNT/system32/TS123.SPL")));
    EXPECT_FALSE(EngDeleteFile(W("C:\\WINNT\\system32\\TS123.SPL").data())); // gone already
    EXPECT_FALSE(EngDeleteFile(W("C:\\..\\..\\outside.bin").data()));
    // Shows that the refused delete had no effect, beyond its return value.
    EXPECT_TRUE(std::filesystem::exists(Host("outside.bin")));
    EXPECT_FALSE(EngDeleteFile(W("C:\\WINNT").data())); // a directory stays
    EXPECT_FALSE(EngDeleteFile(nullptr));
}

TEST_F(EngineModule, EmptyFileLoadsWithoutView) {
    WriteFile("C/WINNT/system32/empty.ini", "");
    HANDLE h = Load("C:\\WINNT\\system32\\empty.ini");
    ASSERT_NE(h, nullptr);
    // Preset to 7 so that the 0 below must have been written by the call. Nothing can be mapped
    // from an empty file, yet its handle is valid.
    ULONG size = 7;
    EXPECT_EQ(EngMapModule(h, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EngFreeModule(h);
}

// Runs the same lookups on a module that holds the resources itself and on an image that has them
// in a neighbouring file. The image's first bytes are split into two literals because E is a hex
// digit and would otherwise join the \x7f escape.
TEST_F(EngineModule, FindResourceInResourceModuleAndBesideAnImage) {
    std::string strings = StringBlock({"", "NQGDIRC.DLL"});
    std::string module = BuildResourceModule({{RT_STRING, 51, strings}, {RT_RCDATA, 7, "rc"}});
    WriteFile("C/WINNT/system32/NQGDIRC.DLL", module);
    // A code image finds its resources in the .RES module of the same name.
    WriteFile("C/drv/TSGDI.DLL", std::string("\x7f"
                                             "ELF",
                                             4) +
                                     std::string(60, '\0'));
    // Written in lower case, so the neighbour too must be found without regard to case.
    WriteFile("C/drv/tsgdi.res", module);

    for (const char* path : {"C:\\WINNT\\system32\\NQGDIRC.DLL", "C:\\drv\\TSGDI.DLL"}) {
        SCOPED_TRACE(path);
        HANDLE h = Load(path);
        ASSERT_NE(h, nullptr);
        ULONG size = 0;
        auto* block = static_cast<const char*>(EngFindResource(h, 51, RT_STRING, &size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(block, size), strings);
        // The size is the entry's exact data length, 2, without the padding between entries.
        EXPECT_NE(EngFindResource(h, 7, RT_RCDATA, &size), nullptr);
        EXPECT_EQ(size, 2u);
        // The type exists but the name 52 does not: both have to match.
        EXPECT_EQ(EngFindResource(h, 52, RT_STRING, &size), nullptr);
        EXPECT_EQ(size, 0u);
        EngFreeModule(h);
    }
}

TEST_F(EngineModule, DamagedResourceModuleFindsNothing) {
    std::string module = BuildResourceModule({{RT_STRING, 51, StringBlock({"x"})}});
    // The 34-byte block starts at 32, so the whole file has 66 bytes. After the cut 56 remain,
    // while the header and the entry still claim 66.
    module.resize(module.size() - 10); // cut into the data
    WriteFile("C/WINNT/system32/CUT.DLL", module);
    HANDLE h = Load("C:\\WINNT\\system32\\CUT.DLL");
    // The load itself succeeds; the damage shows only when a resource is looked for.
    ASSERT_NE(h, nullptr);
    ULONG size = 1;
    EXPECT_EQ(EngFindResource(h, 51, RT_STRING, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EngFreeModule(h);
    // Repeated on the freed handle, which must give null as well.
    EXPECT_EQ(EngFindResource(h, 51, RT_STRING, &size), nullptr);
}

} // namespace
