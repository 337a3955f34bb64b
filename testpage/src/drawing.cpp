#include "drawing.h"

#include "text_format.h"

#include <cstdint>

namespace nqtest {

bool SelectNewFont(HDC hdc, const char* face, int height, int width, int weight, bool italic,
                   HGDIOBJ* previous, HFONT* created) {
    LOGFONTA lf{};
    lf.lfHeight = static_cast<uint16_t>(height);
    lf.lfWidth = static_cast<uint16_t>(width);
    lf.lfWeight = static_cast<uint16_t>(weight);
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopyText(lf.lfFaceName, face == nullptr ? "" : face);
    *created = CreateFontIndirectA(&lf);
    if (*created == nullptr)
        return false;
    *previous = SelectObject(hdc, *created);
    return true;
}

void DrawPageLines(HDC hdc, const PagePlan& plan) {
    for (const auto& line : plan.lines) {
        if (line.empty())
            continue;
        MoveToEx(hdc, line[0].x, line[0].y, nullptr);
        for (size_t i = 1; i < line.size(); ++i)
            LineTo(hdc, line[i].x, line[i].y);
    }
}

} // namespace nqtest
