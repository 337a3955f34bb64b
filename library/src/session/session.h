// What the other families of the library use of the print session: the job
// session, the page order and the pages in the printer.
#pragma once

#include "job_session.h"
#include "page_order.h"
#include "pages_in_printer.h"
