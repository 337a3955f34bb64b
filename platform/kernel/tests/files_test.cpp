/*
 * Tests the file calls against a temporary host folder that stands in for drive C. Calls go in
 * with Windows paths, and the outcome is checked both through the API and directly on the host
 * with Host, Read and Write. The tests cover opening, seeking, sharing, path rules, copying and
 * moving, temporary names and the older _l calls. Many checks read the last error, which has to
 * happen before another API call can change it.
 */
#include <string>

#include "temp_root.h"

namespace {

using FilesTest = TempRoot;

// One row of the table: whether the file exists beforehand, whether the open succeeds, the last
// error expected right after it, and the content left behind. The content is compared only if a
// file should be there at the end.
struct CreateCase {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    std::string contentAfter;
};

TEST_F(FilesTest, CreateDispositions) {
    const CreateCase cases[] = {
        {CREATE_NEW, false, true, NO_ERROR, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "hello"},
        {CREATE_ALWAYS, false, true, NO_ERROR, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {OPEN_EXISTING, true, true, NO_ERROR, "hello"},
        {OPEN_ALWAYS, false, true, NO_ERROR, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "hello"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {TRUNCATE_EXISTING, true, true, NO_ERROR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "disposition " << c.disposition << " exists " << c.exists);
        // Each row starts without the file, so nothing carries over from the row before.
        std::filesystem::remove(Host("f.bin"));
        if (c.exists) {
            Write("f.bin", "hello");
        }
        HANDLE h = CreateFileA("C:\\f.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        // Checked for successful opens too: CREATE_ALWAYS and OPEN_ALWAYS report
        // ERROR_ALREADY_EXISTS along with a valid handle, and the other successes must leave
        // NO_ERROR.
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        // A file must be there if it existed before or the open created it; a refused open must
        // not create one.
        EXPECT_EQ(std::filesystem::exists(Host("f.bin")), c.exists || c.opens);
        if (c.exists || c.opens) {
            EXPECT_EQ(Read("f.bin"), c.contentAfter);
        }
    }
}

TEST_F(FilesTest, ReadWriteSeek) {
    HANDLE h = CreateFileA("C:\\TEMP\\rw.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "abcdef", 6, &n, nullptr));
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(GetFileSize(h, nullptr), 6u);

    char buf[16] = {};
    // Offset 2 of "abcdef" is "c", so three bytes give "cde" and leave the position at 5.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "cde");
    // One before the end of six bytes is 5, so the large read returns only "f" and stops at the
    // end.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 5u);
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "f");
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // end of file: success, nothing read
    EXPECT_EQ(n, 0u);

    // From position 6 this would lead to -4, which is refused.
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u)
        << "a failed seek keeps the position";

    EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
    // Cuts the file at the current position, which the seek has just set to 3.
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 3u);
    EXPECT_TRUE(FlushFileBuffers(h));

    FILETIME write{};
    SYSTEMTIME st{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &write));
    ASSERT_TRUE(FileTimeToSystemTime(&write, &st));
    // A loose bound that would catch a conversion counting from the wrong base year.
    EXPECT_GE(st.wYear, 2020);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Read("TEMP/rw.bin"), "abc");
}

TEST_F(FilesTest, AccessAndBadHandles) {
    Write("TEMP/ro.txt", "data");
    HANDLE ro = CreateFileA("C:\\TEMP\\ro.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(ro, INVALID_HANDLE_VALUE);
    // Starts at a value other than zero so that the failed write can be seen to reset the count.
    DWORD n = 99;
    EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseHandle(ro));

    char buf[4];
    // Covers a handle that was valid until just now, null, the invalid marker and a number that
    // was never handed out.
    for (HANDLE bad : {ro, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE,
                       reinterpret_cast<HANDLE>(uintptr_t{0x7777})}) {
        // Cleared so that the error left by the previous handle cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(ReadFile(bad, buf, sizeof buf, &n, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
    }
}

TEST_F(FilesTest, PathsStayInTheRootAndIgnoreCase) {
    // Climbing out, and a link that leads out, are refused.
    std::filesystem::create_symlink("/etc/hostname", Host("escape"));
    // Parent steps above the root, a link to a file outside it and a network share must all fail
    // with the same error.
    for (const char* path : {"C:\\..\\..\\etc\\hostname", "C:\\escape", "\\\\server\\share\\x"}) {
        SCOPED_TRACE(path);
        HANDLE h = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
    // A link that stays inside is followed.
    Write("Data/File.TXT", "inside");
    std::filesystem::create_symlink(Host("Data/File.TXT"), Host("link.txt"));
    HANDLE h = CreateFileA("c:\\LINK.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    // Existing names match without regard to case; a new file keeps the case it was given.
    h = CreateFileA("c:\\DATA\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // The folder is found although its case differs, while the new name must reach the host
    // exactly as written.
    h = CreateFileW(u"C:\\data\\NewOne.Txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(std::filesystem::exists(Host("Data/NewOne.Txt")));

    // CREATE_ALWAYS creates the file but not its missing folder.
    h = CreateFileA("C:\\nofolder\\x.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    h = CreateFileA("C:\\Data", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a folder is not a file";
}

TEST_F(FilesTest, DeleteWaitsForEveryHandleThatDidNotShareDelete) {
    Write("TEMP/busy.tmp", "x");
    // Sharing for read and write does not include delete, so this handle alone blocks the
    // deletion.
    HANDLE a = CreateFileA("C:\\TEMP\\busy.tmp", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileA("C:\\TEMP\\busy.tmp"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    // A view keeps the file in use after its file and mapping handles are closed.
    HANDLE m = CreateFileMappingA(a, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    ASSERT_NE(m, nullptr);
    void* view = MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    CloseHandle(m);
    CloseHandle(a);
    EXPECT_FALSE(DeleteFileA("C:\\TEMP\\busy.tmp"));
    // The view is the last thing holding the file, so the deletion that failed a moment ago now
    // succeeds.
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(DeleteFileA("C:\\TEMP\\busy.tmp"));
    EXPECT_FALSE(std::filesystem::exists(Host("TEMP/busy.tmp")));

    Write("TEMP/shared.tmp", "x");
    // This handle shares delete, so the file can be removed while it is still open.
    HANDLE s = CreateFileA("C:\\TEMP\\shared.tmp", GENERIC_READ, FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(s, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(DeleteFileA("C:\\TEMP\\shared.tmp"));
    CloseHandle(s);

    EXPECT_FALSE(DeleteFileA("C:\\TEMP\\shared.tmp"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing folder gives a different error from a missing file in an existing folder.
    EXPECT_FALSE(DeleteFileA("C:\\none\\x.tmp"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, CopyMoveAttributesAndFolders) {
    Write("a.txt", "alpha");
    Write("b.txt", "beta");
    // The last argument, when TRUE, forbids replacing an existing target, and the target must keep
    // its content.
    EXPECT_FALSE(CopyFileA("C:\\a.txt", "C:\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Read("b.txt"), "beta");
    EXPECT_TRUE(CopyFileA("C:\\a.txt", "C:\\b.txt", FALSE));
    EXPECT_EQ(Read("b.txt"), "alpha");
    // The two names differ only in case and so mean one file. The copy has to be refused before
    // the target is emptied, or the source would be lost.
    EXPECT_FALSE(CopyFileA("C:\\a.txt", "C:\\A.TXT", FALSE)) << "a copy onto itself";
    EXPECT_EQ(Read("a.txt"), "alpha");
    EXPECT_FALSE(CopyFileA("C:\\missing.txt", "C:\\c.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Unlike a copy, a move has no overwrite option here and fails if the target exists.
    EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\b.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileW(u"C:\\a.txt", u"C:\\moved.txt"));
    EXPECT_EQ(Read("moved.txt"), "alpha");
    EXPECT_FALSE(std::filesystem::exists(Host("a.txt")));

    EXPECT_TRUE(CreateDirectoryA("C:\\Dir", nullptr));
    EXPECT_FALSE(CreateDirectoryA("C:\\dir", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryA("C:\\no\\dir", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // Compared for equality, so no further attribute bits may be set.
    EXPECT_EQ(GetFileAttributesA("C:\\DIR"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA("C:\\moved.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"C:\\gone.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    Write("Dir/inner.txt", "x");
    // Only an empty folder can be removed, which is why the same call succeeds once the inner file
    // is gone.
    EXPECT_FALSE(RemoveDirectoryA("C:\\Dir"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(DeleteFileA("C:\\Dir\\inner.txt"));
    EXPECT_TRUE(RemoveDirectoryA("C:\\Dir"));
}

TEST_F(FilesTest, TempAndFullPathNames) {
    char name[MAX_PATH] = {};
    // Zero asks for a free number and a created file. The five-letter prefix is cut to "TSX".
    UINT n = GetTempFileNameA("C:\\TEMP", "TSXYZ", 0, name);
    ASSERT_NE(n, 0u);
    std::string s(name);
    EXPECT_TRUE(s.starts_with("C:\\TEMP\\TSX")) << s;
    EXPECT_TRUE(s.ends_with(".TMP")) << s;
    EXPECT_EQ(GetFileAttributesA(name), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) << "created";

    // The path already ends in a backslash and must not get a second one. The given number fits in
    // 16 bits, so it comes back unchanged.
    EXPECT_EQ(GetTempFileNameA("C:\\TEMP\\", "ab", 0x1A2B, name), 0x1A2Bu);
    EXPECT_STREQ(name, "C:\\TEMP\\ab1A2B.TMP");
    EXPECT_EQ(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES)
        << "a given number creates nothing";
    EXPECT_EQ(GetTempFileNameA("C:\\nowhere", "ab", 0, name), 0u);

    char path[MAX_PATH];
    // The eight characters of "C:\TEMP\", without the NUL.
    EXPECT_EQ(GetTempPathA(sizeof path, path), 8u);
    EXPECT_STREQ(path, "C:\\TEMP\\");

    ASSERT_TRUE(SetCurrentDirectoryA("C:\\TEMP"));
    LPSTR file = nullptr;
    DWORD len = GetFullPathNameA("..\\WINNT\\.\\x.ini", sizeof path, path, &file);
    EXPECT_STREQ(path, "C:\\WINNT\\x.ini");
    EXPECT_EQ(len, 14u);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file, "x.ini");
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\nowhere"));
}

TEST_F(FilesTest, SixteenBitFamily) {
    HFILE f = _lcreat("C:\\TEMP\\old.dat", 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
    EXPECT_EQ(_llseek(f, 0, FILE_END), 10);
    EXPECT_EQ(_llseek(f, 4, FILE_BEGIN), 4);
    char buf[16] = {};
    EXPECT_EQ(_lread(f, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "456");
    // Asks for 100 bytes, but only the three from offset 7 are left.
    EXPECT_EQ(_hread(f, buf, 100), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(_llseek(f, 6, FILE_BEGIN), 6);
    // Cuts at position 6, leaving "012345"; the next write then appends "AB" there.
    EXPECT_EQ(_lwrite(f, buf, 0), 0u) << "a zero count cuts the file";
    EXPECT_EQ(_hwrite(f, "AB", 2), 2);
    EXPECT_EQ(_lclose(f), 0);
    // The first close already gave the handle up, so a second one must fail.
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(Read("TEMP/old.dat"), "012345AB");

    HFILE r = _lopen("C:\\temp\\OLD.DAT", OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(r, HFILE_ERROR);
    // The result type is unsigned, so the error value of -1 has to be cast for the comparison.
    EXPECT_EQ(_lwrite(r, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading";
    EXPECT_EQ(_llseek(r, -1, FILE_BEGIN), HFILE_ERROR);
    EXPECT_EQ(_lclose(r), 0);
    EXPECT_EQ(_lopen("C:\\TEMP\\none.dat", OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(_lread(HFILE_ERROR, buf, 1), static_cast<UINT>(HFILE_ERROR));
}

} // namespace
