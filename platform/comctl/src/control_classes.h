// Registration of each common control's window class; InitCommonControls
// calls them once per process.
#pragma once

namespace tscomctl {
void RegisterStatusBarClass();
void RegisterListViewClasses(); // list view and header
void RegisterToolbarClasses();  // toolbar and tooltips
void RegisterTabClass();
void RegisterUpDownClass();
} // namespace tscomctl
