// Commands routed view, document, frame, application; update objects that
// enable toolbar buttons; a frame closed inside its own handler is destroyed
// only when that handler has returned.
#include <string>
#include <vector>

#include "framework_fixture.h"
#include "ts_user.h"
#include "tsframework.h"

namespace {

// Opens a document with its view and frame through a document template, sends commands to the
// frame and reads in handled which object answered. The ids are spread over four message maps; 105
// is in two of them and 106 in none. The frame's toolbar carries most of the same ids, and the
// idle update enables each button by the handlers found for it. RoutingFrame counts its living
// objects, so the closing test can tell when the frame is deleted.
std::vector<std::string> handled;

class RoutingApp : public CWinApp {
  public:
    RoutingApp() : CWinApp("Routing") {}
    void OnAppCommand() { handled.push_back("app"); }
    void OnBoth() { handled.push_back("app-both"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RoutingApp, CWinApp)
ON_COMMAND(100, OnAppCommand)
ON_COMMAND(105, OnBoth)
END_MESSAGE_MAP()

class RoutingDoc : public CDocument {
    DECLARE_DYNCREATE(RoutingDoc)
  public:
    void OnDocCommand() { handled.push_back("doc"); }
    // Wins over the rule that a handled command is enabled: 102 has OnOff, yet its button goes
    // grey.
    void OnUpdateOff(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnOff() { handled.push_back("doc-off"); }
    // Reading goes straight into the list, so a stream the list cannot read makes the document
    // fail to open.
    void Serialize(CArchive& ar) override { list.Serialize(ar); }
    CObList list;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutingDoc, CDocument)
BEGIN_MESSAGE_MAP(RoutingDoc, CDocument)
ON_COMMAND(101, OnDocCommand)
ON_COMMAND(102, OnOff)
ON_UPDATE_COMMAND_UI(102, OnUpdateOff)
END_MESSAGE_MAP()

class RoutingView : public CListView {
    DECLARE_DYNCREATE(RoutingView)
  public:
    void OnViewCommand() { handled.push_back("view"); }
    void OnBoth() { handled.push_back("view-both"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutingView, CListView)
BEGIN_MESSAGE_MAP(RoutingView, CListView)
ON_COMMAND(103, OnViewCommand)
ON_COMMAND(105, OnBoth)
END_MESSAGE_MAP()

constexpr UINT kCloseInside = WM_USER + 1;

class RoutingFrame : public CFrameWnd {
    DECLARE_DYNCREATE(RoutingFrame)
  public:
    static inline int alive = 0;
    RoutingFrame() { ++alive; }
    ~RoutingFrame() override { --alive; }
    void OnFrameCommand() { handled.push_back("frame"); }
    LRESULT OnCreate(WPARAM w, LPARAM l) {
        // The base class runs first, then the bar is made as a child of the window. Answering -1
        // to WM_CREATE makes the creation of the frame fail.
        if (CFrameWnd::OnCreate(w, l) == -1 || !bar.CreateEx(this, WS_VISIBLE | CBRS_TOP, 0xE800)) {
            return -1;
        }
        // A 0 is a separator: it takes an index but no image. So 102 is at index 3 with image 2.
        const UINT ids[] = {100, 101, 0, 102, 103, 104, 106};
        bar.SetButtons(ids, 7);
        return 0;
    }
    LRESULT OnCloseInside(WPARAM, LPARAM) {
        // Sent, so WM_CLOSE has been handled in full before the next line looks at the window.
        SendMessage(WM_CLOSE);
        // Still here: the window goes when this handler has returned.
        handled.push_back(IsWindow(m_hWnd) && IsDestroyPending() ? "pending" : "gone");
        return 0;
    }
    CToolBar bar;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RoutingFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(RoutingFrame, CFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(kCloseInside, OnCloseInside)
ON_COMMAND(104, OnFrameCommand)
END_MESSAGE_MAP()

class RoutingTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        handled.clear();
        // The template makes all three objects from their runtime classes, which is why they are
        // declared with DYNCREATE.
        app.AddDocTemplate(new CSingleDocTemplate(
            1, RUNTIME_CLASS(RoutingDoc), RUNTIME_CLASS(RoutingFrame), RUNTIME_CLASS(RoutingView)));
        // A null path asks for a new, empty document.
        doc = app.OpenDocumentFile(nullptr);
        ASSERT_NE(doc, nullptr);
        // The cast holds because the template names RoutingFrame as its frame class.
        frame = static_cast<RoutingFrame*>(app.m_pMainWnd);
    }
    void TearDown() override {
        // Null after the test that closes the frame itself; there is then nothing left to destroy.
        if (app.m_pMainWnd != nullptr) {
            app.m_pMainWnd->DestroyWindow();
        }
        FrameworkTest::TearDown();
    }
    RoutingApp app;
    CDocument* doc = nullptr;
    RoutingFrame* frame = nullptr;
};

TEST_F(RoutingTest, CommandsGoViewDocumentFrameApplication) {
    const struct {
        UINT id;
        std::vector<std::string> expected;
    } cases[] = {
        {103, {"view"}}, {101, {"doc"}},       {104, {"frame"}},
        {100, {"app"}},  {105, {"view-both"}}, // the view comes before the application
        {106, {}},                             // nobody handles it
    };
    for (const auto& c : cases) {
        handled.clear();
        // With a high word and lParam of 0 this has the form of a menu command.
        SendMessageA(frame->m_hWnd, WM_COMMAND, c.id, 0);
        EXPECT_EQ(handled, c.expected) << c.id;
    }
}

TEST_F(RoutingTest, IdleUpdateEnablesButtonsByTheirHandlers) {
    app.OnIdle(0);
    const struct {
        int index;
        BOOL enabled;
    } cases[] = {{0, TRUE}, {1, TRUE}, {3, FALSE}, {4, TRUE}, {5, TRUE}, {6, FALSE}};
    // Index 2 is left out because it is the separator. Index 6 is command 106, which has no
    // handler and so is disabled.
    for (const auto& c : cases) {
        EXPECT_EQ(frame->bar.IsButtonEnabled(c.index), c.enabled) << c.index;
    }
    EXPECT_EQ(frame->bar.GetButtonImage(3), 2) << "images count buttons, not separators";
}

TEST_F(RoutingTest, FrameClosedInsideItsHandlerGoesAfterIt) {
    // Kept because the frame object is deleted during the call below, and the frame pointer must
    // not be used after it.
    HWND hwnd = frame->m_hWnd;
    SendMessageA(hwnd, kCloseInside, 0, 0);
    EXPECT_EQ(handled, std::vector<std::string>{"pending"});
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(RoutingFrame::alive, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // Taking WM_QUIT out of the queue also keeps it from the loop of a later test on this thread.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop ends";
}

TEST_F(RoutingTest, DocumentThatDoesNotReadIsRefusedWithTheLoadText) {
    // The length is given because the bytes contain zeros, where a plain C string would end.
    Put("C/BAD.DOC", std::string("\x01\x00\xFF\xFF\x01\x00\x05\x00XY", 10));
    tsuser::ClearMessageBoxLog();
    EXPECT_FALSE(doc->OnOpenDocument("C:\\BAD.DOC"));
    const auto log = tsuser::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, fwtext::kLoadFailed);
    EXPECT_EQ(log[0].caption, "Routing");
}

} // namespace
