// The report list view: columns and rows, states and their notices, hit
// tests, selection by the mouse, drags, double clicks, keys, rows drawn by
// the parent, and a header divider dragged to a new width.
#include "control_host.h"
#include "window_picture.h"

#include <string>

namespace {

using comctltest::Log;

// Drives a report list view through its messages and through simulated mouse and keyboard input,
// then checks its answers, the notices in the host's log and its pixels. MakeList builds the same
// three columns of 100 pixels with rows named by their index, and the expected texts and widths
// follow from that. It clears the log last, so a test sees just the notices it causes. Row
// positions are asked of the control, not written down, because the row height is the control's
// own choice.
constexpr int kListId = 7;

class ListViewTest : public comctltest::ControlTest {
  protected:
    HWND MakeList(DWORD style, int rows = 4) {
        HWND list = CreateWindowExA(
            0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 400, 200, host_,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
        EXPECT_NE(list, nullptr);
        const char* headings[] = {"Title", "Kind", "Size"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNA col{};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            col.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            col.cx = 100;
            col.pszText = const_cast<char*>(headings[c]);
            col.iSubItem = c;
            // The insert messages answer with the index given, so an equal number shows that the
            // column landed where it was asked for.
            EXPECT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col)), c);
        }
        for (int r = 0; r < rows; ++r) {
            // The text field is a plain char pointer, so it needs a string that can be written to
            // and that lives until SendMessageA returns.
            std::string title = "Job " + std::to_string(r);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = r;
            item.pszText = title.data();
            EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), r);
            // Row 2 gets "30 KB". Column 1 is never filled, which a test below uses to read an
            // unset subitem.
            std::string size = std::to_string((r + 1) * 10) + " KB";
            item.iSubItem = 2;
            item.pszText = size.data();
            SendMessageA(list, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&item));
        }
        // Filling the list may itself cause notices.
        Log().notices.clear();
        return list;
    }
    static std::string Text(HWND list, int row, int sub) {
        char buffer[64] = {};
        LVITEMA item{};
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    static UINT State(HWND list, int row) {
        return static_cast<UINT>(
            SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
    }
    // Just the bits in mask change, so a state of 0 with a mask clears them and a bit outside the
    // mask stays as it was.
    static void SetState(HWND list, int row, UINT state, UINT mask) {
        LVITEMA item{};
        item.state = state;
        item.stateMask = mask;
        SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
    static RECT ItemRect(HWND list, int row, int part = LVIR_BOUNDS) {
        // The message takes the wanted part in the left field and then overwrites the whole
        // rectangle with its answer.
        RECT rc{part, 0, 0, 0};
        SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc));
        return rc;
    }
    // The default x of 40 lies in the first column, and y is the middle of the row.
    static POINT RowPoint(HWND list, int row, int x = 40) {
        RECT rc = ItemRect(list, row);
        return POINT{x, (rc.top + rc.bottom) / 2};
    }
    // A press with keys held, as the mouse gives it.
    void ClickWith(HWND list, POINT at, WPARAM keys) {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        // Ctrl and Shift travel in wParam, so no key has to be held. Both messages are queued
        // before Pump starts, so the release is there should the press handler look for it. The
        // release carries no MK_LBUTTON because the button is up by then.
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, where);
        PostMessageA(list, WM_LBUTTONUP, keys, where);
        Pump();
    }
    std::vector<int> Selected(HWND list) {
        std::vector<int> rows;
        for (int i = -1;
             (i = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;) {
            rows.push_back(i);
        }
        return rows;
    }
};

TEST_F(ListViewTest, ColumnsRowsAndSubitems) {
    HWND list = MakeList(LVS_REPORT);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(Text(list, 2, 0), "Job 2");
    EXPECT_EQ(Text(list, 2, 2), "30 KB");
    EXPECT_EQ(Text(list, 2, 1), "") << "a subitem never set is empty";
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 100);
    EXPECT_TRUE(SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(60, 0)));
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 60);
    // 100 + 60 + 100, with the second column at its new width.
    EXPECT_EQ(ItemRect(list, 0).right, 260) << "a row is as wide as its columns";

    char heading[16] = {};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = heading;
    col.cchTextMax = sizeof heading;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&col)));
    EXPECT_STREQ(heading, "Size");
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);

    char small[4] = {};
    LVITEMA cut{};
    cut.pszText = small;
    cut.cchTextMax = sizeof small;
    // Four bytes hold three characters and the terminator, so "Job 3" becomes "Job" and the answer
    // is the number copied, 3.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMTEXTA, 3, reinterpret_cast<LPARAM>(&cut)), 3);
    EXPECT_STREQ(small, "Job") << "cut to the caller's buffer";

    EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 1, 0));
    // The rows below a deleted one move up, so the old row 2 now answers at index 1.
    EXPECT_EQ(Text(list, 1, 0), "Job 2");
    EXPECT_FALSE(SendMessageA(list, LVM_DELETEITEM, 9, 0));
    LVITEMA bad{};
    bad.mask = LVIF_TEXT;
    bad.iSubItem = 1;
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&bad)), -1)
        << "rows are inserted by their item, not a subitem";
    EXPECT_TRUE(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, StatesFocusAndNextItems) {
    HWND list = MakeList(LVS_REPORT);
    SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The focus moves from row 1 to row 3 while both stay selected: focus belongs to a single row,
    // selection does not.
    SetState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(State(list, 1), static_cast<UINT>(LVIS_SELECTED)) << "one row has the focus";
    EXPECT_EQ(State(list, 3), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 3);
    // The search goes upwards from row 3, passes row 2, which is not selected, and stops at row 1.
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 3, LVNI_SELECTED | LVNI_ABOVE), 1);
    const comctltest::Notice* changed = Log().Find(LVN_ITEMCHANGED);
    ASSERT_NE(changed, nullptr);
    // Find gives the first notice, and that came from the first SetState call.
    EXPECT_EQ(changed->item, 1);
    // The state is 0 and the mask names the selected bit, so this takes the selection off and
    // leaves the focus alone.
    SetState(list, -1, 0, LVIS_SELECTED);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0) << "-1 is every row";
}

TEST_F(ListViewTest, HitTestAndRectangles) {
    HWND list = MakeList(LVS_REPORT, 2);
    const RECT row0 = ItemRect(list, 0);
    const RECT row1 = ItemRect(list, 1);
    EXPECT_GE(row0.top, 20) << "rows lie under the header";
    EXPECT_EQ(row1.top, row0.bottom);
    const struct {
        POINT at;
        int item;
        UINT flags;
        int subItem;
    } cases[] = {
        {{5, row0.top + 2}, 0, LVHT_ONITEMLABEL, 0},
        {{150, row1.top + 2}, 1, LVHT_ONITEMLABEL, 1},
        {{250, row1.bottom - 1}, 1, LVHT_ONITEMLABEL, 2},
        {{50, row1.bottom + 5}, -1, LVHT_BELOW, 0},
        {{350, row0.top + 2}, -1, LVHT_TORIGHT, 0},
        {{50, 5}, -1, LVHT_ABOVE, 0},
    };
    for (const auto& c : cases) {
        LVHITTESTINFO info{};
        info.pt = c.at;
        EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item)
            << c.at.x << "," << c.at.y;
        EXPECT_EQ(info.flags, c.flags) << c.at.x << "," << c.at.y;
        EXPECT_EQ(info.iSubItem, c.subItem) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ListViewTest, MouseSelectsTogglesAndExtends) {
    HWND list = MakeList(LVS_REPORT | LVS_SHOWSELALWAYS, 5);
    std::string error;
    ASSERT_TRUE(tsuser::input::Click(list, RowPoint(list, 1), &error)) << error;
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    EXPECT_EQ(GetFocus(), list);
    // Each step builds on the selection and the anchor left by the one before, so the order of
    // these clicks matters.
    ClickWith(list, RowPoint(list, 3), MK_CONTROL);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3})) << "Ctrl adds a row";
    ClickWith(list, RowPoint(list, 1), MK_CONTROL);
    EXPECT_EQ(Selected(list), std::vector<int>{3}) << "Ctrl takes a selected row away";
    // The Ctrl click on row 1 moved the anchor there even though it took the row out of the
    // selection. Shift then selects from 1 to 0 and drops row 3.
    ClickWith(list, RowPoint(list, 0), MK_SHIFT);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1})) << "Shift: from the anchor (row 1)";
    ASSERT_TRUE(tsuser::input::Click(list, RowPoint(list, 4), &error)) << error;
    EXPECT_EQ(Selected(list), std::vector<int>{4});
    // The list is 200 high and this point is near its lower edge, under the five rows.
    ASSERT_TRUE(tsuser::input::Click(list, POINT{50, 190}, &error)) << error;
    EXPECT_TRUE(Selected(list).empty()) << "a click beside the rows selects none";
    const comctltest::Notice* click = Log().Find(NM_CLICK);
    ASSERT_NE(click, nullptr);
    // The first click of the test was on row 1.
    EXPECT_EQ(click->item, 1);
}

TEST_F(ListViewTest, DraggingSelectedRowsBeginsADragTheParentCaptures) {
    HWND list = MakeList(LVS_REPORT, 5);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    SetState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    // Setting the two states has caused notices of its own, and the checks below are about the
    // drag.
    Log().notices.clear();
    Log().onNotify = [&](const NMHDR& n) -> LRESULT {
        if (n.code == LVN_BEGINDRAG) {
            SetCapture(host_); // what a view does with a drag it takes over
        }
        return 0;
    };
    std::string error;
    const POINT from = RowPoint(list, 3);
    ASSERT_TRUE(tsuser::input::Drag(list, from, RowPoint(list, 0), &error)) << error;
    const comctltest::Notice* drag = Log().Find(LVN_BEGINDRAG);
    ASSERT_NE(drag, nullptr);
    // The notice names the row that was pressed and the point of the press, not where the pointer
    // had got to when the drag was noticed.
    EXPECT_EQ(drag->item, 3);
    EXPECT_EQ(drag->at.y, from.y);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3})) << "both rows travel";
    // The host took the capture inside the notice. The list must not take it back or release it
    // when its own handler goes on.
    EXPECT_EQ(GetCapture(), host_);
    EXPECT_EQ(Log().Find(NM_CLICK), nullptr) << "a drag is no click";
    // The next click has to reach the list, and with the capture still held it would go to the
    // host.
    ReleaseCapture();

    Log().notices.clear();
    ASSERT_TRUE(tsuser::input::Click(list, RowPoint(list, 2), &error)) << error;
    EXPECT_EQ(Log().Find(LVN_BEGINDRAG), nullptr) << "a click is no drag";
}

TEST_F(ListViewTest, DoubleClickAndKeysReachTheParent) {
    HWND list = MakeList(LVS_REPORT, 3);
    std::string error;
    ASSERT_TRUE(tsuser::input::DoubleClick(list, RowPoint(list, 2), &error)) << error;
    const comctltest::Notice* dbl = Log().Find(NM_DBLCLK);
    ASSERT_NE(dbl, nullptr);
    EXPECT_EQ(dbl->item, 2);
    // The double click left row 2 selected and with the focus, so one Up leads to row 1.
    ASSERT_TRUE(tsuser::input::PressKeys(list, {VK_UP}, &error)) << error;
    const comctltest::Notice* key = Log().Find(LVN_KEYDOWN);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->key, VK_UP);
    EXPECT_EQ(Selected(list), std::vector<int>{1}) << "Up moves the selection";
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 1);
}

TEST_F(ListViewTest, OwnerDrawnRowsAreDrawnByTheParent) {
    HWND list = MakeList(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 3);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    // Painting done before the picture is taken may already have logged requests, and exactly one
    // for each row is expected below.
    Log().draws.clear();
    auto picture = testsupport::ShootWindow(host_, root_ / "owner_drawn.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    ASSERT_EQ(Log().draws.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        const DRAWITEMSTRUCT& d = Log().draws[i];
        EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTVIEW));
        EXPECT_EQ(d.CtlID, static_cast<UINT>(kListId));
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.hwndItem, list);
        const RECT bounds = ItemRect(list, static_cast<int>(i));
        // The rectangle sent to the parent must be the one the list reports for the row, or the
        // parent would paint beside it.
        EXPECT_TRUE(EqualRect(&d.rcItem, &bounds)) << i;
        EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1) << i;
    }
    auto at = [&](int row) {
        POINT p = RowPoint(list, row);
        return comctltest::PixelAt(picture, host_, list, p.x, p.y);
    };
    // The default row colour of the log. Row 1 has the red that HostProc uses for a selected item.
    EXPECT_EQ(at(0), RGB(0, 128, 0)) << "the parent's paint lies in the row";
    EXPECT_EQ(at(1), RGB(200, 0, 0)) << "the selected row as the parent drew it";
}

TEST_F(ListViewTest, RowsShowTheirImagesAndTexts) {
    HWND list = MakeList(LVS_REPORT | LVS_SHOWSELALWAYS, 2);
    // The left half is white, which becomes clear below, and the right half is blue.
    HBITMAP strip =
        Bitmap(16, 16, [](int x, int) { return x < 8 ? RGB(255, 255, 255) : RGB(0, 0, 255); });
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    ImageList_AddMasked(images, strip, RGB(255, 255, 255));
    DeleteObject(strip);
    // The answer is the image list set before, and there was none.
    EXPECT_EQ(SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)),
              0);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    auto picture = testsupport::ShootWindow(host_, root_ / "rows.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    auto px = [&](int x, int y) { return comctltest::PixelAt(picture, host_, list, x, y); };
    const RECT icon = ItemRect(list, 0, LVIR_ICON);
    // Offset 12 falls in the blue half, which starts at 8, and offset 2 in the clear half, where
    // the list's own background must show.
    EXPECT_EQ(px(icon.left + 12, icon.top + 8), RGB(0, 0, 255)) << "the picture";
    EXPECT_EQ(px(icon.left + 2, icon.top + 8), GetSysColor(COLOR_WINDOW)) << "its clear half";
    const RECT label = ItemRect(list, 1, LVIR_LABEL);
    // The point is at the far right of the label, away from the short text, so no glyph can cover
    // the highlight. LVS_SHOWSELALWAYS keeps the highlight in a list without the focus.
    EXPECT_EQ(px(label.right - 3, label.top + 3), GetSysColor(COLOR_HIGHLIGHT))
        << "a selected row is highlighted";
    int dark = 0;
    const RECT text = ItemRect(list, 0, LVIR_LABEL);
    for (int y = text.top; y < text.bottom; ++y) {
        for (int x = text.left; x < text.left + 40; ++x) {
            // Counts pixels whose red byte is dark. The exact shape of the letters depends on the
            // font, so the test asks for more than ten of them and not for a given pattern.
            dark += (px(x, y) & 0xFF) < 96;
        }
    }
    EXPECT_GT(dark, 10) << "the title's glyphs";
    DestroyWindow(list); // without LVS_SHAREIMAGELISTS the list takes its images along
    // The handle is already dead, so destroying it again must fail.
    EXPECT_FALSE(ImageList_Destroy(images));
}

TEST_F(ListViewTest, DraggingAHeaderDividerChangesTheColumn) {
    HWND list = MakeList(LVS_REPORT);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(IsWindowVisible(header));
    std::string error;
    // The first divider is at x 100, the end of column 0, and moving it by 40 makes that column
    // 140 wide.
    ASSERT_TRUE(tsuser::input::Drag(header, POINT{100, 10}, POINT{140, 10}, &error)) << error;
    const comctltest::Notice* changed = Log().Find(HDN_ITEMCHANGEDA);
    ASSERT_NE(changed, nullptr) << "the list passes its header's notices on";
    // The notice still names the header as its sender, though it reaches the host by way of the
    // list.
    EXPECT_EQ(changed->from, header);
    EXPECT_EQ(changed->item, 0);
    EXPECT_EQ(changed->width, 140);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 140);
    // 140 + 100 + 100: the rows follow the new width.
    EXPECT_EQ(ItemRect(list, 0).right, 340);

    Log().notices.clear();
    // Column 0 now ends at 140, so x 60 is in the middle of a heading and the drag moves no
    // divider.
    ASSERT_TRUE(tsuser::input::Drag(header, POINT{60, 10}, POINT{90, 10}, &error)) << error;
    EXPECT_EQ(Log().Find(HDN_ITEMCHANGEDA), nullptr) << "a press away from a divider";
}

} // namespace

namespace {

TEST_F(ListViewTest, ParentMayDestroyTheListInsideANotice) {
    HWND list = MakeList(LVS_REPORT, 3);
    Log().onNotify = [&](const NMHDR& n) -> LRESULT {
        // Destroying the list could bring further notices from it. IsWindow keeps the handler from
        // acting on a window that is already gone.
        if (n.code == LVN_ITEMCHANGED && IsWindow(list)) {
            DestroyWindow(list);
        }
        return 0;
    };
    // Selecting the pressed row sends LVN_ITEMCHANGED, so the list is destroyed while its own
    // button handler is still running. That handler must not use the list's data after the notice
    // returns.
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
    Pump();
    EXPECT_FALSE(IsWindow(list)) << "gone, and the press that was running finished safely";
}

} // namespace

namespace {

TEST_F(ListViewTest, CallbackTextsAreAskedOfTheParent) {
    HWND list = MakeList(LVS_REPORT, 0);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // This value is a marker and not the address of a text. It tells the list to ask its parent
    // whenever the text is needed.
    item.pszText = LPSTR_TEXTCALLBACKA;
    ASSERT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    Log().onNotify = [](const NMHDR& n) -> LRESULT {
        if (n.code == LVN_GETDISPINFOA) {
            // NMHDR is the first member of the larger structure, so the header's address is the
            // structure's as well. The const is cast away because the parent answers by writing
            // into it.
            auto& info = const_cast<NMLVDISPINFOA&>(reinterpret_cast<const NMLVDISPINFOA&>(n));
            // The text goes into the buffer the list supplies, and its size is the limit for
            // snprintf.
            snprintf(info.item.pszText, static_cast<size_t>(info.item.cchTextMax), "Asked for %d",
                     info.item.iSubItem);
        }
        return 0;
    };
    // The request carries the subitem asked for, 0 here, and the answer comes back through the
    // same message as a stored text.
    EXPECT_EQ(Text(list, 0, 0), "Asked for 0");
}

} // namespace
