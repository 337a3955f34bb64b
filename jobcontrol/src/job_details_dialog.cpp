/*
 * Fills the details dialog once, as it opens, from the document behind the view and the job number
 * in m_nJob. The dialog never closes itself: its buttons post a request to the view. The font made
 * at opening belongs to this object and is released with the window, or by the destructor if it is
 * still held.
 */
#include "job_details_dialog.h"

#include "job_texts.h"
#include "queue_view.h"
#include "resource_ids.h"
#include "ts_job.h"
#include "tsncp_doc.h"

using namespace tsncp;

namespace {
const int kFontControls[] = {208, 209, 210, 211, 212, 214, 216, 218};
}

// OnDestroy sets m_font to null after deleting it, so the font is not deleted a second time here.
CJobDetailsDlg::~CJobDetailsDlg() {
    if (m_font != nullptr) {
        DeleteObject(m_font);
    }
}

BOOL CJobDetailsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_font == nullptr) {
        LOGFONTA face{};
        auto dialogFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
        // Only the weight differs from the dialog's own font. If that font can't be read, m_font
        // stays null and the controls below get the default system font.
        if (dialogFont != nullptr && GetObjectA(dialogFont, sizeof face, &face) != 0) {
            face.lfWeight = FW_MEDIUM;
            m_font = CreateFontIndirectA(&face);
        }
    }
    for (int id : kFontControls) {
        SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
    CTsncpDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
    // Without a view or document the dialog still opens, with the texts of its template.
    if (doc == nullptr) {
        return TRUE;
    }
    CString title, kind, resolution;
    DWORD size = 0, time = 0;
    doc->GetJobRowTexts(m_nJob, title, kind, size, time);
    if (const CTSJob* job = doc->GetJob(m_nJob)) {
        // Any other code, or a job that is no longer found, leaves the resolution text empty.
        if (job->m_record.resolutionCode == 0) {
            resolution.LoadString(kIdsResolution600);
        } else if (job->m_record.resolutionCode == 1) {
            resolution.LoadString(kIdsResolution300);
        }
    }
    auto text = [](UINT id) {
        CString s;
        s.LoadString(id);
        return s;
    };
    ::SetDlgItemTextA(m_hWnd, 208, title);
    ::SetDlgItemTextA(m_hWnd, 209, FormatJobTime(time));
    ::SetDlgItemTextA(m_hWnd, 210, FormatByteSize(size));
    ::SetDlgItemTextA(m_hWnd, 211, kind);
    ::SetDlgItemTextA(m_hWnd, 212, resolution);
    ::SetDlgItemTextA(m_hWnd, 214, text(CTSJob::JobOption2Text(doc->QueryJobOption2())));
    ::SetDlgItemTextA(m_hWnd, 216, text(CTSJob::JobOption1Text(doc->QueryJobOption1())));
    ::SetDlgItemTextA(m_hWnd, 218, text(CTSJob::DensityText(doc->QueryDensityLevel())));
    return TRUE;
}

// Posting instead of sending lets the button handler return before the view acts on the request.
void CJobDetailsDlg::AskToClose() {
    if (m_pView != nullptr && m_pView->m_hWnd != nullptr) {
        ::PostMessageA(m_pView->m_hWnd, kWmCloseDetails, 0, 0);
    }
}

void CJobDetailsDlg::OnDestroy() {
    // The controls go with the window; so does the font.
    if (m_font != nullptr) {
        DeleteObject(m_font);
        m_font = nullptr;
    }
}
