/*
 * Answers what the running program is and where it lies, preferring the module path left in the
 * environment by CreateProcessA over the target of /proc/self/exe.
 */
#include "program.h"

#include <cstdlib>
#include <system_error>

#include "paths.h"
#include "ts_kernel.h"

namespace tskernel {
namespace fs = std::filesystem;
namespace {

fs::path SelfExe() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

} // namespace

HMODULE ProgramModule() {
    return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000));
}

const std::string& ProgramPath() {
    // Worked out once, on the first call; later changes to the environment go unnoticed.
    static const std::string path = [] {
        if (const char* env = std::getenv(kModulePathEnv); env != nullptr && *env != '\0') {
            return std::string(env);
        }
        fs::path exe = SelfExe();
        if (auto windows = ToWindows(exe)) {
            return *windows;
        }
        return exe.string();
    }();
    return path;
}

fs::path ProgramHostDir() {
    if (const char* env = std::getenv(kModulePathEnv); env != nullptr && *env != '\0') {
        // If ToHost refuses the path, the real executable's folder is used instead.
        if (auto host = ToHost(std::string_view(env))) {
            return host->parent_path();
        }
    }
    return SelfExe().parent_path();
}

} // namespace tskernel
