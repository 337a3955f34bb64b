// Reordering by a drag: the selected jobs behind the head go to the drop
// row, the queue file follows; the head and stale drop rows move nothing.
#include "control_fixture.h"

namespace {

class ReorderTest : public ControlTest {
  protected:
    // Jobs A to E queued while the printer is held paused.
    void QueueFive() {
        ASSERT_TRUE(Start(""));
        Frame()->OnPause();
        for (const char* name : {"A.TMP", "B.TMP", "C.TMP", "D.TMP", "E.TMP"}) {
            Notify(name);
        }
        ASSERT_EQ(Doc()->GetJobCount(), 5);
    }
    std::string Order() const {
        std::string out;
        for (int i = 0; i < Doc()->GetJobCount(); ++i) {
            out += Doc()->GetJob(i)->m_record.fileName[0];
        }
        return out;
    }
    // The order the queue file holds now.
    std::string FileOrder() {
        Put("C/COPY.QUE", Get("C/RLQ4X00/SPOOLER.QUE"));
        CTsncpDoc reread;
        if (!reread.OnOpenDocument("C:\\COPY.QUE")) {
            return "unreadable";
        }
        std::string out;
        for (int i = 0; i < reread.GetJobCount(); ++i) {
            out += reread.GetJob(i)->m_record.fileName[0];
        }
        return out;
    }
    void SelectRows(std::initializer_list<int> rows) {
        CListCtrl& list = Frame()->GetQueueView()->GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            list.SetItemState(i, 0, LVIS_SELECTED);
        }
        for (int row : rows) {
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
        Frame()->GetQueueView()->SyncSelection();
    }
    // A drag as the view sees it: begin, a move over each row, the release.
    void Drag(std::initializer_list<int> over) {
        CQueueView* view = Frame()->GetQueueView();
        view->BeginDrag();
        for (int row : over) {
            view->DragOver(row);
        }
        view->Drop();
    }
};

TEST_F(ReorderTest, SelectedJobsMoveUpOrDownAndTheQueueFileFollows) {
    struct Case {
        const char* name;
        int drop;
        const char* order;
    };
    const Case cases[] = {{"up onto B", 1, "ACEBD"}, {"down onto D", 3, "ABDCE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        QueueFive();
        SelectRows({2, 4});
        Drag({2, c.drop});
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(FileOrder(), c.order);
        EXPECT_EQ(Frame()->GetQueueView()->GetListCtrl().GetSelectedCount(), 0u);
        EXPECT_TRUE(tsuser::MessageBoxLog().empty());
    }
}

TEST_F(ReorderTest, TheHeadNeitherMovesNorTakesADrop) {
    QueueFive();
    SelectRows({0, 2});
    Drag({3});
    EXPECT_EQ(Order(), "ABCDE");
    ASSERT_EQ(tsuser::MessageBoxLog().size(), 1u);
    EXPECT_EQ(tsuser::MessageBoxLog()[0].text, "The job at the head of the queue cannot be moved.");
    EXPECT_FALSE(Frame()->GetQueueView()->m_bDragging);

    tsuser::ClearMessageBoxLog();
    SelectRows({2});
    Drag({1, 0});
    EXPECT_EQ(Order(), "ABCDE");
    EXPECT_EQ(tsuser::MessageBoxLog().size(), 1u) << "dropped onto the head";

    // Onto a selected row, or with no row under the pointer: nothing.
    tsuser::ClearMessageBoxLog();
    SelectRows({2, 3});
    Drag({3});
    Drag({});
    EXPECT_EQ(Order(), "ABCDE");
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
}

TEST_F(ReorderTest, ADropRowLeftBehindByAShorterListMovesNothing) {
    QueueFive();
    SelectRows({2});
    CQueueView* view = Frame()->GetQueueView();
    view->BeginDrag();
    view->DragOver(4);
    // The head job ends under the drag: the list is one shorter.
    Doc()->RemoveJob(0);
    Doc()->SelectJob(1, TRUE);
    view->Drop();
    EXPECT_EQ(Order(), "BCDE");
    EXPECT_FALSE(Doc()->MoveSelectedJobs(4));
    EXPECT_FALSE(Doc()->MoveSelectedJobs(-1));
    EXPECT_EQ(Order(), "BCDE");
}

TEST_F(ReorderTest, DragCursorsFollowTheSelectionCount) {
    QueueFive();
    CQueueView* view = Frame()->GetQueueView();
    HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    ::SetCursor(arrow);
    SelectRows({2});
    view->BeginDrag();
    EXPECT_EQ(::GetCursor(), view->m_hCursorOne);
    EXPECT_NE(view->m_hCursorOne, nullptr);
    view->Drop();
    EXPECT_EQ(::GetCursor(), arrow) << "the cursor before the drag comes back";
    SelectRows({2, 3});
    view->BeginDrag();
    EXPECT_EQ(::GetCursor(), view->m_hCursorMany);
    EXPECT_NE(view->m_hCursorMany, nullptr);
    // Losing the focus ends the drag.
    view->m_bHasFocus = FALSE;
    view->DragOver(4);
    EXPECT_FALSE(view->m_bDragging);
    EXPECT_EQ(::GetCursor(), arrow);
}

} // namespace
