/// @file
/// VeskLocalizeInfo.h: the localisation root, CVeskLocalizeInfo1.
///
/// One root per loaded library is shared by every host (CIDLOCALIZE_INFO).
/// It loads the localisation file, keeps the Book, Sheet and Dialog
/// registries and the menu, message and named-text tables, and answers
/// lookups. While its localisation mode is 0 (before a successful
/// Initialize, after Uninitialize, or when a host switches it off) every
/// lookup answers as if the file held nothing.

#ifndef VESK_LOCALIZE_INFO_H_
#define VESK_LOCALIZE_INFO_H_

#include <string>

#include "VeskBase.h"
#include "VeskQRV.h"

class CVeskLocalizeInfoBook1;
class CVeskLocalizeInfoDialog1;
class CVeskLocalizeInfoSheet1;

namespace vesk {
struct RecordAccess;  // the library's catalogue reader and writer
class Catalogue;     // a mapped catalogue
}  // namespace vesk

/// The localisation root: loads a localisation file and answers every text
/// and record lookup of a host. See the file comment for its rules.
class VESKLOCALIZE_API CVeskLocalizeInfo1 : public CVeskBaseClass {
 public:
  /// An Empty root: not initialised, mode 0, nothing loaded.
  ///@{
  CVeskLocalizeInfo1();
  CVeskLocalizeInfo1(const CVeskLocalizeInfo1&) = delete;
  CVeskLocalizeInfo1& operator=(const CVeskLocalizeInfo1&) = delete;
  ///@}

  /// Runs Uninitialize, which releases the registries' references.
  ~CVeskLocalizeInfo1() override;

  /// Loads the localisation file at `path`, discarding all earlier content.
  /// Returns 1 and sets the mode to 1, or returns 0 with an error record
  /// ("EVL010": no such file; "EVL020": the file could not be read as a
  /// localisation file) and leaves the root Empty. A null path names no
  /// file: "EVL010". A success leaves an earlier error record in place.
  virtual int Initialize(const char* path);

  /// Discards everything loaded and returns to Empty. Records that hosts
  /// still hold live on with their content.
  virtual void Uninitialize();

  /// The localisation mode: 0 is off, any other value on.
  virtual int GetLocalizeMode();

  /// Stores `mode` and returns 1; returns 0 and changes nothing while the
  /// root is not initialised.
  virtual int SetLocalizeMode(int mode);

  /// The path given to the last successful Initialize, or an empty string.
  virtual std::string GetLocalizeInfoFilePath();

  /// Record lookups. Each stores in *out the record filed under `id`, with
  /// one more reference, when the mode is on and the file has one; else a
  /// new, empty record (or null when it cannot be allocated). The caller
  /// releases *out once. A null `out` receives nothing. Always returns 1.
  ///@{
  virtual int GetBook(const char* id, CVeskLocalizeInfoBook1** out);
  virtual int GetSheet(const char* id, CVeskLocalizeInfoSheet1** out);
  virtual int GetDialog(const char* id, CVeskLocalizeInfoDialog1** out);
  ///@}

  /// Text lookups. Each returns the non-empty text filed under `id` when the
  /// mode is on; else `defaultText` (null counts as empty), pooled in the
  /// root. The reference points into the root and stays valid until the
  /// next Initialize or Uninitialize, or the root's destruction; the same
  /// default text always comes back as the same pooled string.
  ///@{
  virtual const std::string& GetMenuText(const char* id,
                                         const char* defaultText);
  virtual const std::string& GetMessageText(const char* id,
                                            const char* defaultText);
  virtual const std::string& GetNamedText(const char* id,
                                          const char* defaultText);
  ///@}

 protected:
  /// Section loaders, each given the "LocalizeInfo" tag (borrowed). Each
  /// returns 1, or 0 when an element of its section could not be read or
  /// loaded.
  ///@{
  int LoadBook(CVeskQRVTag1* tag);
  int LoadSheet(CVeskQRVTag1* tag);
  int LoadDialog(CVeskQRVTag1* tag);
  int LoadMenuA(CVeskQRVTag1* tag);
  int LoadMessage(CVeskQRVTag1* tag);
  int LoadNamedText(CVeskQRVTag1* tag);
  ///@}

 private:
  friend struct vesk::RecordAccess;

  const std::string& LookupText(const VeskStringMap<std::string>& table,
                                const char* id, const char* defaultText);

  int m_bInitialized;
  int m_nLocalizeMode;
  std::string m_strLocalizeInfoFilePath;
  VeskStringMap<CVeskLocalizeInfoBook1*> m_mapBook;
  VeskStringMap<CVeskLocalizeInfoSheet1*> m_mapSheet;
  VeskStringMap<CVeskLocalizeInfoDialog1*> m_mapDialog;
  VeskStringMap<std::string> m_mapMenuText;
  VeskStringMap<std::string> m_mapMessageText;
  VeskStringMap<std::string> m_mapNamedText;
  VeskStringMap<std::string> m_mapDefaultText;
  /// The compiled catalogue the texts and records come from, when the last
  /// Initialize was given one; null otherwise. Owned.
  vesk::Catalogue* m_pCatalogue;
  /// The pooled defaults last handed back, by the address the host passed
  /// them at, so that a miss finds its default without hashing it. Each is
  /// compared by content before it is trusted: a host may pass another text
  /// from the same buffer. Emptied with the pool.
  struct DefaultSlot {
    const char* address;
    const std::string* pooled;
  };
  static constexpr int kDefaultSlots = 32;
  DefaultSlot m_aDefaultSlot[kDefaultSlots];
};

#endif  // VESK_LOCALIZE_INFO_H_
