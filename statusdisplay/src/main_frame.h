// CMainFrame: the status display's one window: a fixed frame of 584 by 405
// pixels with three sunken panels, the printer pictures, the status icon and
// texts, the job fields, the help picture and text and eleven bitmap
// buttons. The engine (StatusEngine) decides what they show; the frame
// routes its messages and commands to it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "frame_status_view.h"
#include "picture_static.h"
#include "status_engine.h"
#include "status_fonts.h"
#include "sunken_panel.h"
#include "ts_bitmap_button.h"
#include "tsframework.h"

// What the application hands the frame before it is created.
struct FrameSetup {
    StatusLibrary library;
    bool startedByUser = true;
    HINSTANCE program = nullptr; // the module whose resources hold icon 3200
};

inline constexpr UINT ID_VERSION_ITEM = 1100;
inline constexpr UINT ID_FOCUS_NEXT = 40001;
inline constexpr UINT ID_PRESS_FOCUSED = 40002;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
  public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with the class of PreCreateWindow, the title and the
    // outer rectangle; false when creation failed (the object is then gone).
    BOOL Create(LPCSTR title, const RECT& rect, FrameSetup setup);
    // The window class: no class style, the arrow, a 0xC0C0C0 background and icon 3200.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

    StatusEngine* Engine() { return m_engine.get(); }
    HWND Child(int id) const { return ::GetDlgItem(m_hWnd, id); }
    CTSBitmapButton* Button(int id);
    CPictureStatic* Picture(int id);
    bool Model68() const { return m_bModel68; }
    const std::string& Title() const { return m_strProgramTitle; }
    HMODULE Resources() const { return m_hResources; }
    // Close of the system menu, greyed while a job is shown.
    void EnableCloseItem(bool enable);

    // The window's accelerators "TPSDACC".
    BOOL PreTranslateMessage(MSG* msg) override;
    // Statics show on white; the dialog colour is the frame's grey.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT nCtlColor) override;

  protected:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);
    LRESULT OnTimer(WPARAM, LPARAM);
    LRESULT OnCloseMessage(WPARAM, LPARAM);
    LRESULT OnJobNotify(WPARAM, LPARAM);
    LRESULT OnCloseIfIdle(WPARAM, LPARAM);
    LRESULT OnSysCommand(WPARAM, LPARAM);
    LRESULT OnSetFocus(WPARAM, LPARAM);

    void OnExpand() { m_engine->OnExpandReduce(IDC_EXPAND); }
    void OnReduce() { m_engine->OnExpandReduce(IDC_REDUCE); }
    void OnPause() { m_engine->OnPause(); }
    void OnResume() { m_engine->OnResume(); }
    void OnDelete();
    void OnSlide() { m_engine->OnSlide(); }
    void OnBack() { m_engine->OnBack(); }
    void OnNext() { m_engine->OnNext(); }
    void OnPlay() { m_engine->OnPlay(IDC_PLAY); }
    void OnPlay2S() { m_engine->OnPlay(IDC_PLAY2S); }
    void OnQuit() { m_engine->OnQuit(); }
    void OnFocusNext() { m_engine->FocusNext(); }
    void OnPressFocused();

  private:
    bool CreateChildren();
    bool CreateButtons();
    bool CreateTexts();
    void ApplyFonts();
    void PrepareSystemMenu();
    void CentreOnScreen();
    void InstallServiceKey();

    FrameSetup m_setup;
    HMODULE m_hResources = nullptr;
    std::string m_strProgramTitle;
    bool m_bModel68 = false;

    // EXPAND, REDUCE, PAUSE, RESUME, DELETE, BACK, NEXT, PLAY, QUIT, PLAY2S, SLIDE.
    std::array<CTSBitmapButton, 11> m_buttons;
    std::array<CSunkenPanel, 3> m_panels;
    // 2071, 2072, 2073, 2074, 3201 (the status icon), 2078.
    std::array<CStatic, 6> m_statics;
    std::array<CPictureStatic, 5> m_pictures; // 2081, 5000, 5001, 5002, 5003
    StatusFonts m_fonts;
    // The labels 9094, 9095, 9096 and the slide hint 2082.
    std::array<std::unique_ptr<CStatic>, 4> m_heapStatics;
    CBrush m_dialogBrush;
    HACCEL m_accelerators = nullptr;

    FrameStatusView m_view;
    std::unique_ptr<StatusEngine> m_engine;
    DECLARE_MESSAGE_MAP()
};
