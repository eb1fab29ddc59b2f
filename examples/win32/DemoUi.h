// The Win32 demo host's windows and what it binds to the localisation
// file: the tables a host writes once, beside its resources. The read-back
// tests build the same windows from the same tables.

#ifndef VESK_WIN32_DEMO_UI_H_
#define VESK_WIN32_DEMO_UI_H_

#include <windows.h>

#include <VeskLocalizeWin32.h>

#include "resource.h"

namespace demo {

// The Find dialog: control IDs of the resources to the file's IDs, with
// the host's own tips where it has any.
inline constexpr VeskWin32ControlKey kFindControls[] = {
    {IDC_SIDE_LABEL, "SideLabel"},
    {IDC_LABEL_WHAT, "LabelWhat"},
    {IDC_EDIT_WHAT, "EditWhat", L"The text to find"},
    {IDC_MATCH_CASE, "MatchCase"},
    {IDC_GROUP_DIRECTION, "GroupDirection"},
    {IDC_UP, "Up"},
    {IDC_DOWN, "Down"},
    {IDOK, "FindNext"},
    {IDCANCEL, "Cancel"},
};

// Its function buttons, to the dialog's functions.
inline constexpr VeskWin32ControlKey kFindFunctions[] = {
    {IDC_FUNCTION_F3, "F3"},
    {IDC_FUNCTION_F4, "F4"},
};

// The menu: command items by command ID, the menu bar's popups by position.
inline constexpr VeskWin32ItemKey kMenuCommands[] = {
    {IDM_FILE_OPEN, "FileOpen"},
    {IDM_FILE_SAVE, "FileSave"},
    {IDM_FILE_CLOSE, "FileClose"},
    {IDM_EDIT_FIND, "EditFind"},
};
inline constexpr VeskWin32ItemKey kMenuPopups[] = {
    {0, "File"},
    {1, "Edit"},
};

// The sheet "Detail": its tool buttons and its function bar, by command ID.
inline constexpr const char* kSheetId = "Detail";
inline constexpr VeskWin32ItemKey kToolButtons[] = {
    {IDM_FILE_SAVE, "Save"},
    {IDM_FILE_PRINT, "Print"},
};
inline constexpr VeskWin32ItemKey kFunctionBar[] = {
    {IDM_FUNCTION_F1, "F1"},
    {IDM_FUNCTION_F2, "F2"},
    {IDM_FUNCTION_F5, "F5"},
    {IDM_FUNCTION_F9, "F9"},
};

// The book "Ledger": its sheets' tab labels, by tab index.
inline constexpr const char* kBookId = "Ledger";
inline constexpr VeskWin32ItemKey kSheetTabs[] = {
    {0, "Summary"},
    {1, "Detail"},
    {2, "Notes"},
};

// The host's built-in tips of its tool buttons, shown through the
// toolbar's callback (TTN_GETDISPINFO) where the file gives none.
const wchar_t* BuiltInToolTip(UINT_PTR command);

// The main window's toolbar (Save, Print), function bar (F1, F2, F5, F9)
// and tab control (Summary, Details, Notes), as children of `parent`, with
// their built-in texts.
HWND CreateToolBar(HWND parent);
HWND CreateFunctionBar(HWND parent);
HWND CreateSheetTabs(HWND parent);

}  // namespace demo

#endif  // VESK_WIN32_DEMO_UI_H_
