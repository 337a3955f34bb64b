// The log the test module and the demo write into the root, one event a line.
#pragma once

#include "ts_root.h"

#include <fstream>
#include <string>

namespace sheettest {

inline void Log(const std::string& line) {
    std::ofstream(tsroot::RootDir() / "sheetpg.log", std::ios::app) << line << "\n";
}

} // namespace sheettest
