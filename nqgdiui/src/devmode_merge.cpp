/*
 * Merges an incoming DEVMODE into a working one: the private part is taken over whole, the public
 * fields by the input's dmFields bits. The input is first laid over a scratch copy of the working
 * DEVMODE, so what a shorter input does not reach keeps its working value, and the working DEVMODE
 * is not written until that copy has succeeded. The fix-up for a changed model has to run between
 * the private copy and the public fields, because the print quality step reads the dmPrintQuality
 * and wResolution it may alter.
 */
#include "devmode_merge.h"

#include "devmode_convert.h"
#include "devmode_defaults.h"
#include "devmode_storage.h"
#include "paper_tables.h"
#include "process_state.h"
#include "resource_strings.h"

#include <cstring>

namespace nqgdiui {
namespace {

// Ties a path field to the option bit that is of use only while the file exists.
struct KeptFile {
    char (PrivateDevmode::*field)[PDM_TEXT_CHARS];
    uint16_t option;
};

// In this order: overlay, cover, trailer.
constexpr KeptFile kFiles[] = {{&PrivateDevmode::szOverlayFile, PDM_OPT_OVERLAY},
                               {&PrivateDevmode::szCoverFile, PDM_OPT_COVER},
                               {&PrivateDevmode::szTrailerFile, PDM_OPT_TRAILER}};

// Without the resource library the answer is 68, the same value GetPrinterModelCode falls back to
// when the INI names no model.
int CurrentModel(const PaperTables& tables, HANDLE printer) {
    HMODULE library = LoadResourceLibrary(tables.resourceLibrary);
    if (library == nullptr)
        return 68;
    const int model = GetPrinterModelCode(printer, library);
    FreeLibrary(library);
    return model;
}

} // namespace

// Model 69 has no 1260 or 630 class, so a change from 68 with 1260 ends at 600, and 630 ends at
// 300. For model 70 the quality is written to the input, where it counts only if the input also
// sets DM_PRINTQUALITY. Other pairs of models change nothing.
void AdjustForModelChange(int stored, int current, DEVMODEW* input, PrivateDevmode* working) {
    if (current == 69 && (stored == 68 || stored == 70)) {
        if (working->wResolution == 1260)
            working->wResolution = 600;
        else if (working->wResolution == 630)
            working->wResolution = 300;
    } else if (current == 70 && (stored == 68 || stored == 69)) {
        input->dmPrintQuality = 300;
    }
}

BOOL MergeDevmode(DriverDevmode* working, const DEVMODEW* input, const PaperTables& tables,
                  HANDLE printer) {
    if (input == nullptr)
        return TRUE;
    DriverDevmode t = *working;
    if (CopyConvertDevmode(input, &t.dmPublic) < 0)
        return FALSE;
    // Text in the input may fill its field without a terminator, so it is ended before FileExists
    // reads the paths.
    TerminatePrivateStrings(t.dmPrivate);
    DEVMODEW& w = working->dmPublic;
    PrivateDevmode& wp = working->dmPrivate;
    // Refers to the scratch copy, which AdjustForModelChange may write to; the caller's input
    // stays as it was.
    DEVMODEW& i = t.dmPublic;

    // The private part comes whole from the input; a file that is not there
    // keeps the earlier path and loses its option.
    const PrivateDevmode kept = wp;
    wp = t.dmPrivate;
    for (const KeptFile& f : kFiles) {
        // An empty path counts as a missing file, so an input without a cover file leaves the
        // earlier path in place but switches the cover off.
        if (!FileExists(wp.*f.field)) {
            std::memcpy(wp.*f.field, kept.*f.field, PDM_TEXT_CHARS);
            wp.wOptions &= static_cast<uint16_t>(~f.option);
        }
    }

    const int model = CurrentModel(tables, printer);
    // dwPrinterType came in with the input and names the model its settings were made for, so it
    // is compared before the current model replaces it.
    if (wp.dwPrinterType != model) {
        AdjustForModelChange(wp.dwPrinterType, model, &i, &wp);
        wp.dwPrinterType = static_cast<uint16_t>(model);
    }

    if (i.dmFields & DM_DEFAULTSOURCE) {
        WORD index;
        // A bin that is not in the tables becomes the upper one, and the field still counts as
        // set.
        w.dmDefaultSource =
            FindDriverBin(tables, i.dmDefaultSource, &index) ? i.dmDefaultSource : DMBIN_UPPER;
        w.dmFields |= DM_DEFAULTSOURCE;
    }
    if (i.dmFields & DM_ORIENTATION) {
        w.dmFields |= DM_ORIENTATION;
        w.dmOrientation =
            (i.dmOrientation == 1 || i.dmOrientation == 2) ? i.dmOrientation : DMORIENT_PORTRAIT;
        wp.bLsOrientation = w.dmOrientation != DMORIENT_PORTRAIT ? 1 : 0;
    }
    // Explicit measures win over a paper number, and that over a form name; each branch clears the
    // bits that would contradict it. A width of 2100 with a length of 0 falls through to
    // dmPaperSize if its bit is set. With none of these bits the working paper stays.
    if ((i.dmFields & DM_PAPERLENGTH) && (i.dmFields & DM_PAPERWIDTH) && i.dmPaperLength > 0 &&
        i.dmPaperWidth > 0) {
        w.dmPaperSize = i.dmPaperSize;
        w.dmPaperLength = i.dmPaperLength;
        w.dmPaperWidth = i.dmPaperWidth;
        w.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
        w.dmFields &= ~DM_FORMNAME;
    } else if (i.dmFields & DM_PAPERSIZE) {
        w.dmPaperSize = i.dmPaperSize;
        w.dmFields |= DM_PAPERSIZE;
        w.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    } else if (i.dmFields & DM_FORMNAME) {
        // The form name is then the only thing that names the paper, so it
        // keeps its bit.
        w.dmPaperSize = i.dmPaperSize;
        std::memcpy(w.dmFormName, i.dmFormName, sizeof w.dmFormName);
        w.dmFormName[CCHFORMNAME - 1] = 0;
        w.dmFields &= ~(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
        w.dmFields |= DM_FORMNAME;
    }
    if (i.dmFields & DM_SCALE) {
        w.dmFields |= DM_SCALE;
        // 30 becomes 50, while 250 goes back to 100 and not to 200.
        const SHORT s = i.dmScale < 50 ? 50 : (i.dmScale > 200 ? 100 : i.dmScale);
        w.dmScale = s;
        wp.wScale = static_cast<uint16_t>(s);
    }
    if (i.dmFields & DM_COPIES) {
        w.dmFields |= DM_COPIES;
        const SHORT c = i.dmCopies < 1 ? 1 : (i.dmCopies > 99 ? 99 : i.dmCopies);
        w.dmCopies = c;
        wp.dwCopies = static_cast<uint16_t>(c);
    }
    // For model 70 the bit ends up clear whether or not the input set it; WriteUiDataFile looks at
    // the clear bit when it lowers 630 to 300.
    if (model == 70 && !(i.dmFields & DM_PRINTQUALITY))
        w.dmFields &= ~DM_PRINTQUALITY;
    if (i.dmFields & DM_PRINTQUALITY) {
        SHORT q = i.dmPrintQuality;
        if (model == 70) {
            if (q != 300)
                q = 300;
            w.dmFields &= ~DM_PRINTQUALITY;
        } else {
            w.dmFields |= DM_PRINTQUALITY;
        }
        WORD index;
        // Negative qualities are the symbolic DMRES values; they, and numbers missing from the
        // tables, leave the working resolutions alone.
        if (q > 0 && FindResolution(tables, q, q, &index)) {
            w.dmPrintQuality = q;
            wp.wRenderDpi = static_cast<uint16_t>(q);
            // The class of the input survives a new quality and has to be read before wResolution
            // is overwritten. On model 68, 1260 with a quality of 300 gives 630 and 600; on model
            // 69 the same input gives 300 and 300.
            const bool enhanced = (wp.wResolution == 1260 || wp.wResolution == 630) && model != 69;
            if (q == 600) {
                wp.wResolution = enhanced ? 1260 : 600;
                wp.wPrinterDpi = enhanced ? 1200 : 600;
            } else {
                wp.wResolution = enhanced ? 630 : 300;
                wp.wPrinterDpi = enhanced ? 600 : 300;
            }
        }
    }
    if (i.dmFields & DM_COLOR) {
        w.dmFields |= DM_COLOR;
        w.dmColor = i.dmColor == 2 ? 2 : 1;
    }
    if (i.dmFields & DM_DUPLEX) {
        // A value outside 1 to 3 means single-sided and drops the bit, so it does not pass for a
        // choice.
        if (i.dmDuplex >= 1 && i.dmDuplex <= 3) {
            w.dmDuplex = i.dmDuplex;
            w.dmFields |= DM_DUPLEX;
        } else {
            w.dmDuplex = 1;
            w.dmFields &= ~DM_DUPLEX;
        }
    }
    if (i.dmFields & DM_COLLATE) {
        if (i.dmCollate == 0 || i.dmCollate == 1) {
            w.dmCollate = i.dmCollate;
            wp.wCollate = static_cast<uint16_t>(i.dmCollate);
            w.dmFields |= DM_COLLATE;
        } else {
            w.dmCollate = 0;
            wp.wCollate = 0;
            w.dmFields &= ~DM_COLLATE;
        }
    }
    return TRUE;
}

} // namespace nqgdiui
