/*
 * Exercises file mappings and their views, over real files and without a file. Each test goes
 * through the same chain: a file handle (or INVALID_HANDLE_VALUE) gives a mapping, the mapping
 * gives views, and writes are observed through another view or through ReadFile. Refused requests
 * are checked along the chain, mostly with their error codes.
 */
#include <cstring>
#include <string>

#include "temp_root.h"

namespace {

using MappingTest = TempRoot;

// Both share flags are needed because the first test holds two writable handles to one file at
// once.
HANDLE OpenRw(const char* path, DWORD disposition) {
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, disposition, 0, nullptr);
}

TEST_F(MappingTest, TwoMappingsOfOneFileShareTheBytes) {
    HANDLE f1 = OpenRw("C:\\WINNT\\system32\\MapFile.tmp", OPEN_ALWAYS);
    HANDLE f2 = OpenRw("C:\\WINNT\\SYSTEM32\\mapfile.TMP", OPEN_ALWAYS);
    ASSERT_NE(f1, INVALID_HANDLE_VALUE);
    ASSERT_NE(f2, INVALID_HANDLE_VALUE);
    // OPEN_ALWAYS succeeds on an existing file but sets this code, which shows that the second
    // spelling of the path reached the file created by the first. No other kernel call may come
    // between the open and this check.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    // A size larger than the file grows it (zero-filled).
    HANDLE m1 = CreateFileMappingA(f1, nullptr, PAGE_READWRITE, 0, 17292, nullptr);
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(GetFileSize(f1, nullptr), 17292u);
    HANDLE m2 = CreateFileMappingW(f2, nullptr, PAGE_READWRITE, 0, 17292, nullptr);
    ASSERT_NE(m2, nullptr);

    // A length of 0 maps from the offset to the end of the mapping, so v1 and v2 cover the same
    // 17292 bytes, one by default and one by an explicit size.
    auto* v1 = static_cast<char*>(MapViewOfFile(m1, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* v2 = static_cast<char*>(MapViewOfFile(m2, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 17292));
    ASSERT_NE(v1, nullptr);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2[100], 0);
    std::memcpy(v1 + 17000, "TSNT", 4);
    EXPECT_EQ(std::string(v2 + 17000, 4), "TSNT");
    v2[0] = 'Q';
    EXPECT_EQ(v1[0], 'Q');
    EXPECT_TRUE(FlushViewOfFile(v1 + 17000, 4));

    // What the views hold is what the file holds.
    char buf[4];
    DWORD n = 0;
    // The file pointer is moved to the offset written through v1, so the four bytes read must be
    // the ones stored in memory.
    SetFilePointer(f1, 17000, nullptr, FILE_BEGIN);
    ASSERT_TRUE(ReadFile(f1, buf, 4, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "TSNT");

    // Each view is released once by its address; a repeated unmap finds no view there and fails.
    EXPECT_TRUE(UnmapViewOfFile(v1));
    EXPECT_FALSE(UnmapViewOfFile(v1));
    EXPECT_TRUE(UnmapViewOfFile(v2));
    // With the views gone, the mappings are closed before the files they were made from, and the
    // file is deleted only when no handle to it is left.
    for (HANDLE h : {m1, m2, f1, f2}) {
        EXPECT_TRUE(CloseHandle(h));
    }
    EXPECT_TRUE(DeleteFileA("C:\\WINNT\\system32\\MapFile.tmp"));
}

TEST_F(MappingTest, RefusedRequests) {
    Write("TEMP/small.bin", std::string(100, 'x'));
    HANDLE ro = CreateFileA("C:\\TEMP\\small.bin", GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(ro, INVALID_HANDLE_VALUE);
    // Size 0 takes the size of the file. The second case asks for 200 bytes of a 100-byte file,
    // which would need growth that a read-only mapping can't give.
    const struct {
        const char* what;
        DWORD protect;
        DWORD size;
        DWORD error;
    } cases[] = {
        {"writable mapping of a read-only handle", PAGE_READWRITE, 0, ERROR_ACCESS_DENIED},
        {"growing through a read-only mapping", PAGE_READONLY, 200, ERROR_ACCESS_DENIED},
        {"unknown protection", 0x40, 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CreateFileMappingA(ro, nullptr, c.protect, 0, c.size, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The refused requests must not have changed the file's length.
    EXPECT_EQ(GetFileSize(ro, nullptr), 100u);

    HANDLE m = CreateFileMappingA(ro, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The offset of a view must be a multiple of the 65536-byte allocation granularity, so 100 is
    // refused for its alignment.
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 100, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
    EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 101), nullptr) << "beyond the mapping";
    auto* view = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[99], 'x');
    UnmapViewOfFile(view);
    CloseHandle(m);
    CloseHandle(ro);

    Write("TEMP/empty.bin", "");
    HANDLE e = OpenRw("C:\\TEMP\\empty.bin", OPEN_EXISTING);
    // With size 0 the mapping would take the file's length, which is also 0, and an empty mapping
    // is refused.
    EXPECT_EQ(CreateFileMappingA(e, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    CloseHandle(e);
    EXPECT_EQ(MapViewOfFile(reinterpret_cast<HANDLE>(uintptr_t{0x4444}), FILE_MAP_READ, 0, 0, 0),
              nullptr);
}

TEST_F(MappingTest, AnonymousAndOffsetViews) {
    // INVALID_HANDLE_VALUE asks for memory with no file behind it. Three units of 65536 bytes
    // leave room for a view at an aligned offset other than 0.
    HANDLE m =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3 * 65536, nullptr);
    ASSERT_NE(m, nullptr);
    auto* whole = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* second = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 65536, 65536));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(second, nullptr);
    // The second view starts at byte 65536 of the mapping, so its index 1 is index 65537 of the
    // whole view.
    second[1] = 'z';
    EXPECT_EQ(whole[65537], 'z');
    UnmapViewOfFile(second);
    UnmapViewOfFile(whole);
    CloseHandle(m);
    // Without a file there is no length to fall back on, so size 0 fails here.
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr),
              nullptr);
}

} // namespace
