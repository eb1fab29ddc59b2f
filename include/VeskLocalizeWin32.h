/// @file VeskLocalizeWin32.h
/// VeskLocalizeWin32: puts the texts of a localisation file onto a Win32
/// host's windows: dialogs, menus, toolbars, tab controls and message boxes.
///
/// Every text reaches a window through the W functions, as UTF-16 converted
/// from the code page the library served it in. That is the process code
/// page (VeskGetMultiByteCodePage) at the root's Initialize, because the
/// library converts the file's texts once, when it loads them. Each call
/// below takes that code page as `codePage`; 0, the default, takes
/// VeskGetMultiByteCodePage() at the call, which is the same unless the host
/// changed it after Initialize. A Japanese file loaded under code page 932
/// therefore shows correctly whatever the system's ANSI code page is.
///
/// The bindings (CVeskWin32Dialog, CVeskWin32Menu, CVeskWin32ToolBar,
/// CVeskWin32Tabs) remember a window's own texts, fonts and tips the first
/// time they apply to it. Each later Apply sets what the record has and puts
/// the remembered original back where the record has nothing: applying
/// after Initialize of another file switches the language in place, and
/// applying after SetLocalizeMode(0) (whose records are empty) brings back
/// every original. Switching twice and back gives exactly the first state.
///
/// Ownership: the host owns its windows and menus; a binding never destroys
/// one it did not create. What a binding creates (a dialog's tooltip window,
/// its fonts) it owns and frees when it is released, destroyed, or bound to
/// another window, or when the dialog is destroyed. The records, the root
/// and the tables are borrowed for the call only and never kept.
///
/// Nothing here throws of its own, logs, or shows a window unasked.
/// Threads: a binding is used from the thread that owns its windows.

#ifndef VESK_LOCALIZE_WIN32_H_
#define VESK_LOCALIZE_WIN32_H_

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "VeskLocalize.h"

/// Converts `text`, in code page `codePage` (0: VeskGetMultiByteCodePage()
/// now), to UTF-16. A byte that starts no character of that code page
/// becomes U+FFFD and the conversion goes on after it: no text is dropped.
/// An unknown code page gives one U+FFFD per byte.
VESKLOCALIZEWIN32_API std::wstring VeskWin32ToUtf16(std::string_view text,
                                                    int codePage = 0);

/// Sets the text of `window`: `text`, converted, when it is not empty; else
/// `defaultText`; when that is null too, the window keeps its text.
/// Returns what SetWindowTextW returned, or TRUE when nothing was set.
VESKLOCALIZEWIN32_API BOOL VeskWin32SetWindowText(HWND window,
                                                  std::string_view text,
                                                  const wchar_t* defaultText,
                                                  int codePage = 0);

/// Shows MessageBoxW with the message text `textId` and the caption
/// `captionId`, both from root->GetMessageText; where the file has none,
/// the host's `defaultText` and `defaultCaption` (null: empty) show
/// instead. `type` is MessageBoxW's. Returns MessageBoxW's answer. A null
/// root shows the defaults.
VESKLOCALIZEWIN32_API int VeskWin32MessageBox(
    HWND owner, CVeskLocalizeInfo1* root, const char* textId,
    const wchar_t* defaultText, const char* captionId,
    const wchar_t* defaultCaption, UINT type, int codePage = 0);

/// One control of a dialog bound to the ID of its element in the file.
/// `defaultToolTip` (may be null) is the host's own tip for the control,
/// shown where the file gives none.
struct VeskWin32ControlKey {
  int controlId;                            ///< the control's ID in the dialog
  const char* key;                          ///< the ID in the file
  const wchar_t* defaultToolTip = nullptr;  ///< the host's tip, or null
};

/// One item bound to an ID of the file: a menu command ID, a menu position,
/// a toolbar command ID or a tab index, as the call that takes it says.
struct VeskWin32ItemKey {
  int item;         ///< the command ID, position or index
  const char* key;  ///< the ID in the file
};

/// Puts a dialog record onto a dialog window: its caption, and for each
/// bound control its text, tooltip, font and direction.
///
/// - Texts. The caption and each bound control's text are set where the
///   record has one. A control the table does not name is never touched;
///   one the record has no text for keeps (or gets back) its own.
/// - Tooltips. One tooltip window per dialog, created by the binding when
///   the first tip is shown and owned by it; a re-apply updates the tips,
///   never adds one twice. A control without a tip in the file shows its
///   `defaultToolTip`, or none. A static control shows a tip only with the
///   SS_NOTIFY style, as Windows passes it no mouse input otherwise.
/// - Fonts. FontName and FontSize (in points, at the dialog's DPI) make a
///   new font from the control's own: an empty name keeps its face, a size
///   of 0 (or one that is not a sensible point size, outside 1 to 999)
///   keeps its height, and with neither the control keeps its own font. A
///   face name too long for a Windows font (31 characters) keeps the face.
///   Fonts are cached per face and size and owned by the binding; one that
///   no control uses any more is freed at the end of the Apply that stopped
///   using it, and the rest when the binding is released or the dialog is
///   destroyed. A control is never left with a freed font: its own font is
///   put back first.
/// - Direction. A static control whose record says LRotate or RRotate is
///   subclassed by the binding (SetWindowSubclass) and paints its text
///   turned 90 degrees left (reading upwards) or right (reading downwards),
///   each line centred in the control, over the background the dialog gives
///   it through WM_CTLCOLORSTATIC; WM_PRINTCLIENT prints it the same way.
///   The host writes nothing for it; Normal, or a release, removes the
///   subclass.
///
/// The binding subclasses the dialog itself to notice its destruction: at
/// WM_NCDESTROY it frees what it owns and forgets the dialog, and may then
/// be applied to a new one. Not copyable.
class VESKLOCALIZEWIN32_API CVeskWin32Dialog {
 public:
  CVeskWin32Dialog() noexcept;
  ~CVeskWin32Dialog();  ///< Runs Release.
  CVeskWin32Dialog(const CVeskWin32Dialog&) = delete;
  CVeskWin32Dialog& operator=(const CVeskWin32Dialog&) = delete;

  /// Applies `record` (borrowed; null counts as an empty record) to
  /// `dialog`. `controls` binds control IDs to the record's control IDs;
  /// `functions` (may be empty) binds control IDs, buttons for instance, to
  /// the record's function IDs, for their label (GetFunctionText) and tip
  /// (GetFunctionToolTip). A control ID the dialog lacks is skipped. A
  /// binding applied to another window first releases the one it had.
  /// Returns 1, or 0 when `dialog` is not a window (nothing is changed).
  int Apply(HWND dialog, CVeskLocalizeInfoDialog1* record,
            vesk::ArrayView<VeskWin32ControlKey> controls,
            vesk::ArrayView<VeskWin32ControlKey> functions = {},
            int codePage = 0);

  /// Puts back every original text, font and tip of the dialog, destroys
  /// the tooltip window, frees the fonts and removes the subclasses. The
  /// binding is then unbound. Does nothing when it is not bound.
  void Release();

  /// The dialog bound now, or null.
  HWND GetWindow() const noexcept;

  /// The binding's tooltip window (owned by the binding), or null before
  /// the first tip.
  HWND GetToolTipWindow() const noexcept;

  /// The binding's state, known only inside the library.
  struct Impl;

 private:
  Impl* m_pImpl;
};

/// Puts the menu texts of the root onto a menu: command items by command
/// ID, popup (submenu) captions by their position in `menu`.
///
/// A text is root->GetMenuText(key) as written, its "&" marks included.
/// When it has no tab and the item's own text has a shortcut after a tab
/// ("&Open...\tCtrl+O"), that shortcut is kept after the new text. An item
/// the file has no text for keeps (or gets back) its own. Owner-drawn items
/// and separators are skipped. Command items are found in submenus too; a
/// popup inside a popup is reached by a second binding on GetSubMenu's
/// menu. The menu is the host's: the binding keeps only the original texts.
/// After applying to a window's menu bar, the host calls DrawMenuBar.
class VESKLOCALIZEWIN32_API CVeskWin32Menu {
 public:
  CVeskWin32Menu() noexcept;
  ~CVeskWin32Menu();  ///< Forgets the originals; the menu stays as it is.
  CVeskWin32Menu(const CVeskWin32Menu&) = delete;
  CVeskWin32Menu& operator=(const CVeskWin32Menu&) = delete;

  /// Applies the root's menu texts (root borrowed; null counts as a root
  /// with no texts) to `menu`. Returns 1, or 0 when `menu` is not a menu.
  int Apply(HMENU menu, CVeskLocalizeInfo1* root,
            vesk::ArrayView<VeskWin32ItemKey> commands,
            vesk::ArrayView<VeskWin32ItemKey> popups = {}, int codePage = 0);

  /// Puts back every original text and forgets the menu.
  void Release();

 private:
  struct Impl;
  Impl* m_pImpl;
};

/// Which texts of a sheet record a toolbar shows.
enum VESKWIN32_BAR_KIND {
  VESKWIN32_BAR_TOOL_BUTTONS = 0,  ///< GetToolButtonText / GetToolButtonToolTip
  VESKWIN32_BAR_FUNCTION_BAR = 1,  ///< GetFunctionBarText / GetFunctionBarToolTip
};

/// Puts a sheet record onto a toolbar (TOOLBARCLASSNAME) by command ID:
/// each button's tip in the toolbar's own tooltip window, and its label
/// when the button has one of its own (an image-only button stays so). A
/// sheet's tool buttons and its function bar are both toolbars for this:
/// a host draws its function bar as a toolbar of text buttons. After a
/// label changes the toolbar is resized (TB_AUTOSIZE). A button the record
/// has nothing for keeps (or gets back) its own label and tip. The binding
/// owns no handle.
class VESKLOCALIZEWIN32_API CVeskWin32ToolBar {
 public:
  CVeskWin32ToolBar() noexcept;
  ~CVeskWin32ToolBar();  ///< Forgets the originals; the toolbar stays.
  CVeskWin32ToolBar(const CVeskWin32ToolBar&) = delete;
  CVeskWin32ToolBar& operator=(const CVeskWin32ToolBar&) = delete;

  /// Applies `sheet` (borrowed; null counts as an empty record). Returns 1,
  /// or 0 when `toolbar` is not a window.
  int Apply(HWND toolbar, CVeskLocalizeInfoSheet1* sheet,
            vesk::ArrayView<VeskWin32ItemKey> buttons,
            VESKWIN32_BAR_KIND kind = VESKWIN32_BAR_TOOL_BUTTONS,
            int codePage = 0);

  /// Puts back every original label and tip and forgets the toolbar.
  void Release();

 private:
  struct Impl;
  Impl* m_pImpl;
};

/// Puts a book record's sheet-tab labels (GetSheetTagName) onto a tab
/// control (WC_TABCONTROL), by tab index. A tab the record has no label for
/// keeps (or gets back) its own. The book's caption is the host's to place
/// (VeskWin32SetWindowText). The binding owns no handle.
class VESKLOCALIZEWIN32_API CVeskWin32Tabs {
 public:
  CVeskWin32Tabs() noexcept;
  ~CVeskWin32Tabs();  ///< Forgets the originals; the tab control stays.
  CVeskWin32Tabs(const CVeskWin32Tabs&) = delete;
  CVeskWin32Tabs& operator=(const CVeskWin32Tabs&) = delete;

  /// Applies `book` (borrowed; null counts as an empty record). Returns 1,
  /// or 0 when `tabs` is not a window.
  int Apply(HWND tabs, CVeskLocalizeInfoBook1* book,
            vesk::ArrayView<VeskWin32ItemKey> sheets, int codePage = 0);

  /// Puts back every original label and forgets the tab control.
  void Release();

 private:
  struct Impl;
  Impl* m_pImpl;
};

#endif  // VESK_LOCALIZE_WIN32_H_
