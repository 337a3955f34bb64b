// The library's own lines in the debug log of the root (what it writes with
// OutputDebugString): tsprint reads those about its job file to say why a
// page did not come out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tsprint {

class LibraryLog {
  public:
    // Remembers where the log ends now; later reads see only what follows.
    LibraryLog();
    // The library's lines written since, that concern subject ("GDI1.TMP",
    // "NQGDI.INI"), without their "[TSLIB] subject: " lead.
    std::vector<std::string> LinesAbout(const std::string& subject) const;

  private:
    uint64_t start_ = 0;
};

// what, followed by the first few of the library's lines, on one line.
std::string WithReason(std::string what, const std::vector<std::string>& lines);

} // namespace tsprint
