// The application framework the programs are written on: run-time classes,
// objects and their archives, strings, files and object lists, the
// application and its threads, windows, bars, lists, dialogs and controls,
// drawing objects, documents and their template. Programs include this one
// header.
#pragma once

#include "fw_archive.h"
#include "fw_collections.h"
#include "fw_exception.h"
#include "fw_file.h"
#include "fw_object.h"
#include "fw_string.h"
#include "fw_app.h"
#include "fw_cmd_target.h"
#include "fw_doc.h"
#include "fw_sync.h"
#include "fw_texts.h"
#include "fw_wnd.h"
#include "fw_menu.h"
#include "fw_bars.h"
#include "fw_list.h"
#include "fw_imagelist.h"
#include "fw_gdi.h"
#include "fw_dialog.h"
#include "fw_controls.h"
