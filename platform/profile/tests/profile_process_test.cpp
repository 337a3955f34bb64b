/*
 * Checks that writers in separate processes don't lose each other's keys. Two copies of a helper
 * program each rewrite the same profile once per key, overlapping in time, and this process then
 * reads back every key of both. That works only because UpdateProfile holds its exclusive lock
 * from the read through to the replacing rename.
 */
#include "winprofile.h"

#include "profile_fixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

pid_t StartWriter(const std::string& root, const std::string& prefix, int count) {
    std::vector<std::string> args = {PROFILE_WRITER, root,   "C:\\WINNT\\system32\\NQGDI.INI",
                                     "Shared",       prefix, std::to_string(count)};
    // These pointers lead into the strings of args, so args must be complete before they are taken
    // and must outlive the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, PROFILE_WRITER, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit status and gives -1, which can't pass for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(ProfileTest, TwoProcessesWritingOneFileLoseNothing) {
    constexpr int kCount = 200;
    Put("C/WINNT/system32/NQGDI.INI", "; shared\n[Printer]\nPrinterModel=68\n");
    pid_t a = StartWriter(root_.string(), "A", kCount);
    pid_t b = StartWriter(root_.string(), "B", kCount);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(Wait(a), 0);
    EXPECT_EQ(Wait(b), 0);
    // Spelled in another case than the writers use, so the read must resolve to the same host
    // file.
    const char* ini = "C:\\WINNT\\SYSTEM32\\nqgdi.ini";
    for (const char* prefix : {"A", "B"}) {
        for (int i = 0; i < kCount; ++i) {
            std::string key = prefix + std::to_string(i);
            // The default -1 is never a stored number, so a lost key can't pass as its value.
            ASSERT_EQ(static_cast<INT>(GetPrivateProfileIntA("Shared", key.c_str(), -1, ini)), i)
                << key;
        }
    }
    EXPECT_EQ(GetPrivateProfileIntA("Printer", "PrinterModel", 0, ini), 68u);
    // Nothing but the profile is left beside it: every temporary was renamed or removed.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "C/WINNT/system32")) {
        EXPECT_EQ(e.path().filename(), "NQGDI.INI");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}
