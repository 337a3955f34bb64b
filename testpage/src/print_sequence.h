// Printing the test page once, in landscape, through a printer DC of the
// queue the library named.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace nqtest {

// What became of one print.
enum class PrintOutcome {
    Printed,
    NoPrinter,       // OpenPrinter failed
    NoDevmode,       // DocumentProperties failed, answered a size smaller than a DEVMODE,
                     // or did not answer IDOK
    NameDiffers,     // the DEVMODE's device name is not the queue name
    NoDeviceContext, // CreateDC failed
    StartDocFailed,
};

// Steps of a print after the question: the queue's DEVMODE from
// DocumentProperties, landscape, a printer DC with the private escape 9998,
// the document "Test Page" with one page drawn by drawPage. The notice gets
// the focus while the page is drawn; one waiting message is handled before
// and after it. A failing StartDoc is told by ShowStartDocError.
PrintOutcome PrintOnQueue(HINSTANCE resources, const std::string& queueName, HWND notice,
                          const std::function<void(HDC)>& drawPage);

// -4 and -5 (StartDoc's out of disk and out of memory) are told in a
// system-modal warning box, texts 306 and 307 with caption 304; any other
// value shows nothing.
void ShowStartDocError(HINSTANCE resources, int result);

// Takes one message of the thread's queue, if there is one, and dispatches it.
void PeekOneMessage();

} // namespace nqtest
