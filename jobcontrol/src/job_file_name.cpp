/*
 * Turns the fixed-size name field of a job record into a path in the spool directory; an empty
 * string means refusal at both steps.
 */
#include "job_file_name.h"

#include <cstring>

namespace tsncp {

std::string PlainJobFileName(const JobRecord& record) {
    const size_t n = strnlen(record.fileName, sizeof record.fileName);
    // A name filling the whole field has no terminator, so the longest accepted one is a byte
    // shorter than the field.
    if (n == 0 || n == sizeof record.fileName) {
        return {}; // empty, or no terminator inside the field
    }
    std::string name(record.fileName, n);
    if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") {
        return {};
    }
    // Taken as unsigned, so bytes from 0x80 up don't count as control characters.
    for (unsigned char c : name) {
        if (c < 0x20) {
            return {};
        }
    }
    return name;
}

std::string JobFilePath(const std::string& spoolDir, const JobRecord& record) {
    const std::string name = PlainJobFileName(record);
    return name.empty() || spoolDir.empty() ? std::string() : spoolDir + "\\" + name;
}

} // namespace tsncp
