/*
 * Takes the wide-string path arguments of the engine's calls to host paths: WideArg copies the
 * caller's string within a bound, and EnginePath completes a bare name before the root maps it.
 */
#include "engine_paths.h"

#include "ts_root.h"

namespace tsengine::detail {

std::u16string WideArg(const WCHAR* p, size_t maxChars) {
    std::u16string s;
    if (p == nullptr) {
        return s;
    }
    for (size_t i = 0; i < maxChars && p[i] != 0; ++i) {
        s.push_back(p[i]);
    }
    return s;
}

std::optional<std::filesystem::path> EnginePath(std::u16string_view windowsPath) {
    if (windowsPath.empty()) {
        return std::nullopt;
    }
    // A colon counts too, so "C:a.dll" is passed on as it stands.
    bool bare = windowsPath.find_first_of(u"\\/:") == std::u16string_view::npos;
    if (bare) {
        std::u16string full = u"C:\\WINNT\\system32\\";
        full += windowsPath;
        return tsroot::HostPath(std::u16string_view(full));
    }
    return tsroot::HostPath(windowsPath);
}

} // namespace tsengine::detail
