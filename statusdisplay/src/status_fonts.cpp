/*
 * Reads the face, sizes and weights from the resource module's strings, builds three logical fonts
 * from them and deletes these with the object; a small table places slide captions by font height.
 */
#include "status_fonts.h"

#include <cstdlib>
#include <initializer_list>

#include "resource_module.h"
#include "winres.h"

namespace {

int Number(HMODULE resources, UINT id) {
    // Text without leading digits gives 0, which leaves the height, width or weight to the font
    // mapper's default.
    return std::atoi(ResourceString(resources, id, 32).c_str());
}

HFONT Make(HMODULE resources, UINT height, UINT width, UINT weight) {
    LOGFONTA lf{};
    LoadStringA(resources, 8100, lf.lfFaceName, sizeof lf.lfFaceName);
    lf.lfHeight = Number(resources, height);
    lf.lfWidth = Number(resources, width);
    lf.lfWeight = Number(resources, weight);
    return CreateFontIndirectA(&lf);
}

} // namespace

StatusFonts::~StatusFonts() {
    for (HFONT font : {f1, f2, f3}) {
        if (font != nullptr)
            DeleteObject(font);
    }
}

bool StatusFonts::Create(HMODULE resources) {
    // f1 and f2 share height and width and differ in weight; f3 has its own size and f2's weight.
    f1 = Make(resources, 8101, 8102, 8104);
    f2 = Make(resources, 8101, 8102, 8103);
    f3 = Make(resources, 8105, 8106, 8103);
    return f1 != nullptr || f2 != nullptr;
}

int SlideCaptionTop(int f3Height) {
    if (f3Height == 13)
        return 4;
    if (f3Height == 11 || f3Height == 12)
        return 5;
    return 3;
}
