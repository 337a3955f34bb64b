// The resource compiler: text sources in, one resource module out.
// The source language is described in ../README.md.
#pragma once

#include "resfile_writer.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tsrc {

struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
    std::string ToString() const {
        return file + ":" + std::to_string(line) + ": error: " + message;
    }
};

class Compiler {
  public:
    // Compiles one source; image files are found relative to its folder.
    // False when it has errors (then Errors() tells them).
    bool AddFile(const std::filesystem::path& path);
    bool AddText(std::string_view text, const std::string& fileName,
                 const std::filesystem::path& baseDir);

    // The module of everything added; empty when there were errors.
    std::vector<std::byte> Finish();

    const std::vector<Diagnostic>& Errors() const { return errors_; }
    // Every file read: the sources and the images they name.
    const std::vector<std::filesystem::path>& Dependencies() const { return deps_; }

    // Used by the source parser.
    struct StringDef {
        std::u16string text;
        std::string file;
        int line = 0;
    };
    void Error(const std::string& file, int line, std::string message);
    tsres::ResourceFileWriter& Writer() { return writer_; }
    std::map<uint16_t, StringDef>& Strings() { return strings_; }
    void AddDependency(const std::filesystem::path& p) { deps_.push_back(p); }

  private:
    tsres::ResourceFileWriter writer_;
    std::map<uint16_t, StringDef> strings_;
    std::vector<Diagnostic> errors_;
    std::vector<std::filesystem::path> deps_;
};

} // namespace tsrc
