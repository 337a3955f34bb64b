// The children of the status display's frame, their places, first contents
// and fonts.
#include <cstdlib>

#include "main_frame.h"
#include "resource_module.h"
#include "winres.h"

namespace {

constexpr DWORD kStaticStyle = 0x50000000;  // child, visible, left-aligned text
constexpr DWORD kIconStyle = 0x50000003;    // child, visible, icon
constexpr DWORD kPictureStyle = 0x5001000B; // child, visible, tab stop, simple

// Holds no width or height for a button, because SizeToContent sets the size once the bitmaps are
// loaded.
struct ButtonPlace {
    const char* word;
    int id;
    int x, y;
    int caption; // string id, 0: none
    RECT captionRect;
    // When true, the top and bottom of captionRect are replaced by a computed top and that top
    // plus 20; left and right stay as listed.
    bool slideFont;
};

// In the order of the frame's members. The caption tops of the slide
// buttons (-1 here) follow the F3 height.
const ButtonPlace kButtons[] = {
    {"EXPAND", IDC_EXPAND, 0, 0, 9004, {6, 40, 78, 60}, false},
    {"REDUCE", IDC_REDUCE, 0, 0, 9005, {11, 40, 86, 60}, false},
    {"PAUSE", IDC_PAUSE, 6, 344, 9001, {15, 3, 77, 23}, false},
    {"RESUME", IDC_RESUME, 88, 344, 9002, {15, 3, 77, 23}, false},
    {"DELETE", IDC_DELETE, 175, 344, 9003, {4, 3, 66, 23}, false},
    {"BACK", IDC_BACK, 343, 344, 9007, {15, -1, 77, 0}, true},
    {"NEXT", IDC_NEXT, 419, 344, 9008, {4, -1, 66, 0}, true},
    {"PLAY", IDC_PLAY, 267, 344, 9010, {15, -1, 77, 0}, true},
    {"QUIT", IDC_QUIT, 495, 344, 9009, {15, -1, 77, 0}, true},
    {"PLAY2S", IDC_PLAY2S, 267, 344, 9006, {15, -1, 77, 0}, true},
    {"SLIDE", IDC_SLIDE, 268, 64, 0, {0, 0, 0, 0}, false},
};

// The order in which the bitmaps are loaded (indices into kButtons).
constexpr int kBitmapOrder[] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8, 10};

} // namespace

// Stops at the first step that fails, and OnCreate then gives up the window. The fonts come after
// all the controls, because ApplyFonts finds them by id and would skip one that has no window yet.
bool CMainFrame::CreateChildren() {
    // The stand-in stacks siblings in the order they were made, the first on
    // top, so the panels come last to lie under everything drawn on them.
    const bool made = CreateButtons() && CreateTexts();
    if (!made)
        return false;
    // Each rectangle is left, top, right, bottom in client coordinates, so the first panel is 250
    // wide and 66 high. The panels get the ids 2051, 2052 and 2053.
    const RECT panels[] = {{5, 61, 255, 127}, {5, 132, 255, 334}, {265, 61, 573, 375}};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        if (!m_panels[i].Create("", kStaticStyle, panels[i], this, 2051 + static_cast<UINT>(i)))
            return false;
    }
    if (!m_fonts.Create(m_hResources))
        return false;
    ApplyFonts();
    return true;
}

bool CMainFrame::CreateButtons() {
    // The printer pictures of the model.
    const int right = m_bModel68 ? IDC_PICTURE68_RIGHT : IDC_PICTURE_RIGHT;
    const int left = m_bModel68 ? IDC_PICTURE68_LEFT : IDC_PICTURE_LEFT;
    // Model 68 has larger pictures, 168 by 45 against 91 by 32, so the places change together with
    // the control ids and the bitmap.
    const RECT rightRect = m_bModel68 ? RECT{400, 8, 568, 53} : RECT{470, 8, 561, 40};
    const RECT leftRect = m_bModel68 ? RECT{90, 8, 258, 53} : RECT{156, 8, 247, 40};
    if (!m_pictures[1].Create("", kPictureStyle, rightRect, this, static_cast<UINT>(right)) ||
        !m_pictures[2].Create("", kPictureStyle, leftRect, this, static_cast<UINT>(left)))
        return false;
    // The right picture alone gets a bitmap here; the left one stays empty and paints the parent's
    // background until a bitmap is set.
    m_pictures[1].SetBitmap(m_bModel68 ? 306 : 327);

    // Button i belongs to row i of kButtons, so the table and m_buttons must keep the same order.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i].Create(this, static_cast<UINT>(kButtons[i].id), kButtons[i].x,
                                 kButtons[i].y))
            return false;
    }
    // This order differs from the table in one place: row 9, PLAY2S, is loaded before row 7, PLAY.
    // A button can take its size from the bitmaps only after they are loaded.
    for (int i : kBitmapOrder) {
        CTSBitmapButton& button = m_buttons[static_cast<size_t>(i)];
        if (!button.LoadWordBitmaps(kButtons[i].word))
            return false;
        button.SizeToContent();
    }
    // String 8105 holds a number as text. A missing string comes back empty, and atoi turns it
    // into 0.
    const int top = SlideCaptionTop(std::atoi(ResourceString(m_hResources, 8105).c_str()));
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonPlace& place = kButtons[i];
        // SLIDE is the row without a caption, and it keeps its bitmaps alone.
        if (place.caption == 0)
            continue;
        RECT rect = place.captionRect;
        // The slide buttons share one caption top. If it is 3, the caption runs from 3 to 23, the
        // same rows as on PAUSE.
        if (place.slideFont) {
            rect.top = top;
            rect.bottom = top + 20;
        }
        m_buttons[i].SetCaption(ResourceString(m_hResources, static_cast<UINT>(place.caption)),
                                rect);
    }
    return true;
}

// Makes the icon, the changing texts, the fixed labels, the help picture and the help text. A
// failure leaves the controls made so far in place, and they go with the frame.
bool CMainFrame::CreateTexts() {
    // Each row names its control by pointer, so the rows need not follow m_statics: the page
    // number, index 3, is made before the document name, index 2.
    struct TextPlace {
        CStatic* control;
        int id;
        RECT rect;
        int text; // string id
    };
    // Status, job and help texts.
    const TextPlace texts[] = {
        {&m_statics[0], IDC_STATUS_TEXT, {60, 80, 240, 110}, 9032},
        {&m_statics[1], IDC_JOB_SOURCE, {115, 142, 245, 162}, 9091},
        {&m_statics[3], IDC_PAGE_NUMBER, {115, 177, 245, 197}, 9091},
        {&m_statics[2], IDC_DOC_NAME, {115, 207, 245, 247}, 9092},
    };
    CStatic& icon = m_statics[4];
    if (!icon.Create("", kIconStyle, {15, 73, 47, 105}, this, IDC_STATUS_ICON))
        return false;
    icon.SetIcon(LoadIconA(m_hResources, MAKEINTRESOURCEA(3352)));
    for (const TextPlace& t : texts) {
        if (!t.control->Create(ResourceString(m_hResources, static_cast<UINT>(t.text)).c_str(),
                               kStaticStyle, t.rect, this, static_cast<UINT>(t.id)))
            return false;
    }
    // Slot i of m_heapStatics takes row i, so 9096 sits at index 1 and 9095 at index 2. For these
    // three labels the control id is also the string id.
    const struct {
        int id;
        RECT rect;
        int text;
    } labels[] = {{9094, {15, 142, 110, 162}, 9094},
                  {9096, {15, 177, 110, 207}, 9096},
                  {9095, {15, 207, 110, 227}, 9095},
                  {IDC_SLIDE_HINT, {310, 68, 560, 93}, 9100}};
    for (size_t i = 0; i < m_heapStatics.size(); ++i) {
        m_heapStatics[i] = std::make_unique<CStatic>();
        if (!m_heapStatics[i]->Create(
                ResourceString(m_hResources, static_cast<UINT>(labels[i].text)).c_str(),
                kStaticStyle, labels[i].rect, this, static_cast<UINT>(labels[i].id)))
            return false;
    }
    // This picture uses the plain static style, without the tab stop that the two printer pictures
    // have.
    if (!m_pictures[0].Create("", kStaticStyle, {300, 100, 560, 245}, this, IDC_HELP_PICTURE))
        return false;
    m_pictures[0].SetBitmap(4010);
    return m_statics[5].Create("1. Solution", kStaticStyle, {285, 250, 565, 340}, this,
                               IDC_HELP_TEXT) != FALSE;
}

// Gives three groups of controls one font each. SLIDE is in no group, as it shows no caption.
void CMainFrame::ApplyFonts() {
    // A missing control or font is skipped, which leaves the control with the font it had.
    // WM_SETFONT hands over no ownership, so m_fonts must keep the fonts for as long as the
    // controls use them; FALSE asks for no immediate redraw.
    auto set = [](HWND control, HFONT font) {
        if (control != nullptr && font != nullptr)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    };
    for (int id : {9094, 9095, 9096, IDC_STATUS_TEXT, IDC_HELP_TEXT, IDC_SLIDE_HINT})
        set(Child(id), m_fonts.f1);
    for (int id : {IDC_JOB_SOURCE, IDC_DOC_NAME, IDC_PAGE_NUMBER, IDC_EXPAND, IDC_REDUCE,
                   IDC_DELETE, IDC_RESUME, IDC_PAUSE})
        set(Child(id), m_fonts.f2);
    for (int id : {IDC_BACK, IDC_NEXT, IDC_QUIT, IDC_PLAY, IDC_PLAY2S})
        set(Child(id), m_fonts.f3);
}
