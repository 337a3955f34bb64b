/*
 * Fits a document name to a field by measuring trial strings with the caller's width function
 * until one is narrower than the field.
 */
#include "shorten_name.h"

std::string ShortenName(const std::string& name, int fieldWidth, const TextWidth& width) {
    if (name.find(' ') != std::string::npos)
        return name;
    if (width(name) < fieldWidth)
        return name;
    size_t b = name.find('\\');
    if (b == std::string::npos) {
        for (size_t length = name.size(); length > 3; --length) {
            std::string candidate = name.substr(0, length - 3) + "...";
            if (width(candidate) < fieldWidth)
                return candidate;
        }
        return "...";
    }
    std::string candidate = name;
    for (;;) {
        // In C:\a\b.txt the first backslash is at 2, so the whole name is tried again before
        // ...\b.txt.
        if (b > 2)
            candidate = "..." + name.substr(b);
        if (width(candidate) < fieldWidth)
            return candidate;
        b = name.find('\\', b + 1);
        if (b == std::string::npos)
            return candidate;
    }
}
