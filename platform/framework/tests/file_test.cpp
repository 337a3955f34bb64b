// Files by Windows path, and the save that replaces a file only when it was
// written whole.
#include "framework_fixture.h"
#include "tsframework.h"

namespace {

// Checks CFile on real files under the test's root, opened by Windows paths. SaveReplacing hands
// an open file to a callback; when the callback throws, the earlier content must remain and no
// Q.QUE.new may be left. The other test follows the position through open, seek and read.
TEST_F(FrameworkTest, SaveReplacingKeepsTheOldFileWhenTheWriteFails) {
    Put("C/Q.QUE", "old");
    EXPECT_TRUE(CFile::SaveReplacing("C:\\Q.QUE", [](CFile& f) { f.Write("new!", 4); }));
    EXPECT_EQ(Get("C/Q.QUE"), "new!");

    // The callback's exception has to reach the caller, even though four bytes were already
    // written.
    EXPECT_THROW(CFile::SaveReplacing("C:\\Q.QUE",
                                      [](CFile& f) {
                                          f.Write("half", 4);
                                          throw CArchiveException(CArchiveException::generic);
                                      }),
                 CArchiveException);
    EXPECT_EQ(Get("C/Q.QUE"), "new!");
    EXPECT_FALSE(std::filesystem::exists(root_ / "C" / "Q.QUE.new"));

    CFileException cause;
    // A missing directory is answered with FALSE and a cause, not with an exception.
    EXPECT_FALSE(CFile::SaveReplacing(
        "C:\\NO\\Q.QUE", [](CFile&) {}, &cause));
    EXPECT_EQ(cause.m_cause, CFileException::badPath);
}

TEST_F(FrameworkTest, OpenReadSeekAndLength) {
    Put("C/F.BIN", "abcdef");
    CFile file;
    CFileException cause;
    EXPECT_FALSE(file.Open("C:\\MISSING.BIN", CFile::modeRead, &cause));
    EXPECT_EQ(cause.m_cause, CFileException::fileNotFound);
    ASSERT_TRUE(file.Open("c:\\f.bin", CFile::modeRead));
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
    char got[8] = {};
    // From offset 2 of 6 bytes only 4 are left of the 8 asked for; the zeroed buffer ends the
    // string.
    EXPECT_EQ(file.Read(got, 8), 4u);
    EXPECT_STREQ(got, "cdef");
    EXPECT_EQ(file.GetPosition(), 6u);
}

} // namespace
