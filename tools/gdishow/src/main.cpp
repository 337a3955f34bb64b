// gdishow FILE                          lists the job header, every GDI file's
//                                       header and every page's directory entry
// gdishow FILE --page N --png OUT.png   decodes page N into a 1-bit PNG
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "gdi_view.h"
#include "page_image.h"
#include "print_view.h"

namespace {

constexpr char kUsage[] = "usage: gdishow FILE [--page N --png OUT.png]\n";

// Gives exit status 1 for a failed run; wrong usage exits with 2.
int Fail(const std::string& message) {
    std::cerr << "gdishow: " << message << '\n';
    return 1;
}

// Accepts a whole decimal number from 1 to 4294967295. errno is cleared first because strtoul sets
// it on overflow but does not reset it. "12x" fails as end stops at the x, an empty text as end
// never moves, and "-1" needs its own test because strtoul would wrap it to a large value.
std::optional<uint32_t> PageNumber(const char* text) {
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || value == 0 ||
        value > 0xFFFFFFFFul) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// Opens at the end so that tellg gives the size, then goes back to read. A short read counts as
// failure.
bool ReadAll(const std::string& path, std::vector<std::byte>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

} // namespace

int main(int argc, char** argv) {
    std::string input;
    std::optional<uint32_t> page;
    std::string png;
    // An option given last, without its value, falls through to the usage message, and so does a
    // second file name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--page" && i + 1 < argc) {
            page = PageNumber(argv[++i]);
            if (!page) {
                return Fail(std::string("not a page number: ") + argv[i]);
            }
        } else if (arg == "--png" && i + 1 < argc) {
            png = argv[++i];
        } else if (input.empty() && !arg.starts_with("--")) {
            input = arg;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    // --page and --png must come together or not at all.
    if (input.empty() || page.has_value() != !png.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    std::vector<std::byte> bytes;
    if (!ReadAll(input, bytes)) {
        return Fail("cannot read " + input + ": " + std::strerror(errno));
    }
    gdishow::StreamView view;
    std::string error;
    if (!gdishow::ReadStream(bytes, view, error)) {
        return Fail(input + ": " + error);
    }
    if (!page) {
        gdishow::PrintStream(view, std::cout);
        return std::cout.good() ? 0 : 1;
    }
    // Set by FindPage along with its result. The view holds offsets rather than page data, so
    // DecodePage needs the same bytes again.
    const gdishow::FileView* file = nullptr;
    const gdishow::PageView* found = gdishow::FindPage(view, *page, &file);
    if (found == nullptr) {
        return Fail(input + " has no page " + std::to_string(*page));
    }
    gdishow::Bitmap bitmap;
    if (!gdishow::DecodePage(bytes, *file, *found, bitmap, error)) {
        return Fail(input + " page " + std::to_string(*page) + ": " + error);
    }
    if (!gdishow::WritePng(png, bitmap, error)) {
        // The error_code overload does not throw when removal fails, so the writer's own error is
        // still the one reported.
        std::error_code ec;
        std::filesystem::remove(png, ec); // no half-written picture
        return Fail(error);
    }
    std::cout << "page " << *page << ": " << bitmap.width << " x " << bitmap.height
              << " pixels written to " << png << '\n';
    return 0;
}
