// Resource IDs of the Win32 demo host, shared by its .rc file and its code.

#ifndef VESK_WIN32_DEMO_RESOURCE_H_
#define VESK_WIN32_DEMO_RESOURCE_H_

#define IDR_MAIN_MENU 100
#define IDR_ACCELERATORS 101
#define IDD_FIND 200

// Commands of the menu, the toolbar and the function bar.
#define IDM_FILE_OPEN 1001
#define IDM_FILE_SAVE 1002
#define IDM_FILE_CLOSE 1003
#define IDM_FILE_PRINT 1004
#define IDM_FILE_EXIT 1005
#define IDM_EDIT_FIND 1101
#define IDM_LANGUAGE_ENGLISH 1201
#define IDM_LANGUAGE_JAPANESE 1202
#define IDM_LANGUAGE_OFF 1203
#define IDM_FUNCTION_F1 1301
#define IDM_FUNCTION_F2 1302
#define IDM_FUNCTION_F5 1305
#define IDM_FUNCTION_F9 1309

// Controls of the Find dialog (IDOK is Find Next, IDCANCEL is Cancel).
#define IDC_SIDE_LABEL 201
#define IDC_LABEL_WHAT 202
#define IDC_EDIT_WHAT 203
#define IDC_MATCH_CASE 204
#define IDC_GROUP_DIRECTION 205
#define IDC_UP 206
#define IDC_DOWN 207
#define IDC_FUNCTION_F3 208
#define IDC_FUNCTION_F4 209

#endif  // VESK_WIN32_DEMO_RESOURCE_H_
