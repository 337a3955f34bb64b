// The status display's engine: the poll of an idle printer, the library's
// notices, the four timers and the rules by which the window may close. It
// runs on the window's thread and works through a StatusView.
#pragma once

#include <cstdint>

#include "frame_list.h"
#include "job_info.h"
#include "slide_list.h"
#include "status_library.h"
#include "status_table.h"
#include "status_view.h"

// Control ids.
inline constexpr int IDC_STATUS_TEXT = 2071;
inline constexpr int IDC_JOB_SOURCE = 2072;
inline constexpr int IDC_DOC_NAME = 2073;
inline constexpr int IDC_PAGE_NUMBER = 2074;
inline constexpr int IDC_HELP_TEXT = 2078;
inline constexpr int IDC_HELP_PICTURE = 2081;
inline constexpr int IDC_SLIDE_HINT = 2082;
inline constexpr int IDC_STATUS_ICON = 3201;
inline constexpr int IDC_PICTURE68_RIGHT = 5000;
inline constexpr int IDC_PICTURE68_LEFT = 5001;
inline constexpr int IDC_PICTURE_RIGHT = 5002;
inline constexpr int IDC_PICTURE_LEFT = 5003;
inline constexpr int IDC_EXPAND = 2001;
inline constexpr int IDC_REDUCE = 2002;
inline constexpr int IDC_PAUSE = 2011;
inline constexpr int IDC_RESUME = 2012;
inline constexpr int IDC_DELETE = 2014;
inline constexpr int IDC_SLIDE = 2020;
inline constexpr int IDC_BACK = 2021;
inline constexpr int IDC_NEXT = 2022;
inline constexpr int IDC_PLAY = 2023;
inline constexpr int IDC_PLAY2S = 2024;
inline constexpr int IDC_QUIT = 2025;

// Timers.
inline constexpr int TIMER_SLIDESHOW = 100;
inline constexpr int TIMER_POLL = 101;
inline constexpr int TIMER_BUSYICON = 102;
inline constexpr int TIMER_ANIMATION = 103;
// While a job is shown: asks the library whether the job still exists, so a
// display whose printing process died before the job's last notice can close.
inline constexpr int TIMER_JOBWATCH = 104;

inline constexpr int STATUS_READY = 0;
inline constexpr int STATUS_LOCKED = 1;
inline constexpr int STATUS_PRINTING = 215;
inline constexpr int STATUS_PAUSED = 216;
inline constexpr int STATUS_NOT_KNOWN = 221;

inline constexpr uint32_t OWNER_FREE = 0xFF;
inline constexpr uint32_t OWNER_LIBRARY = 0x21;

class StatusEngine {
  public:
    StatusEngine(StatusView& view, StatusLibrary library, HMODULE resources, bool startedByUser,
                 bool model68);

    // Once the window exists: buttons, registration, poll timer, first display.
    void Initialise(void* window);
    int PollStatus();
    void ShowStatus(int code, bool force);
    // A forced refresh (QUIT, EXPAND) of the number last shown.
    void Refresh() { ShowStatus(m_lastShownCode, true); }
    void StartAnimation();
    void EnableButtons(bool pause, bool resume, bool del);
    void OnTimer(int id);
    // WM_TSJOBNOTIFY: 1 when the notice could not be fetched, else 0.
    long OnJobNotify();
    // WM_CLOSE; a close that arrives while not idle waits until idle is set.
    void OnClose();
    long OnCloseIfIdle();

    // The commands that touch the engine's state.
    void OnExpandReduce(int command);
    void OnPause();
    void OnResume();
    void OnDelete(const std::function<bool()>& askYes);
    void OnSlide();
    void OnNext();
    void OnBack();
    void OnPlay(int command);
    void OnQuit() { Refresh(); }
    void ShowSlideControls(bool show);
    // Runs a modal step (a box, a dialog) with idle cleared, then applies a
    // close that came meanwhile.
    void WhileBusy(const std::function<void()>& step);

    // The button of a focus position (0 to 8).
    int ButtonAt(int position) const;
    void FocusNext();
    // The command of the button that has the focus (40002), 0 for any other control.
    int PressFocused();

    // State read by the window and the tests.
    const StatusRow* CurrentRow() const { return m_currentRow; }
    int CurrentCode() const { return m_currentRow ? m_currentRow->code : -1; }
    int LastShownCode() const { return m_lastShownCode; }
    int LastPolledStatus() const { return m_lastPolledStatus; }
    bool Idle() const { return m_idle; }
    bool DirectJob() const { return m_directJob; }
    bool JobShown() const { return m_jobShown; }
    bool SlideShowRunning() const { return m_slideShowRunning; }
    bool BusyIconRunning() const { return m_busyIconRunning; }
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    bool ServiceBoxUp() const { return m_serviceBoxUp; }
    void SetServiceBoxUp(bool up) { m_serviceBoxUp = up; }
    bool Model68() const { return m_model68; }
    const JobInfo& Job() const { return m_job; }
    const StatusLibrary& Library() const { return m_library; }
    int FocusPosition() const { return m_focusPosition; }

  private:
    void ShowJob(const JobRecord& record);
    void ShowSlide(const Slide& slide);
    bool SlideButtonUsable(int button);
    void EnterJobState();
    void EndOfJob(bool postClose);
    void OnJobStatus(const JobRecord& record);
    void OnPrinterState(uint32_t value);
    void StartBusyIcon();
    void StopBusyIcon();
    void StopSlideShow();
    void StartPoll();
    void SetIdle();
    void Close();
    uint32_t AckSettings() const;

    StatusView& m_view;
    StatusLibrary m_library;
    HMODULE m_resources;
    bool m_startedByUser;
    bool m_model68;
    void* m_window = nullptr;

    const StatusRow* m_currentRow = nullptr; // none
    int m_lastShownCode = STATUS_NOT_KNOWN;
    int m_lastNotifiedStatus = -1; // none
    int m_lastPolledStatus = 0;
    bool m_serviceBoxUp = false;
    bool m_idle = true;
    bool m_polling = false;   // a poll runs: keeps another from starting inside it
    bool m_directJob = false; // between a direct job's start and end notices
    bool m_jobShown = false;  // between a job's first notice and its end
    bool m_closePending = false;
    bool m_slideShowRunning = false;
    bool m_busyIconRunning = false;
    int m_busyIconIndex = 0;
    bool m_minimisedOnce = false;
    bool m_expanded = true;
    bool m_picturesHidden = false;
    int m_focusPosition = 0;
    JobInfo m_job;
    FrameList m_frames;
    SlideList m_slides;
};
