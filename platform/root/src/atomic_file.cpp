/*
 * Writes the new content to a temporary in the target's own directory, because rename cannot cross
 * filesystems, and syncs the data before the rename and the directory entry after it.
 */
#include "ts_root.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tsroot {
namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view content) {
    std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    int raw = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (raw < 0) {
        return false;
    }
    bool ok = true;
    {
        Fd fd{raw};
        struct stat st {};
        mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        // mkostemp creates the file with mode 0600, and fchmod, unlike open, ignores the umask, so
        // a new file really gets 0644.
        ok = ::fchmod(fd.fd, mode) == 0;
        size_t done = 0;
        while (ok && done < content.size()) {
            ssize_t n = ::write(fd.fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A short write advances done and loops for the rest; a return of 0 counts as failure,
            // so the loop cannot spin.
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
        ok = ok && ::fsync(fd.fd) == 0;
    }
    if (!ok || ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        return false;
    }
    Fd dir{::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) {
        ::fsync(dir.fd);
    }
    return true;
}

} // namespace tsroot
