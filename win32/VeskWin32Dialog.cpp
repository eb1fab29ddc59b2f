// CVeskWin32Dialog: a dialog record onto a dialog window.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "FontCache.h"
#include "Original.h"
#include "VeskLocalizeWin32.h"

namespace {

using vesk::win32::FontCache;
using vesk::win32::OriginalText;

// A point size a dialog font can sensibly have.
constexpr int kMaxPointSize = 999;

// The widest a tip grows before it wraps, in pixels at 96 DPI.
constexpr int kTipWidth = 400;

// Gives a DPI above zero in all cases, so callers can scale by it without a check: the window's
// own value, else that of its device context, else 96.
UINT WindowDpi(HWND window) {
  // GetDpiForWindow exists from Windows 10 1607; before it the screen's
  // DPI is the one every window has.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Looked up by name at run time, once for the process, so that the program still loads on a
  // Windows whose user32.dll lacks the function.
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(::GetProcAddress(
          ::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  HDC dc = ::GetDC(window);
  const int dpi = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc != nullptr) ::ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

bool IsStatic(HWND window) {
  // A class name too long for the buffer is cut to 15 characters, which cannot equal the short
  // name compared below.
  wchar_t name[16];
  return ::GetClassNameW(window, name, 16) > 0 &&
         ::lstrcmpiW(name, WC_STATICW) == 0;
}

// What the record asks of one bound control.
struct Wanted {
  // Empty texts, size 0 and the normal direction ask for nothing; applied to a control, they bring
  // back what it had of its own.
  std::wstring text;
  std::wstring tip;
  std::wstring fontName;
  int fontSize = 0;
  VESKLOCALIZE_DIRECTION_TYPE direction = VESKLOCALIZE_DIRECTION_NORMAL;
};

// One bound control and what the binding changed on it.
struct BoundControl {
  int id = 0;
  HWND window = nullptr;
  OriginalText text;
  HFONT originalFont = nullptr;
  // A flag of its own is needed because null is a valid original: the control then has no font
  // set.
  bool fontRemembered = false;
  HFONT font = nullptr;         // the binding's font on it; null: its own
  HFONT rotatedFont = nullptr;  // set while the control paints rotated
  // Anything but normal means that ApplyDirection has put RotatedStaticProc on the control.
  VESKLOCALIZE_DIRECTION_TYPE direction = VESKLOCALIZE_DIRECTION_NORMAL;
  // True once the tooltip has accepted a tool for the control; it decides between adding, updating
  // and deleting.
  bool hasTool = false;
};

LRESULT CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
LRESULT CALLBACK RotatedStaticProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR,
                                   DWORD_PTR);

}  // namespace

struct CVeskWin32Dialog::Impl {
  HWND dialog = nullptr;
  OriginalText caption;
  std::vector<BoundControl> controls;
  HWND tooltip = nullptr;
  FontCache fonts;

  // The address of this Impl serves both as subclass id and as data. Forget must remove the
  // subclass under the same id, and the Impl must not be deleted while the subclass is in place.
  void Bind(HWND window) {
    dialog = window;
    ::SetWindowSubclass(window, DialogProc, reinterpret_cast<UINT_PTR>(this),
                        reinterpret_cast<DWORD_PTR>(this));
  }

  // Matches on id and window together, so a control that was destroyed and created again under the
  // same id gets a fresh record with its own originals.
  BoundControl& ControlFor(int id, HWND window) {
    return vesk::win32::FindOrAdd(
        controls,
        [&](const BoundControl& c) { return c.id == id && c.window == window; },
        [&] {
          BoundControl control;
          control.id = id;
          control.window = window;
          return control;
        });
  }

  // The window procedure looks its record up here on each paint. A pointer to the record would not
  // do, since adding a control can move the elements of the vector.
  const BoundControl* FindControl(HWND window) const {
    for (const BoundControl& control : controls) {
      if (control.window == window) return &control;
    }
    return nullptr;
  }

  void ApplyControl(BoundControl& control, const Wanted& wanted,
                    const wchar_t* defaultTip, UINT dpi);
  void ApplyFont(BoundControl& control, const Wanted& wanted, UINT dpi);
  void ApplyDirection(BoundControl& control,
                      VESKLOCALIZE_DIRECTION_TYPE direction);
  void ApplyTip(BoundControl& control, const std::wstring& tip, UINT dpi);
  void SweepFonts();

  // Puts the dialog back as it was and frees what the binding made.
  void Restore();
  // The dialog is being destroyed: its controls are gone, so only what
  // the binding owns is freed.
  void Forget();
};

namespace {

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_NCDESTROY) {
    // The controls and the owned tooltip window are destroyed by now.
    reinterpret_cast<CVeskWin32Dialog::Impl*>(data)->Forget();
  }
  // Forget has taken this subclass off by now when the message is WM_NCDESTROY; the message still
  // has to reach the rest of the chain.
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// Removes one "&" of each mnemonic mark ("&&" shows as "&"), as a static
// control without SS_NOPREFIX shows its text.
std::wstring WithoutMnemonics(const std::wstring& text) {
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Steps over the mark and keeps the character after it: "&File" gives "File" and "A && B"
    // gives "A & B". A lone "&" at the very end has nothing after it and is kept.
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown.push_back(text[i]);
  }
  return shown;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  // Starts with one line, so an empty text counts as a single empty line and the result is never
  // empty.
  std::vector<std::wstring> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF pair is dropped and its LF makes the break, so "a\r\nb" is two lines. A
    // lone CR or LF breaks the line as well.
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      continue;
    }
    if (text[i] == L'\n' || text[i] == L'\r') {
      lines.emplace_back();
    } else {
      lines.back().push_back(text[i]);
    }
  }
  return lines;
}

// Draws the whole client area: background, then each line turned and centred in both directions.
// `font` must already carry the escapement that fits `direction`, since only the starting points
// are worked out here.
void PaintRotated(HWND window, HDC dc, HFONT font,
                  VESKLOCALIZE_DIRECTION_TYPE direction) {
  RECT client;
  ::GetClientRect(window, &client);
  // The dialog chooses the background and text colour of its statics.
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(::GetParent(window), WM_CTLCOLORSTATIC,
                     reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(window)));
  ::FillRect(dc, &client, brush != nullptr ? brush
                                           : ::GetSysColorBrush(COLOR_3DFACE));
  if (!::IsWindowEnabled(window)) {
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
  }
  ::SetBkMode(dc, TRANSPARENT);
  // Selected before anything is measured, because metrics and extents are those of the font in the
  // device context.
  HGDIOBJ previous = ::SelectObject(dc, font);

  std::wstring text = vesk::win32::GetText(window);
  if ((::GetWindowLongW(window, GWL_STYLE) & SS_NOPREFIX) == 0) {
    text = WithoutMnemonics(text);
  }
  const std::vector<std::wstring> lines = Lines(text);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Thickness of all lines side by side. Two lines of 16 in a width of 40 make a block of 32:
  // turned left they start at x 4 and 20, turned right at 36 and 20.
  const int block = lineHeight * static_cast<int>(lines.size());
  const bool left = direction == VESKLOCALIZE_DIRECTION_LROTATE;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SIZE extent{};
    const int length = static_cast<int>(lines[i].size());
    ::GetTextExtentPoint32W(dc, lines[i].c_str(), length, &extent);
    const int offset = static_cast<int>(i) * lineHeight;
    // Turned left, a line runs upwards and its cell lies to the right of
    // the starting point; turned right, downwards and to the left.
    const int x = left ? (width - block) / 2 + offset
                       : (width + block) / 2 - offset;
    // The extent is measured as if the line were horizontal, so cx is its length down the control.
    // With a height of 100 and a length of 60, a left-turned line starts at 80 and runs up to 20;
    // a right-turned one starts at 20 and runs down to 80.
    const int y = left ? (height + extent.cx) / 2 : (height - extent.cx) / 2;
    ::TextOutW(dc, x, y, lines[i].c_str(), length);
  }
  ::SelectObject(dc, previous);
}

LRESULT CALLBACK RotatedStaticProc(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR data) {
  const auto* impl = reinterpret_cast<const CVeskWin32Dialog::Impl*>(data);
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      const BoundControl* control = impl->FindControl(window);
      // Without a record or a rotated font the control paints itself, unturned, through the
      // default path below.
      if (control == nullptr || control->rotatedFont == nullptr) break;
      // WM_PRINTCLIENT brings its device context in wParam and must not go through BeginPaint,
      // which belongs to WM_PAINT.
      if (message == WM_PRINTCLIENT) {
        PaintRotated(window, reinterpret_cast<HDC>(wParam),
                     control->rotatedFont, control->direction);
        return 0;
      }
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      PaintRotated(window, dc, control->rotatedFont, control->direction);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
      // The control handles the message first, so that the new text or state is in place. It may
      // also draw itself unturned while doing so, hence the full repaint that follows.
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(window, RotatedStaticProc, id);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

// A null record, a null key or a key the record does not know gives an empty Wanted, which
// restores the control's own look instead of being an error.
Wanted FromControl(CVeskLocalizeInfoDialog1* record, const char* key,
                   int codePage) {
  Wanted wanted;
  if (record == nullptr || key == nullptr) return wanted;
  VeskRef<CVeskLocalizeInfoControl1> control;
  record->GetControl(key, control.Receive());
  if (!control) return wanted;
  wanted.text = VeskWin32ToUtf16(control->GetText(), codePage);
  wanted.tip = VeskWin32ToUtf16(control->GetToolTip(), codePage);
  wanted.fontName = VeskWin32ToUtf16(control->GetFontName(), codePage);
  wanted.fontSize = control->GetFontSize();
  wanted.direction = control->GetDirection();
  return wanted;
}

// Fills in text and tip only. Font and direction keep their defaults, so a control bound as a
// function shows its own font, unturned.
Wanted FromFunction(CVeskLocalizeInfoDialog1* record, const char* key,
                    int codePage) {
  Wanted wanted;
  if (record == nullptr || key == nullptr) return wanted;
  wanted.text = VeskWin32ToUtf16(record->GetFunctionText(key), codePage);
  wanted.tip = VeskWin32ToUtf16(record->GetFunctionToolTip(key), codePage);
  return wanted;
}

void SetText(HWND window, const std::wstring& text) {
  ::SetWindowTextW(window, text.c_str());
}

}  // namespace

void CVeskWin32Dialog::Impl::ApplyControl(BoundControl& control,
                                          const Wanted& wanted,
                                          const wchar_t* defaultTip,
                                          UINT dpi) {
  HWND window = control.window;
  control.text.Show(
      wanted.text, [&] { return vesk::win32::GetText(window); },
      [&](const std::wstring& text) { SetText(window, text); });
  // The font comes before the direction, because the rotated font is derived from the one set
  // here.
  ApplyFont(control, wanted, dpi);
  // Only static controls are painted by RotatedStaticProc; on other classes the direction is
  // dropped.
  ApplyDirection(control, IsStatic(window) ? wanted.direction
                                           : VESKLOCALIZE_DIRECTION_NORMAL);
  ApplyTip(control,
           !wanted.tip.empty() || defaultTip == nullptr ? wanted.tip
                                                        : defaultTip,
           dpi);
}

// Gives the control a font with the wanted face, size or both, and its original font when neither
// is usable or the font cannot be made.
void CVeskWin32Dialog::Impl::ApplyFont(BoundControl& control,
                                       const Wanted& wanted, UINT dpi) {
  if (!control.fontRemembered) {
    control.originalFont = reinterpret_cast<HFONT>(
        ::SendMessageW(control.window, WM_GETFONT, 0, 0));
    control.fontRemembered = true;
  }
  // LF_FACESIZE counts the terminator, so a name of 31 characters still fits; a longer one is
  // ignored rather than cut to another name.
  const bool face = !wanted.fontName.empty() &&
                    wanted.fontName.size() < LF_FACESIZE;
  const bool size = wanted.fontSize > 0 && wanted.fontSize <= kMaxPointSize;
  HFONT font = nullptr;
  if (face || size) {
    // A control without a font of its own shows the dialog's.
    HFONT base = control.originalFont != nullptr
                     ? control.originalFont
                     : reinterpret_cast<HFONT>(
                           ::SendMessageW(dialog, WM_GETFONT, 0, 0));
    // Built from the original font and not from the one now on the control, so applying twice does
    // not pile up changes, and a face or size no longer asked for goes away.
    LOGFONTW logFont = vesk::win32::DescribeFont(base);
    if (face) {
      std::fill(logFont.lfFaceName, logFont.lfFaceName + LF_FACESIZE, L'\0');
      wanted.fontName.copy(logFont.lfFaceName, LF_FACESIZE - 1);
      // The face decides the character set; the dialog's may lack the
      // file's script.
      logFont.lfCharSet = DEFAULT_CHARSET;
    }
    if (size) {
      // A negative height asks for a character height without internal leading, which is what a
      // point size means. 9 points at 96 DPI give -12, at 144 DPI -18.
      logFont.lfHeight = -::MulDiv(wanted.fontSize, static_cast<int>(dpi), 72);
      // Zero lets Windows choose the width that suits the new height; the old width would distort
      // the letters.
      logFont.lfWidth = 0;
    }
    font = fonts.Get(logFont);
  }
  // The cache returns the same handle for the same description, so an unchanged font sends no
  // message and causes no repaint.
  if (font != control.font) {
    ::SendMessageW(control.window, WM_SETFONT,
                   reinterpret_cast<WPARAM>(font != nullptr ? font
                                                            : control.originalFont),
                   TRUE);
    control.font = font;
  }
}

void CVeskWin32Dialog::Impl::ApplyDirection(
    BoundControl& control, VESKLOCALIZE_DIRECTION_TYPE direction) {
  // A direction other than the two rotations is treated as normal.
  const bool rotate = direction == VESKLOCALIZE_DIRECTION_LROTATE ||
                      direction == VESKLOCALIZE_DIRECTION_RROTATE;
  const auto subclassId = static_cast<UINT_PTR>(control.id);
  if (rotate) {
    LOGFONTW logFont = vesk::win32::DescribeFont(
        control.font != nullptr ? control.font : control.originalFont);
    // Tenths of a degree, counted counterclockwise: 900 makes the text run upwards, 2700
    // downwards.
    const LONG angle = direction == VESKLOCALIZE_DIRECTION_LROTATE ? 900 : 2700;
    logFont.lfEscapement = angle;
    logFont.lfOrientation = angle;
    control.rotatedFont = fonts.Get(logFont);
    // The subclass goes on only when the control leaves the normal direction. Going from one
    // rotation to the other changes just the font and the stored direction.
    if (control.direction == VESKLOCALIZE_DIRECTION_NORMAL) {
      ::SetWindowSubclass(control.window, RotatedStaticProc, subclassId,
                          reinterpret_cast<DWORD_PTR>(this));
    }
    control.direction = direction;
  } else if (control.direction != VESKLOCALIZE_DIRECTION_NORMAL) {
    ::RemoveWindowSubclass(control.window, RotatedStaticProc, subclassId);
    control.rotatedFont = nullptr;
    control.direction = VESKLOCALIZE_DIRECTION_NORMAL;
  } else {
    // Neither was nor will be rotated, so there is nothing to repaint.
    return;
  }
  ::InvalidateRect(control.window, nullptr, TRUE);
}

void CVeskWin32Dialog::Impl::ApplyTip(BoundControl& control,
                                      const std::wstring& tip, UINT dpi) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  // With TTF_IDISHWND the tool is the control's window itself, and TTF_SUBCLASS lets the tooltip
  // see the mouse messages of that window. Adding, updating and deleting must name the same dialog
  // and window to reach the same tool.
  tool.uId = reinterpret_cast<UINT_PTR>(control.window);
  if (tip.empty()) {
    if (control.hasTool) {
      ::SendMessageW(tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      control.hasTool = false;
    }
    return;
  }
  // One tooltip window serves all the controls and is created with the first tip that is not
  // empty. Its width limit is set at that moment from the DPI then in force: 400 pixels at 96 DPI,
  // 600 at 144.
  if (tooltip == nullptr) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    // Owned by the dialog, so Windows destroys it with the dialog at the
    // latest; the binding destroys it on release.
    tooltip = ::CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
        reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog, GWLP_HINSTANCE)),
        nullptr);
    if (tooltip == nullptr) return;
    // A tip with line breaks shows them.
    ::SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0,
                   ::MulDiv(kTipWidth, static_cast<int>(dpi), 96));
  }
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  if (control.hasTool) {
    ::SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0,
                   reinterpret_cast<LPARAM>(&tool));
  } else {
    // Taken from the control's answer, so a tool that could not be added is tried again by the
    // next Apply and is not deleted later.
    control.hasTool = ::SendMessageW(tooltip, TTM_ADDTOOLW, 0,
                                     reinterpret_cast<LPARAM>(&tool)) != FALSE;
  }
}

// Must run after the controls have received their new fonts, as Sweep deletes the handles not
// listed here. Rotated fonts are listed apart because a control only paints with them and is not
// sent them by WM_SETFONT.
void CVeskWin32Dialog::Impl::SweepFonts() {
  std::vector<HFONT> inUse;
  for (const BoundControl& control : controls) {
    if (control.font != nullptr) inUse.push_back(control.font);
    if (control.rotatedFont != nullptr) inUse.push_back(control.rotatedFont);
  }
  fonts.Sweep(inUse);
}

void CVeskWin32Dialog::Impl::Restore() {
  for (BoundControl& control : controls) {
    // A control may have been destroyed while its dialog lives on; there is nothing left to put
    // back on it.
    if (!::IsWindow(control.window)) continue;
    HWND window = control.window;
    control.text.Restore(
        [&](const std::wstring& text) { SetText(window, text); });
    // Takes the rotating procedure off, so no later paint reaches this Impl or its fonts through
    // the control.
    ApplyDirection(control, VESKLOCALIZE_DIRECTION_NORMAL);
    // The original font has to be back on the control before Forget deletes the binding's fonts. A
    // null original is sent as it is and means the system font.
    if (control.font != nullptr) {
      ::SendMessageW(window, WM_SETFONT,
                     reinterpret_cast<WPARAM>(control.originalFont), TRUE);
    }
  }
  caption.Restore([&](const std::wstring& text) { SetText(dialog, text); });
  // Last, because it clears the records and the dialog handle that the steps above use.
  Forget();
}

void CVeskWin32Dialog::Impl::Forget() {
  // When this is reached from WM_NCDESTROY, Windows may already have destroyed the owned tooltip,
  // hence the check.
  if (tooltip != nullptr && ::IsWindow(tooltip)) ::DestroyWindow(tooltip);
  tooltip = nullptr;
  controls.clear();
  caption = OriginalText();
  fonts.Clear();
  if (dialog != nullptr) {
    ::RemoveWindowSubclass(dialog, DialogProc, reinterpret_cast<UINT_PTR>(this));
  }
  // Marks the binding as free: Release then does nothing, and the next Apply binds anew, even to a
  // window with the same handle value.
  dialog = nullptr;
}

CVeskWin32Dialog::CVeskWin32Dialog() noexcept : m_pImpl(nullptr) {}

CVeskWin32Dialog::~CVeskWin32Dialog() {
  // The dialog's subclass holds a pointer to the Impl, so it has to come off before the Impl is
  // deleted.
  Release();
  delete m_pImpl;
}

// Returns 0 only when `dialog` is not a window; ids without a control are skipped. A null record
// keeps the binding but restores the dialog's own texts, fonts and directions, with default tips
// still shown.
int CVeskWin32Dialog::Apply(HWND dialog, CVeskLocalizeInfoDialog1* record,
                            vesk::ArrayView<VeskWin32ControlKey> controls,
                            vesk::ArrayView<VeskWin32ControlKey> functions,
                            int codePage) {
  if (dialog == nullptr || !::IsWindow(dialog)) return 0;
  if (codePage == 0) codePage = VeskGetMultiByteCodePage();
  if (m_pImpl == nullptr) m_pImpl = new Impl;
  // One binding serves one dialog at a time, so an earlier dialog is put back before the new one
  // is subclassed.
  if (m_pImpl->dialog != dialog) {
    Release();
    m_pImpl->Bind(dialog);
  }
  const UINT dpi = WindowDpi(dialog);

  const std::wstring caption =
      record != nullptr ? VeskWin32ToUtf16(record->GetCaption(), codePage)
                        : std::wstring();
  m_pImpl->caption.Show(
      caption, [&] { return vesk::win32::GetText(dialog); },
      [&](const std::wstring& text) { SetText(dialog, text); });

  auto applyAll = [&](vesk::ArrayView<VeskWin32ControlKey> keys,
                      bool areFunctions) {
    for (const VeskWin32ControlKey& key : keys) {
      HWND window = ::GetDlgItem(dialog, key.controlId);
      if (window == nullptr) continue;
      const Wanted wanted = areFunctions
                                ? FromFunction(record, key.key, codePage)
                                : FromControl(record, key.key, codePage);
      m_pImpl->ApplyControl(m_pImpl->ControlFor(key.controlId, window),
                            wanted, key.defaultToolTip, dpi);
    }
  };
  // Functions come second, and a control listed in both shares one record, so it ends up with what
  // its function asks, including its own font and no rotation.
  applyAll(controls, false);
  applyAll(functions, true);
  // By now the controls are off the fonts they no longer need, which Sweep requires.
  m_pImpl->SweepFonts();
  return 1;
}

// May be called repeatedly, and also after the dialog was destroyed, since Forget has then cleared
// the handle.
void CVeskWin32Dialog::Release() {
  if (m_pImpl != nullptr && m_pImpl->dialog != nullptr) m_pImpl->Restore();
}

HWND CVeskWin32Dialog::GetWindow() const noexcept {
  return m_pImpl != nullptr ? m_pImpl->dialog : nullptr;
}

// Null until some control needs a tip, and null again after release or after the dialog is
// destroyed.
HWND CVeskWin32Dialog::GetToolTipWindow() const noexcept {
  return m_pImpl != nullptr ? m_pImpl->tooltip : nullptr;
}
