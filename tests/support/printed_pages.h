// The pages the printer emulator daemon of a root has written, as PNG files
// in the order it printed them.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace testsupport {

// The PNG files in <root>/printer/pages now, in the order they were printed.
inline std::vector<std::filesystem::path> PrintedPngs(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> pngs;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(root / "printer" / "pages", ec)) {
        if (f.path().extension() == ".png") {
            pngs.push_back(f.path());
        }
    }
    std::sort(pngs.begin(), pngs.end());
    return pngs;
}

// The PNG files in <root>/printer/pages once there are at least n of them,
// or what is there after about 30 seconds.
inline std::vector<std::filesystem::path> PrintedPages(const std::filesystem::path& root,
                                                       size_t n) {
    std::vector<std::filesystem::path> pngs;
    for (int wait = 0; wait < 300; ++wait) {
        pngs = PrintedPngs(root);
        if (pngs.size() >= n) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return pngs;
}

} // namespace testsupport
