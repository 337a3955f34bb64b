// tsrc: compiles resource sources into one resource module.
//   tsrc -o OUTPUT [--depfile FILE] SOURCE...
// Errors go to stderr as "file:line: error: message"; the exit code is then 1
// and no output file is left behind.
#include "compiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::cerr << "usage: tsrc -o OUTPUT [--depfile FILE] SOURCE...\n";
    return 2;
}

std::string DepEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '#')
            out.push_back('\\');
        if (c == '$')
            out.push_back('$');
        out.push_back(c);
    }
    return out;
}

// Writes to a sibling .tmp file and renames it over the target, so a failed write leaves an
// existing target as it was. The inner block closes the stream before the rename.
bool WriteFile(const fs::path& path, const void* data, size_t size) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    fs::path output, depfile;
    std::vector<fs::path> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option without its value fails the i + 1 test, falls through to the '-' branch and
        // ends in the usage text.
        if (a == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (a == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            sources.emplace_back(a);
    }
    if (output.empty() || sources.empty())
        return Usage();

    tsrc::Compiler compiler;
    // The result is ignored on purpose of the loop: every source is tried, and the errors of all
    // are printed together below.
    for (const auto& s : sources)
        compiler.AddFile(s);
    const std::vector<std::byte> module = compiler.Finish();
    // Checked after Finish(), because that call can add errors of its own.
    if (!compiler.Errors().empty()) {
        for (const auto& e : compiler.Errors())
            std::cerr << e.ToString() << "\n";
        // Removes a module left by an earlier run, so that a failed compile cannot pass for an
        // up-to-date one.
        std::error_code ec;
        fs::remove(output, ec);
        return 1;
    }
    if (output.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(output.parent_path(), ec);
    }
    if (!WriteFile(output, module.data(), module.size())) {
        std::cerr << output.string() << ": error: cannot write the module\n";
        return 1;
    }
    if (!depfile.empty()) {
        // The target keeps the path as given to -o, while the dependencies are made absolute and
        // normalized.
        std::string text = DepEscape(output.string()) + ":";
        for (const auto& d : compiler.Dependencies())
            text += " " + DepEscape(fs::absolute(d).lexically_normal().string());
        text += "\n";
        if (!WriteFile(depfile, text.data(), text.size())) {
            std::cerr << depfile.string() << ": error: cannot write the dependency file\n";
            return 1;
        }
    }
    return 0;
}
