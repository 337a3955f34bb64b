/*
 * Draws a page plan with GDI calls that share the state of one device context. DrawPagePlan
 * borrows a font for the title, draws the lines, then borrows another for headings and items;
 * SelectNewFont and Restore form a pair around each use. Text alignment, colour and background
 * mode stay as last set when it returns.
 */
#include "drawing.h"

#include "text_format.h"

#include <cstdint>

namespace nqtest {

bool SelectNewFont(HDC hdc, const char* face, int height, int width, int weight, bool italic,
                   HGDIOBJ* previous, HFONT* created) {
    LOGFONTA lf{};
    // The cast drops the sign: -12 arrives as 65524.
    lf.lfHeight = static_cast<uint16_t>(height);
    lf.lfWidth = static_cast<uint16_t>(width);
    lf.lfWeight = static_cast<uint16_t>(weight);
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopyText(lf.lfFaceName, face == nullptr ? "" : face);
    *created = CreateFontIndirectA(&lf);
    // Nothing is selected yet and previous is untouched, so the caller must not restore after
    // false.
    if (*created == nullptr)
        return false;
    *previous = SelectObject(hdc, *created);
    return true;
}

void DrawPageLines(HDC hdc, const PagePlan& plan) {
    for (const auto& line : plan.lines) {
        // line[0] is read below, so a line without points has to be skipped.
        if (line.empty())
            continue;
        MoveToEx(hdc, line[0].x, line[0].y, nullptr);
        for (size_t i = 1; i < line.size(); ++i)
            LineTo(hdc, line[i].x, line[i].y);
    }
}

namespace {

void DrawText(HDC hdc, const PageText& t) {
    SetTextAlign(hdc, t.align);
    TextOutA(hdc, t.x, t.y, t.text.c_str(), static_cast<int>(t.text.size()));
}

// Selects the plan's font; the caller puts the previous one back and deletes it.
bool SelectPlanFont(HDC hdc, const PageFont& font, HGDIOBJ* previous, HFONT* created) {
    return SelectNewFont(hdc, font.face.c_str(), font.height, font.width, font.weight, font.italic,
                         previous, created);
}

// The order matters: GDI does not delete a font that is still selected into a device context.
void Restore(HDC hdc, HGDIOBJ previous, HFONT created) {
    SelectObject(hdc, previous);
    DeleteObject(created);
}

} // namespace

void DrawPagePlan(HDC hdc, const PagePlan& plan) {
    HGDIOBJ previous = nullptr;
    HFONT created = nullptr;
    if (SelectPlanFont(hdc, plan.titleFont, &previous, &created)) {
        DrawText(hdc, plan.title);
        Restore(hdc, previous, created);
    }
    DrawPageLines(hdc, plan);
    // Without its body font the page keeps the DC's font for its texts.
    const bool bodyFont = SelectPlanFont(hdc, plan.bodyFont, &previous, &created);
    SetTextColor(hdc, plan.headingColor);
    // Opaque text fills its background, which covers any line already drawn beneath a heading;
    // drawing the lines later would run them through the words.
    SetBkMode(hdc, OPAQUE);
    for (const PageText& heading : plan.headings)
        DrawText(hdc, heading);
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkMode(hdc, TRANSPARENT);
    for (const PageText& item : plan.items)
        DrawText(hdc, item);
    // After a failed selection created is null and previous is left over from the title or null.
    if (bodyFont)
        Restore(hdc, previous, created);
}

} // namespace nqtest
