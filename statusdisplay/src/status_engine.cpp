/*
 * Drives the status window from two sources: a poll timer for an idle printer and the library's
 * notices once a job is shown. Both end in ShowStatus, which turns a code into a table row and
 * redraws help, slides and animation when the row changes or a refresh is forced. EnterJobState
 * hands over from polling to notices; the end of a job restarts the poll or posts a close,
 * depending on who started the program. m_idle is cleared around polls and modal steps, so that
 * OnClose parks a close and SetIdle carries it out later. Initialise has to run first, as it
 * registers the window.
 */
#include "status_engine.h"

#include <cstring>
#include <string>

#include "shorten_name.h"

namespace {

constexpr int POLL_PERIOD_MS = 5000;
constexpr uint32_t ACK_MINIMISE = 0x1000;
constexpr int SW_SHOWNORMAL_CMD = 1;
constexpr int SW_SHOWMINIMIZED_CMD = 2;

// The high word tells whether there is a job, the low word its state: 0x00010003 gives kind 1 and
// state 3, which Initialise shows as paused.
uint32_t JobKind(uint32_t jobStatus) {
    return jobStatus >> 16;
}

// strnlen stops at the end of the array, so a title that fills it without a terminator is still
// read within bounds.
std::string TitleOf(const JobRecord& record) {
    return std::string(record.title, strnlen(record.title, sizeof record.title));
}

} // namespace

// The view is held by reference and has to outlive the engine; the library's function table is
// moved in.
StatusEngine::StatusEngine(StatusView& view, StatusLibrary library, HMODULE resources,
                           bool startedByUser, bool model68)
    : m_view(view), m_library(std::move(library)), m_resources(resources),
      m_startedByUser(startedByUser), m_model68(model68) {}

// Without the library function the settings read as 0, which means no beep and no minimising.
uint32_t StatusEngine::AckSettings() const {
    return m_library.getPrtJobAckSettings ? m_library.getPrtJobAckSettings() : 0;
}

void StatusEngine::Initialise(void* window) {
    m_window = window;
    EnableButtons(false, false, false);
    m_view.ShowControl(IDC_SLIDE, false);
    m_view.ShowControl(IDC_PLAY, false);
    ShowSlideControls(false);
    m_view.ShowControl(IDC_EXPAND, false);
    m_view.EnableControl(IDC_EXPAND, false);
    m_view.ShowControl(IDC_REDUCE, true);
    m_view.EnableControl(IDC_REDUCE, true);
    m_view.FocusControl(IDC_REDUCE);
    if (m_library.setHandle)
        m_library.setHandle(window, PROGRAM_SLOT_STATUS_DISPLAY);
    StartPoll();
    m_lastShownCode = STATUS_NOT_KNOWN;
    // A start by the library takes printing for granted and skips the job query; later notices
    // correct the display.
    if (!m_startedByUser) {
        ShowStatus(STATUS_PRINTING, false);
        return;
    }
    JobRecord record{};
    const uint32_t jobStatus = m_library.queryJobStatus ? m_library.queryJobStatus(&record) : 0;
    if (JobKind(jobStatus) == 0) {
        m_idle = false;
        // Both flags are set by hand, as in OnTimer: m_polling turns away a poll tick that arrives
        // inside this poll, and the cleared m_idle makes OnClose park a close.
        m_polling = true;
        ShowStatus(PollStatus(), false);
        m_polling = false;
        m_idle = true;
        // A close that came during the first poll waits for the window to be
        // made: applied now it would destroy the window inside its creation.
        if (m_closePending) {
            m_closePending = false;
            m_view.PostClose();
        }
        return;
    }
    // A job already exists, so the poll started above is stopped again and the job watch takes
    // over.
    EnterJobState();
    StartBusyIcon();
    if (record.title[0] != '\0')
        ShowJob(record);
    switch (jobStatus & 0xFFFF) {
    case 3:
        ShowStatus(STATUS_PAUSED, false);
        EnableButtons(false, true, true);
        break;
    case 1:
        ShowStatus(STATUS_PRINTING, false);
        EnableButtons(true, false, true);
        break;
    default:
        break;
    }
}

int StatusEngine::ButtonAt(int position) const {
    switch (position) {
    case 1:
        return IDC_PAUSE;
    case 2:
        return IDC_RESUME;
    case 3:
        return IDC_DELETE;
    case 4:
        return IDC_SLIDE;
    case 5:
        // Two buttons share position 5, and the one returned follows the slide show: PLAY2S while
        // it runs, PLAY while it is stopped.
        return m_slideShowRunning ? IDC_PLAY2S : IDC_PLAY;
    case 6:
        return IDC_BACK;
    case 7:
        return IDC_NEXT;
    case 8:
        return IDC_QUIT;
    default:
        // Position 0 lands here, so the expand or reduce button that fits the present width is the
        // default.
        return m_expanded ? IDC_REDUCE : IDC_EXPAND;
    }
}

// Asks who holds the channel before asking the printer. A free channel allows a printer query;
// with the library as owner the status is derived from whether a document is shown; any other
// owner gives 0, the same as STATUS_READY. The caller decides whether to display the result.
int StatusEngine::PollStatus() {
    m_lastPolledStatus = 0;
    // Only the low byte names the owner. A library without this function counts as a free channel,
    // so the printer is still queried.
    const uint32_t owner =
        m_library.whoReservesChannel ? m_library.whoReservesChannel() & 0xFF : OWNER_FREE;
    // Puts the focus back on the button FocusNext last chose, but leaves it alone while the
    // service box is up.
    if (!m_serviceBoxUp)
        m_view.FocusControl(ButtonAt(m_focusPosition));
    int result = 0;
    if (owner == OWNER_FREE)
        result = m_library.queryPrinterStatus ? m_library.queryPrinterStatus() : 209;
    else if (owner == OWNER_LIBRARY)
        result = m_job.DocumentShown() ? STATUS_PRINTING : STATUS_READY;
    m_lastPolledStatus = result;
    return result;
}

void StatusEngine::ShowStatus(int code, bool force) {
    // The beep depends on the top byte of the settings, for example 0x18000000 >> 24 = 0x18. It
    // has to be decided before m_lastShownCode is updated below, or a new code could not be told
    // from a repeated one.
    const uint32_t top = AckSettings() >> 24;
    if ((top == 0x18 || top == 0x1C) && code != m_lastShownCode && code != STATUS_READY &&
        code != STATUS_PRINTING)
        m_view.Beep(0);
    const StatusRow& row = FindStatusRow(code);
    if (code == STATUS_PAUSED && m_busyIconRunning)
        StopBusyIcon();
    m_view.SetStatusIcon(row.icon);
    m_view.SetTextId(IDC_STATUS_TEXT, row.text);
    m_view.SetCaption(row.text);
    // Rows are compared by address, so repeated polls with the same status leave a running slide
    // show and animation undisturbed. Refresh passes force to redraw the same row.
    if (&row != m_currentRow || force) {
        // The row's own help is about to replace the slide, and a slide show still running would
        // overwrite it at the next tick.
        StopSlideShow();
        m_view.SetPicture(IDC_HELP_PICTURE, row.helpBitmap);
        m_view.SetTextId(IDC_HELP_TEXT, NamesResource(row.helpText) ? row.helpText : 0);
        // The terminator's -1 names no list: no SLIDE for an unknown number.
        const bool slides = NamesResource(row.slides);
        m_view.ShowControl(IDC_SLIDE, slides);
        m_view.ShowControl(IDC_SLIDE_HINT, slides);
        ShowSlideControls(false);
        // Row and code are stored before NoSuchStatusBox is called, so a ShowStatus reached while
        // that box is up compares against the new row.
        m_currentRow = &row;
        m_lastShownCode = code;
        const int right = m_model68 ? IDC_PICTURE68_RIGHT : IDC_PICTURE_RIGHT;
        const int left = m_model68 ? IDC_PICTURE68_LEFT : IDC_PICTURE_LEFT;
        if (!IsTerminatorRow(row)) {
            // The picture controls are shown again only after an unknown status hid them.
            if (m_picturesHidden) {
                m_view.ShowControl(right, true);
                m_view.ShowControl(left, true);
                m_picturesHidden = false;
            }
            m_view.StopTimer(TIMER_ANIMATION);
            StartAnimation();
        } else {
            m_view.ShowControl(right, false);
            m_view.ShowControl(left, false);
            m_picturesHidden = true;
            m_view.NoSuchStatusBox(code);
        }
    }
    // Keeps the code as passed in, while CurrentCode reads the one in the row; Refresh looks up
    // this value again.
    m_lastShownCode = code;
}

void StatusEngine::StartAnimation() {
    if (m_currentRow == nullptr)
        return;
    m_frames.Load(m_resources, m_model68 ? m_currentRow->frames68 : m_currentRow->framesOther);
    m_view.StartTimer(TIMER_ANIMATION, 700);
}

// Enabling RESUME also moves the focus to it, so callers that pause the job put the user on the
// button that continues it.
void StatusEngine::EnableButtons(bool pause, bool resume, bool del) {
    m_view.EnableControl(IDC_PAUSE, pause);
    m_view.EnableControl(IDC_RESUME, resume);
    m_view.EnableControl(IDC_DELETE, del);
    if (resume)
        m_view.FocusControl(IDC_RESUME);
}

void StatusEngine::OnTimer(int id) {
    switch (id) {
    case TIMER_SLIDESHOW:
        if (m_slides.Count() != 0)
            ShowSlide(m_slides.Next());
        return;
    case TIMER_POLL:
        // A tick is dropped, not queued, while another poll runs or a direct job holds the
        // printer.
        if (m_polling || m_directJob)
            return;
        m_idle = false;
        m_polling = true;
        // With the service box up the poll still updates m_lastPolledStatus, but the display stays
        // as it is.
        if (m_serviceBoxUp)
            PollStatus();
        else
            ShowStatus(PollStatus(), false);
        m_polling = false;
        // Comes last because it may carry out a parked close and destroy the window.
        SetIdle();
        return;
    case TIMER_BUSYICON:
        // The index runs from 0 to 9, so the icons cycle through 3300 to 3309.
        m_view.SetStatusIcon(3300 + m_busyIconIndex);
        m_busyIconIndex = (m_busyIconIndex + 1) % 10;
        return;
    case TIMER_ANIMATION: {
        if (m_frames.Count() == 0)
            return;
        const int frame = m_frames.Step();
        // In the wide window the frames play on the right beside a still left picture; in the
        // narrow one they play on the left, the side that stays in view.
        if (m_expanded) {
            if (m_model68) {
                m_view.SetPicture(IDC_PICTURE68_LEFT, 315);
                m_view.SetPicture(IDC_PICTURE68_RIGHT, frame);
            } else {
                m_view.SetPicture(IDC_PICTURE_LEFT, 328);
                m_view.SetPicture(IDC_PICTURE_RIGHT, frame);
            }
        } else {
            m_view.SetPicture(m_model68 ? IDC_PICTURE68_LEFT : IDC_PICTURE_LEFT, frame);
        }
        return;
    }
    case TIMER_JOBWATCH: {
        if (!m_jobShown || !m_library.queryJobStatus)
            return;
        JobRecord record{};
        // Kind 0 means the library no longer knows the job, so its end is handled here without a
        // notice.
        if (JobKind(m_library.queryJobStatus(&record)) == 0)
            EndOfJob(true);
        return;
    }
    default:
        return;
    }
}

void StatusEngine::ShowJob(const JobRecord& record) {
    const std::string title = TitleOf(record);
    m_job.SetDocName(ShortenName(title, m_view.DocNameFieldWidth(),
                                 [this](const std::string& t) { return m_view.TextWidth(t); }));
    m_view.SetText(IDC_DOC_NAME, m_job.docName);
    m_job.pageNumber = record.pageNumber;
    m_view.SetText(IDC_PAGE_NUMBER, std::to_string(record.pageNumber));
    m_job.SetSourceText(record.jobSource);
    m_view.SetTextId(IDC_JOB_SOURCE, m_job.sourceText);
}

// Runs for each job notice. The watch timer is started only on the first one, so frequent notices
// do not keep pushing back its next tick.
void StatusEngine::EnterJobState() {
    m_view.StopTimer(TIMER_POLL);
    m_view.EnableCloseItem(false);
    if (!m_jobShown)
        m_view.StartTimer(TIMER_JOBWATCH, POLL_PERIOD_MS);
    m_jobShown = true;
}

// Undoes EnterJobState. The poll resumes for a start by the user; otherwise the window is to
// close, and postClose is false when the caller has already posted that close, as OnJobStatus
// does.
void StatusEngine::EndOfJob(bool postClose) {
    m_jobShown = false;
    m_view.StopTimer(TIMER_JOBWATCH);
    m_view.EnableCloseItem(true);
    StopBusyIcon();
    EnableButtons(false, false, false);
    ShowStatus(STATUS_READY, false);
    if (!m_startedByUser) {
        if (postClose)
            m_view.PostClose();
    } else {
        StartPoll();
    }
}

void StatusEngine::OnPrinterState(uint32_t value) {
    // Taken before any change, since it decides below whether the status may switch. Only printing
    // turns into paused and only paused into printing, so another condition on display is not
    // overwritten.
    const int code = CurrentCode();
    if (value == LIBMSG_STATE_PAUSED) {
        if (m_job.DocumentShown()) {
            const bool r = code != STATUS_LOCKED;
            EnableButtons(false, r, r);
        }
        if (code == STATUS_PRINTING)
            ShowStatus(STATUS_PAUSED, false);
    } else if (value == LIBMSG_STATE_RESUMED) {
        if (m_job.DocumentShown())
            EnableButtons(true, false, true);
        if (code == STATUS_PAUSED)
            ShowStatus(STATUS_PRINTING, false);
    } else if (value == LIBMSG_STATE_DELETED) {
        EnableButtons(false, false, false);
        // The job is gone: it no longer holds the window open.
        m_job.docName.clear();
        m_jobShown = false;
        m_view.StopTimer(TIMER_JOBWATCH);
        m_view.EnableCloseItem(true);
        if (!m_startedByUser)
            m_view.PostClose();
        else
            StartPoll();
    }
}

void StatusEngine::OnJobStatus(const JobRecord& record) {
    EnterJobState();
    // Status 1 locks every button, 0 offers pause and delete, and any other value offers delete,
    // with resume only if the job is paused.
    if (record.status == 1)
        EnableButtons(false, false, false);
    else if (record.status == 0)
        EnableButtons(true, false, true);
    else
        EnableButtons(false, record.paused != 0, true);
    if (record.title[0] != '\0') {
        ShowJob(record);
    } else {
        m_view.SetTextId(IDC_JOB_SOURCE, 9091);
        m_view.SetTextId(IDC_PAGE_NUMBER, 9091);
        m_job.docName.clear();
        m_view.SetTextId(IDC_DOC_NAME, 9092);
        m_job.pageNumber = record.pageNumber;
    }
    if (record.status == 0) {
        // The condition cleared: the same condition coming back shows again.
        m_lastNotifiedStatus = -1;
        if (!m_startedByUser)
            m_view.PostClose();
        // With status 0 the page number separates two cases: nonzero means pages are being
        // printed, 0 means the job has ended.
        if (record.pageNumber != 0) {
            ShowStatus(STATUS_PRINTING, false);
            StartBusyIcon();
        } else {
            EndOfJob(false);
        }
    } else {
        StopBusyIcon();
        const bool minimise = (AckSettings() & ACK_MINIMISE) != 0;
        // A repeated status is shown without force and does not raise or minimise the window here,
        // so a user who moved it out of the way is not disturbed by each notice.
        if (record.status == m_lastNotifiedStatus) {
            ShowStatus(record.status, false);
        } else {
            ShowStatus(record.status, true);
            if (minimise) {
                m_view.ShowWindow(SW_SHOWMINIMIZED_CMD);
                m_minimisedOnce = true;
            } else {
                m_view.ShowWindow(SW_SHOWNORMAL_CMD);
            }
            m_lastNotifiedStatus = record.status;
        }
        if (minimise) {
            // Reached with the flag still clear when the minimise setting came on after the status
            // was first notified. Nothing resets the flag, so a window the user restores is not
            // minimised again by repeats.
            if (!m_minimisedOnce && m_idle) {
                m_view.ShowWindow(SW_SHOWMINIMIZED_CMD);
                m_minimisedOnce = true;
            }
        } else if (m_view.IsMinimised() && CurrentCode() != record.status) {
            m_view.ShowWindow(SW_SHOWNORMAL_CMD);
            m_view.MakeForeground();
        }
    }
    if (record.raiseWindow != 0)
        m_view.BringToTop();
}

long StatusEngine::OnJobNotify() {
    LibMessage notice{};
    if (!m_library.getMessage || m_library.getMessage(&notice, PROGRAM_SLOT_STATUS_DISPLAY) == 0)
        return 1;
    // A message without the expected mark is rejected before its code or record is used.
    if (std::memcmp(notice.magic, LIBMSG_MAGIC, sizeof notice.magic) != 0)
        return 1;
    switch (notice.code) {
    case LIBMSG_PRINTERSTATE:
        OnPrinterState(notice.value);
        break;
    case LIBMSG_JOBSTATUS:
        // The record is read only when the value says that one is attached.
        if (notice.value == LIBMSG_VALUE_RECORD)
            OnJobStatus(notice.record);
        break;
    case LIBMSG_DIRECTSTART:
        m_view.StopTimer(TIMER_POLL);
        // The flag backs up the stopped timer: a poll tick already on its way is turned away in
        // OnTimer.
        m_directJob = true;
        break;
    case LIBMSG_DIRECTEND:
        m_directJob = false;
        StartPoll();
        m_view.FocusControl(m_expanded ? IDC_REDUCE : IDC_EXPAND);
        break;
    default:
        break;
    }
    return 0;
}

// The guard lets each printing notice call this without restarting the timer. The icon index is
// kept, so the cycle goes on where it stopped.
void StatusEngine::StartBusyIcon() {
    if (m_busyIconRunning)
        return;
    m_view.StartTimer(TIMER_BUSYICON, 1000);
    m_busyIconRunning = true;
}

void StatusEngine::StopBusyIcon() {
    if (!m_busyIconRunning)
        return;
    m_view.StopTimer(TIMER_BUSYICON);
    m_busyIconRunning = false;
}

void StatusEngine::StopSlideShow() {
    if (!m_slideShowRunning)
        return;
    m_view.StopTimer(TIMER_SLIDESHOW);
    m_slideShowRunning = false;
}

void StatusEngine::StartPoll() {
    m_view.StartTimer(TIMER_POLL, POLL_PERIOD_MS);
}

void StatusEngine::SetIdle() {
    // Idle has to be set before OnClose runs, or OnClose would park the same close again.
    m_idle = true;
    if (m_closePending) {
        m_closePending = false;
        OnClose();
    }
}

void StatusEngine::WhileBusy(const std::function<void()>& step) {
    // In nested busy steps only the outermost one finds wasIdle true, so a parked close waits
    // until all of them are done.
    const bool wasIdle = m_idle;
    m_idle = false;
    step();
    if (wasIdle)
        SetIdle();
}

void StatusEngine::OnClose() {
    if (!m_idle) {
        m_closePending = true;
        return;
    }
    // A shown document refuses the close, which is dropped rather than parked. The exception is a
    // display started by the library whose status is printing: that one may close.
    if (m_job.DocumentShown() && !(CurrentCode() == STATUS_PRINTING && !m_startedByUser))
        return;
    Close();
}

// Timers stop and the registration is withdrawn before the window goes, so neither ticks nor
// notices are aimed at a destroyed window.
void StatusEngine::Close() {
    StopSlideShow();
    StopBusyIcon();
    m_view.StopTimer(TIMER_ANIMATION);
    m_view.StopTimer(TIMER_POLL);
    m_view.StopTimer(TIMER_JOBWATCH);
    if (m_library.resetHandle)
        m_library.resetHandle(PROGRAM_SLOT_STATUS_DISPLAY);
    m_view.DestroyWindow();
}

// Unlike OnClose, this does not remember a request it cannot grant.
long StatusEngine::OnCloseIfIdle() {
    if (m_idle && !m_job.DocumentShown()) {
        if (m_library.resetHandle)
            m_library.resetHandle(PROGRAM_SLOT_STATUS_DISPLAY);
        m_view.DestroyWindow();
    }
    return 0;
}

void StatusEngine::OnExpandReduce(int command) {
    // The still picture of the side that stays in view.
    if (m_expanded)
        m_view.SetPicture(m_model68 ? IDC_PICTURE68_RIGHT : IDC_PICTURE_RIGHT,
                          m_model68 ? 306 : 327);
    else
        m_view.SetPicture(m_model68 ? IDC_PICTURE68_LEFT : IDC_PICTURE_LEFT, m_model68 ? 315 : 328);
    // Ignores a command that does not fit the present state, such as REDUCE when already reduced.
    if (command != (m_expanded ? IDC_REDUCE : IDC_EXPAND))
        return;
    const int width = m_view.WindowWidth();
    // The narrow window is 5/11 of the wide one: 550 becomes 250, and 250 * 11 / 5 gives 550
    // again. m_expanded flips only further down, as the width and the button choice need the old
    // state.
    m_view.SetWindowWidth(m_expanded ? width * 5 / 11 : width * 11 / 5);
    const int gone = m_expanded ? IDC_REDUCE : IDC_EXPAND;
    const int shown = m_expanded ? IDC_EXPAND : IDC_REDUCE;
    m_view.ShowControl(gone, false);
    m_view.EnableControl(gone, false);
    m_view.ShowControl(shown, true);
    m_view.EnableControl(shown, true);
    m_view.FocusControl(shown);
    m_expanded = !m_expanded;
    // Position 0 is the button just shown, so the next poll keeps the focus there.
    m_focusPosition = 0;
    if (m_expanded)
        Refresh();
}

void StatusEngine::OnPause() {
    if (!m_view.IsControlEnabled(IDC_PAUSE))
        return;
    m_view.StopTimer(TIMER_POLL);
    if (m_library.pausePrinter)
        m_library.pausePrinter(PROGRAM_SLOT_STATUS_DISPLAY);
    EnableButtons(false, true, true);
    // Any status other than printing stays on display, although the buttons already offer resume.
    if (CurrentCode() == STATUS_PRINTING)
        ShowStatus(STATUS_PAUSED, false);
}

void StatusEngine::OnResume() {
    if (!m_view.IsControlEnabled(IDC_RESUME))
        return;
    // While a job is shown its notices drive the display; the poll waits for its end.
    if (!m_jobShown)
        StartPoll();
    if (m_library.resumePrinter)
        m_library.resumePrinter(PROGRAM_SLOT_STATUS_DISPLAY);
    EnableButtons(true, false, true);
    if (CurrentCode() == STATUS_PAUSED)
        ShowStatus(STATUS_PRINTING, false);
}

void StatusEngine::OnDelete(const std::function<bool()>& askYes) {
    if (!m_view.IsControlEnabled(IDC_DELETE))
        return;
    m_view.Beep(0xFFFFFFFF);
    m_view.StopTimer(TIMER_POLL);
    if (m_library.pausePrinter)
        m_library.pausePrinter(PROGRAM_SLOT_STATUS_DISPLAY);
    // Idle is cleared while the question is up, so a close arriving meanwhile is parked and
    // applied by SetIdle at the end. The printer stays paused until the answer is known.
    const bool wasIdle = m_idle;
    m_idle = false;
    const bool yes = askYes();
    if (!yes) {
        if (m_library.resumePrinter)
            m_library.resumePrinter(PROGRAM_SLOT_STATUS_DISPLAY);
    } else {
        if (m_library.deletePrintJob)
            m_library.deletePrintJob(PROGRAM_SLOT_STATUS_DISPLAY);
        if (!m_startedByUser)
            m_view.PostClose();
        EnableButtons(false, false, false);
        StopBusyIcon();
    }
    if (wasIdle)
        SetIdle();
}

void StatusEngine::ShowSlideControls(bool show) {
    for (int id : {IDC_BACK, IDC_NEXT, IDC_QUIT, IDC_PLAY2S})
        m_view.ShowControl(id, show);
    // PLAY stays hidden even when the controls are shown, because OnSlide starts the show running
    // and PLAY2S is then the button that stops it.
    m_view.ShowControl(IDC_PLAY, false);
}

void StatusEngine::OnSlide() {
    if (!m_view.IsControlEnabled(IDC_SLIDE) || !m_view.IsControlVisible(IDC_SLIDE))
        return;
    if (m_currentRow == nullptr)
        return;
    ShowSlideControls(true);
    m_slides.Load(m_resources, m_currentRow->slides);
    // The row's help stays in view until the first tick, which shows slide 0.
    m_view.StartTimer(TIMER_SLIDESHOW, 1000);
    m_slideShowRunning = true;
    m_view.ShowControl(IDC_SLIDE, false);
    m_view.ShowControl(IDC_SLIDE_HINT, false);
    if (m_view.IsControlEnabled(IDC_PLAY2S))
        m_view.FocusControl(IDC_PLAY2S);
    else if (m_view.IsControlEnabled(IDC_PLAY))
        m_view.FocusControl(IDC_PLAY);
}

void StatusEngine::ShowSlide(const Slide& slide) {
    m_view.SetPicture(IDC_HELP_PICTURE, slide.bitmap);
    m_view.SetTextId(IDC_HELP_TEXT, slide.text);
}

bool StatusEngine::SlideButtonUsable(int button) {
    return m_view.IsControlEnabled(button) && m_view.IsControlVisible(button) &&
           m_slides.Count() != 0;
}

void StatusEngine::OnNext() {
    if (SlideButtonUsable(IDC_NEXT))
        ShowSlide(m_slides.Next());
}

void StatusEngine::OnBack() {
    if (SlideButtonUsable(IDC_BACK))
        ShowSlide(m_slides.Back());
}

void StatusEngine::OnPlay(int command) {
    // One of the two buttons being enabled and one being visible is enough here; which command
    // counts is settled below by whether the show runs.
    const bool usable =
        (m_view.IsControlEnabled(IDC_PLAY) || m_view.IsControlEnabled(IDC_PLAY2S)) &&
        (m_view.IsControlVisible(IDC_PLAY) || m_view.IsControlVisible(IDC_PLAY2S));
    if (!usable)
        return;
    if (m_slideShowRunning) {
        if (command != IDC_PLAY2S)
            return;
        // Stopping leaves the slide index alone, so NEXT, BACK or a later PLAY go on from the
        // slide in view.
        m_view.StopTimer(TIMER_SLIDESHOW);
        m_slideShowRunning = false;
        m_view.ShowControl(IDC_PLAY, true);
        m_view.ShowControl(IDC_PLAY2S, false);
        m_view.FocusControl(IDC_PLAY);
    } else {
        if (command != IDC_PLAY)
            return;
        m_view.StartTimer(TIMER_SLIDESHOW, 1000);
        m_slideShowRunning = true;
        m_view.ShowControl(IDC_PLAY, false);
        m_view.ShowControl(IDC_PLAY2S, true);
        m_view.FocusControl(IDC_PLAY2S);
    }
}

void StatusEngine::FocusNext() {
    const int focused = m_view.FocusedControl();
    // Focus on a control outside positions 1 to 8 counts as position 0.
    int position = 0;
    for (int p = 1; p <= 8; ++p) {
        if (ButtonAt(p) == focused)
            position = p;
    }
    // The reduced window cycles through positions 0 to 3 only: EXPAND, PAUSE, RESUME and DELETE.
    const int cycle = m_expanded ? 9 : 4;
    for (int tries = 0; tries < cycle; ++tries) {
        // With PAUSE focused and RESUME disabled, position 1 moves to 2, is refused, and goes on
        // to DELETE at 3. The last try comes back to the starting position, so the loop ends even
        // if no other button is usable.
        position = (position + 1) % cycle;
        const int button = ButtonAt(position);
        if (m_view.IsControlEnabled(button) && m_view.IsControlVisible(button)) {
            m_focusPosition = position;
            m_view.FocusControl(button);
            return;
        }
    }
}

int StatusEngine::PressFocused() {
    const int focused = m_view.FocusedControl();
    // Control ids double as command ids, so the id found is returned as the command.
    for (int id : {IDC_EXPAND, IDC_REDUCE, IDC_PAUSE, IDC_RESUME, IDC_DELETE, IDC_SLIDE, IDC_BACK,
                   IDC_NEXT, IDC_PLAY, IDC_PLAY2S, IDC_QUIT}) {
        if (id == focused)
            return id;
    }
    return 0;
}
