// The texts of the version dialog, from NQGDI.INI in the system directory.
#pragma once

#include <string>

struct VersionTexts {
    std::string oemVersion; // [RevisionControl] "OEM_ProductVersion": controls 200 and 1013
    std::string nqzVersion; // [RevisionControl] "NQZ_ProductVersion": control 1012
};

// A missing key reads "Version 1.00"; each text is at most 79 characters.
VersionTexts ReadVersionTexts();
