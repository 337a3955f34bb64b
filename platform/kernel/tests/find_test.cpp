/*
 * Checks the FindFirstFile, FindNextFile and FindClose calls against a small directory that the
 * fixture creates before each test. One test walks a table of patterns through a helper that
 * gathers the names and the error code; the other reads individual fields of the returned record.
 * Results are compared as ordered lists, so both matching and order matter.
 */
#include <string>
#include <vector>

#include "temp_root.h"

namespace {

class FindTest : public TempRoot {
  protected:
    void SetUp() override {
        TempRoot::SetUp();
        Write("Spool/Alpha.TXT", "12345");
        Write("Spool/beta.txt", "");
        Write("Spool/gamma.dat", "");
        Write("Spool/noext", "");
        std::filesystem::create_directories(Host("Spool/Sub"));
    }

    // The error is stored before the walk starts, since the walk itself ends by setting
    // ERROR_NO_MORE_FILES. On an invalid handle the list stays empty and nothing is closed. The
    // second FindClose must fail because the first one ended the handle.
    std::vector<std::string> Names(const char* pattern, DWORD* error) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE h = FindFirstFileA(pattern, &data);
        *error = GetLastError();
        if (h == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            names.push_back(data.cFileName);
        } while (FindNextFileA(h, &data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        EXPECT_FALSE(FindClose(h));
        return names;
    }
};

TEST_F(FindTest, WildcardsIgnoreCase) {
    using V = std::vector<std::string>;
    const struct {
        const char* pattern;
        V names;
        DWORD error;
    } cases[] = {
        {"C:\\spool\\*.txt", V{"Alpha.TXT", "beta.txt"}, NO_ERROR},
        {"C:\\SPOOL\\*.*", V{"Alpha.TXT", "beta.txt", "gamma.dat", "noext", "Sub"}, NO_ERROR},
        {"C:\\Spool\\*", V{"Alpha.TXT", "beta.txt", "gamma.dat", "noext", "Sub"}, NO_ERROR},
        {"C:\\Spool\\?ETA.TXT", V{"beta.txt"}, NO_ERROR},
        {"C:\\Spool\\noext.*", V{"noext"}, NO_ERROR},
        {"C:\\Spool\\G*A*", V{"gamma.dat"}, NO_ERROR},
        {"C:\\Spool\\alpha.txt", V{"Alpha.TXT"}, NO_ERROR},
        {"C:\\Spool\\*.zip", V{}, ERROR_FILE_NOT_FOUND},
        {"C:\\Spool\\??", V{}, ERROR_FILE_NOT_FOUND},
        {"C:\\missing\\*", V{}, ERROR_PATH_NOT_FOUND},
        {"C:\\..\\..\\*", V{}, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        DWORD error = 0;
        EXPECT_EQ(Names(c.pattern, &error), c.names);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(FindTest, FillsTheRecord) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"C:\\Spool\\a*", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"Alpha.TXT");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_FALSE(CloseHandle(h)) << "a find handle is closed with FindClose";
    EXPECT_TRUE(FindClose(h));

    // A pattern without wildcards looks up one name, here a directory spelled in another case.
    WIN32_FIND_DATAA a;
    h = FindFirstFileA("C:\\Spool\\sub", &a);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(a.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(h);
}

} // namespace
