// Lays down a root: the directory tree, NQGDI.INI with the keys an
// installation writes, the printer queue in the registry, and every built
// deliverable and resource module under its Windows name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tsinstall {

struct Options {
    std::filesystem::path root;
    std::filesystem::path build;
};

// One line of the manifest: a file of the build tree and its Windows path.
struct ManifestEntry {
    std::string buildPath;
    std::string windowsPath;
};

std::vector<ManifestEntry> ReadManifest(const std::filesystem::path& file);

// Installs into options.root (created when missing). Running it again on an
// existing root replaces the programs and keeps the settings. Returns 0 on
// success and prints what went wrong otherwise.
int Install(const Options& options);

} // namespace tsinstall
