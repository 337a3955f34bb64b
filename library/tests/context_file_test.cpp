/*
 * Checks the life of a file-backed context shared by several attachments: the first one sets it
 * up, later ones find it ready, and the last to leave removes the file. Attach hands its callback
 * the mapped view and whether this is the first attachment, and the tests learn most from what
 * that callback sees. Other cases put leftovers or foreign objects at the path and check the
 * outcome and the log. The fixture gives every test its own temporary directory, so no state
 * passes between them.
 */
#include "context_file.h"
#include "ts_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr size_t kSize = 4096;

class ContextFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a string literal.
        char pattern[] = "/tmp/context-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ / "MapFile.tmp";
        tsroot::SetRootDir(dir_); // the library's log goes to its debug folder
    }

    std::string LibraryLog() const {
        std::ifstream in(dir_ / "debug" / "debug.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path path_;
};

// Writes only for the first attachment, so the text in the view shows whose set-up took effect.
bool Mark(void* view, bool first, const char* text) {
    if (first) {
        std::strcpy(static_cast<char*>(view), text);
    }
    return true;
}

TEST_F(ContextFileTest, LiveAttachmentsShareTheLastRemovesIt) {
    tslib::ContextFile a;
    tslib::ContextFile b;
    // Both start at the opposite of what is expected, so a callback that did not run fails the
    // test.
    bool aFirst = false;
    bool bFirst = true;
    ASSERT_TRUE(a.Attach(path_, kSize, [&](void* v, bool first) {
        aFirst = first;
        return Mark(v, first, "from a");
    }));
    ASSERT_TRUE(b.Attach(path_, kSize, [&](void* v, bool first) {
        bFirst = first;
        return Mark(v, first, "from b");
    }));
    EXPECT_TRUE(aFirst);
    EXPECT_FALSE(bFirst);
    // Reading a's text through b's view proves that the two share one content.
    EXPECT_STREQ(static_cast<char*>(b.View()), "from a");
    struct stat info {};
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The creator leaves first on purpose: the file must last as long as the last attachment, not
    // as long as its maker.
    a.Detach();
    EXPECT_TRUE(fs::exists(path_));
    b.Detach();
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ContextFileTest, LeftoversOfADeadProcessAreReset) {
    {
        // A file as a crashed process leaves it: content, nobody attached, loose permissions.
        std::vector<char> junk(kSize, 'x');
        FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(junk.data(), 1, junk.size(), f);
        std::fclose(f);
        // The umask may have narrowed the mode given by fopen, so the loose permissions are set
        // explicitly.
        chmod(path_.c_str(), 0666);
    }
    tslib::ContextFile c;
    bool sawFirst = false;
    ASSERT_TRUE(c.Attach(path_, kSize, [&](void* v, bool first) {
        sawFirst = first;
        auto* bytes = static_cast<unsigned char*>(v);
        // The result goes back through Attach, so the assertion around it also proves that all
        // 4096 bytes of the old content were zeroed.
        return std::all_of(bytes, bytes + kSize, [](unsigned char b) { return b == 0; });
    }));
    EXPECT_TRUE(sawFirst);
    struct stat info {};
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "not left open to others";
}

TEST_F(ContextFileTest, SimultaneousAttachesInitialiseOnce) {
    constexpr int kAttachers = 8;
    std::atomic<int> firsts{0};
    std::atomic<int> sawInitialised{0};
    // The objects outlive the threads, so an attachment stays alive until all have joined. Were
    // each one dropped with its thread, the file could vanish and a later attacher would rightly
    // be first again.
    std::vector<std::unique_ptr<tslib::ContextFile>> files;
    for (int i = 0; i < kAttachers; ++i) {
        files.push_back(std::make_unique<tslib::ContextFile>());
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kAttachers; ++i) {
        threads.emplace_back([&, i] {
            files[i]->Attach(path_, kSize, [&](void* v, bool first) {
                auto* text = static_cast<char*>(v);
                if (first) {
                    ++firsts;
                    // Holds the set-up open for 20 ms, so that the other threads arrive while the
                    // text is not yet written.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    std::strcpy(text, "ready");
                } else if (std::strcmp(text, "ready") == 0) {
                    ++sawInitialised;
                }
                return true;
            });
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(firsts.load(), 1);
    // All seven others must have read "ready"; an attacher let in too early would find other text
    // and not be counted.
    EXPECT_EQ(sawInitialised.load(), kAttachers - 1) << "nobody saw a half-made context";
}

TEST_F(ContextFileTest, UndoesAFailedSetUp) {
    tslib::ContextFile refused;
    // A callback that returns false stands for a failed set-up: the attachment must leave neither
    // a file nor a view behind.
    EXPECT_FALSE(refused.Attach(path_, kSize, [](void*, bool) { return false; }));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(refused.View(), nullptr);
}

// What else may lie where the file belongs: replaced with a warning (only the
// name goes, never what a link points to), or, for a directory, refused with
// a line that says what to remove.
TEST_F(ContextFileTest, AStrangerAtThePathIsReplacedOrNamed) {
    // Each case builds its obstacle at the path, says whether Attach should get past it, and names
    // the text the log must hold.
    struct Case {
        const char* name;
        std::function<bool(const fs::path&, const fs::path& dir)> make; // false: cannot here
        bool attaches;
        const char* logged;
    };
    const Case cases[] = {
        {"link",
         [](const fs::path& p, const fs::path& d) {
             std::ofstream(d / "target") << "keep";
             fs::create_symlink(d / "target", p);
             return true;
         },
         true, "is a link; replaced by a new file"},
        {"dangling link",
         [](const fs::path& p, const fs::path& d) {
             fs::create_symlink(d / "nowhere", p);
             return true;
         },
         true, "is a link; replaced by a new file"},
        {"fifo", [](const fs::path& p, const fs::path&) { return mkfifo(p.c_str(), 0600) == 0; },
         true, "is not a regular file; replaced by a new file"},
        {"another user's file",
         [](const fs::path& p, const fs::path&) {
             std::ofstream(p) << "theirs";
             // The offset gives a user id other than our own. Without the right to change owners
             // chown fails and the case is skipped.
             return chown(p.c_str(), geteuid() + 4242, getegid()) == 0;
         },
         true, "belongs to user"},
        {"directory",
         [](const fs::path& p, const fs::path&) {
             // The subdirectory makes the directory non-empty.
             fs::create_directories(p / "inside");
             return true;
         },
         false, "is a directory and cannot be replaced: remove it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path_);
        // Starts each case with an empty log, so a line from the case before cannot satisfy the
        // checks below.
        fs::remove(dir_ / "debug" / "debug.log");
        if (!c.make(path_, dir_)) {
            continue; // (a file of another user needs the right to give it away)
        }
        tslib::ContextFile file;
        EXPECT_EQ(file.Attach(path_, kSize, [](void*, bool) { return true; }), c.attaches);
        EXPECT_NE(LibraryLog().find(path_.string() + " "), std::string::npos) << LibraryLog();
        EXPECT_NE(LibraryLog().find(c.logged), std::string::npos) << LibraryLog();
        if (c.attaches) {
            struct stat info {};
            // lstat does not follow links, so a link left in place would show up as one instead of
            // passing as its target.
            ASSERT_EQ(lstat(path_.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_uid, geteuid());
        }
    }
    // The first case linked to this file; its text must have survived the replacing of the link.
    std::ifstream kept(dir_ / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
}

} // namespace
