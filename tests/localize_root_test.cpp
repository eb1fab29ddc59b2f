// The localisation root: factory, shared root, lifecycle, mode, text
// lookups and error records.

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

using vesk::test::CodePageScope;
using vesk::test::Hex;
using vesk::test::LocalizeFile;
using vesk::test::NewRoot;
using vesk::test::TempFile;

// The tests below depend on the oddities here: a repeated ID, an empty text, a text with no ID, a
// second Message section, and a section name the loader does not know. Several of them also look
// up "Open", "D1" and "B1" by value, so a changed text or ID has to be followed through the
// expectations.
const std::string kTexts = LocalizeFile(
    "<Menu><Text ID=\"Open\">Open</Text><Text ID=\"Dup\">first</Text>"
    "<Text ID=\"Dup\">second</Text><Text ID=\"Empty\"></Text>"
    "<Text ID=\"Break\">one\\ntwo</Text><Text>no id</Text></Menu>"
    "<Message><Text ID=\"Saved\">Saved</Text></Message>"
    "<Message><Text ID=\"Second\">never read</Text></Message>"
    "<NamedText><Text ID=\"Title\">Title</Text></NamedText>"
    "<Dialog ID=\"D1\"><Caption>Dialog one</Caption></Dialog>"
    "<Dialog ID=\"D2\"><Caption>Dialog two</Caption></Dialog>"
    "<Sheet ID=\"S1\"/><Book ID=\"B1\"><Caption>Book one</Caption></Book>"
    "<Other><Text ID=\"Open\">not a section</Text></Other>");

TEST(Factory, RejectsUnknownKinds) {
  // A non-null marker that is compared but not dereferenced. It shows that a refused kind leaves
  // the caller's pointer as it was, where a null start value could not tell "untouched" from "set
  // to null".
  CVeskBaseClass* sentinel = reinterpret_cast<CVeskBaseClass*>(0x1);
  for (int kind : {0, 6, -1, 100}) {
    CVeskBaseClass* out = sentinel;
    EXPECT_EQ(VeskLocalizeCreateInstance(static_cast<CIDLOCALIZE>(kind), &out), 0)
        << kind;
    EXPECT_EQ(out, sentinel) << kind;
  }
}

TEST(Factory, RecordKindsAreNewAndEmpty) {
  for (CIDLOCALIZE kind : {CIDLOCALIZE_BOOK, CIDLOCALIZE_SHEET,
                           CIDLOCALIZE_DIALOG, CIDLOCALIZE_CONTROL}) {
    CVeskBaseClass* first = nullptr;
    CVeskBaseClass* second = nullptr;
    ASSERT_EQ(VeskLocalizeCreateInstance(kind, &first), 1);
    ASSERT_EQ(VeskLocalizeCreateInstance(kind, &second), 1);
    ASSERT_NE(first, nullptr);
    // Both objects are still alive here, so equal addresses could only mean that one object was
    // handed out twice.
    EXPECT_NE(first, second) << kind;
    // Release answers the count that remains, so 0 proves the factory handed over exactly one
    // reference and kept none for itself.
    EXPECT_EQ(first->Release(), 0u) << "one reference, the caller's";
    EXPECT_EQ(second->Release(), 0u);
  }
  CVeskBaseClass* object = nullptr;
  VeskLocalizeCreateInstance(CIDLOCALIZE_DIALOG, &object);
  // The factory hands back the base type; the downcast holds because CIDLOCALIZE_DIALOG was the
  // kind asked for.
  VeskRef<CVeskLocalizeInfoDialog1> dialog(
      static_cast<CVeskLocalizeInfoDialog1*>(object));
  // A record that has had no Initialize call answers its getters with empty strings, so a host can
  // query it straight away.
  EXPECT_EQ(dialog->GetCaption(), "");
  EXPECT_EQ(dialog->GetFunctionText("x"), "");
}

TEST(SharedRoot, IsOneObjectThatOutlivesItsHosts) {
  TempFile file(kTexts);
  CVeskBaseClass* a = nullptr;
  CVeskBaseClass* b = nullptr;
  ASSERT_EQ(VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &a), 1);
  ASSERT_EQ(VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &b), 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  auto* root = static_cast<CVeskLocalizeInfo1*>(a);
  ASSERT_EQ(root->Initialize(file.path()), 1);
  // Initialize by itself leaves the mode at 1, so 7 is a value that a fresh load could not produce
  // when it is checked again below.
  ASSERT_EQ(root->SetLocalizeMode(7), 1);
  // The module keeps a reference of its own: two hosts release, one stays.
  EXPECT_EQ(a->Release(), 2u);
  // Three references exist before the two releases: a's, b's and the module's. The count therefore
  // goes from 3 to 2 to 1, and the object stays alive with its loaded texts.
  EXPECT_EQ(b->Release(), 1u);

  CVeskBaseClass* again = nullptr;
  ASSERT_EQ(VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &again), 1);
  EXPECT_EQ(again, a);
  auto* same = static_cast<CVeskLocalizeInfo1*>(again);
  // The same address alone would not prove that the state survived; the mode and a loaded text do.
  EXPECT_EQ(same->GetLocalizeMode(), 7);
  EXPECT_EQ(same->GetMenuText("Open", "x"), "Open");
  // The module's reference keeps this object alive after the test, so its load is dropped here;
  // otherwise a later user of the shared root in the same process would find mode 7 and these
  // texts.
  same->Uninitialize();
  again->Release();
}

TEST(Root, ModeFollowsTheLifecycle) {
  TempFile file(kTexts);
  auto root = NewRoot();
  EXPECT_EQ(root->GetLocalizeMode(), 0);
  // The mode can be set only between a successful Initialize and Uninitialize. A refused call
  // answers 0 and leaves the mode alone.
  EXPECT_EQ(root->SetLocalizeMode(1), 0) << "refused while not initialised";
  EXPECT_EQ(root->GetLocalizeMode(), 0);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), "");

  ASSERT_EQ(root->Initialize(file.path()), 1);
  EXPECT_EQ(root->GetLocalizeMode(), 1);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), file.path());
  EXPECT_EQ(root->SetLocalizeMode(5), 1);
  // Lookups are served in mode 5 just as in mode 1; it is 0 that turns them off.
  EXPECT_EQ(root->GetLocalizeMode(), 5);
  EXPECT_EQ(root->GetMenuText("Open", "Default"), "Open");

  // Mode 0 is accepted on a loaded root. It hides the tables without dropping them, which is why
  // "Open" is found again below after a return to mode 1 with no new load.
  EXPECT_EQ(root->SetLocalizeMode(0), 1);
  EXPECT_EQ(root->GetMenuText("Open", "Default"), "Default");
  VeskRef<CVeskLocalizeInfoDialog1> off;
  // With lookups off the host still receives a record, but an empty one in place of the "D1" that
  // was loaded, so its code needs no null check for this mode.
  root->GetDialog("D1", off.Receive());
  ASSERT_TRUE(off);
  EXPECT_EQ(off->GetCaption(), "") << "the registry is not consulted";

  EXPECT_EQ(root->SetLocalizeMode(1), 1);
  EXPECT_EQ(root->GetMenuText("Open", "Default"), "Open");

  root->Uninitialize();
  EXPECT_EQ(root->GetLocalizeMode(), 0);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), "");
  EXPECT_EQ(root->SetLocalizeMode(1), 0);
  EXPECT_EQ(root->GetMenuText("Open", "Default"), "Default");
}

TEST(Root, TextLookupsFallBackToTheDefault) {
  TempFile file(kTexts);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  using Lookup = const std::string& (CVeskLocalizeInfo1::*)(const char*,
                                                              const char*);
  // Pointers to members let one table of cases drive all three getters, so each row names the
  // table it searches next to the ID.
  const Lookup menu = &CVeskLocalizeInfo1::GetMenuText;
  const Lookup message = &CVeskLocalizeInfo1::GetMessageText;
  const Lookup named = &CVeskLocalizeInfo1::GetNamedText;
  const struct {
    Lookup lookup;
    const char* id;
    const char* defaultText;
    std::string expected;
  } cases[] = {
      {menu, "Open", "d", "Open"},
      {menu, "Dup", "d", "second"},        // a later ID replaces
      {menu, "Empty", "d", "d"},           // an empty text is no text
      {menu, "Break", "d", "one\r\ntwo"},  // line breaks expanded
      {menu, "", "d", "no id"},            // no ID: filed under ""
      {menu, "open", "d", "d"},            // keys keep their case
      {menu, "Missing", nullptr, ""},      // a null default is empty
      {menu, "Saved", "d", "d"},           // tables are apart
      {message, "Saved", "d", "Saved"},
      {message, "Second", "d", "d"},       // a second section is not read
      {named, "Title", "d", "Title"},
      {named, "Open", "d", "d"},
  };
  for (const auto& c : cases) {
    // The outer parentheses are required: a call binds tighter than .*, so without them the
    // compiler would try to call c.lookup itself.
    EXPECT_EQ(((*root).*c.lookup)(c.id, c.defaultText), c.expected) << c.id;
  }
}

TEST(Root, DefaultsArePooledAndStayPut) {
  TempFile file(kTexts);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  const std::string& first = root->GetNamedText("A", "Pooled");
  const std::string& second = root->GetNamedText("B", "Pooled");
  const std::string& third = root->GetMessageText("C", "Pooled");
  // Addresses are compared, not contents: equal defaults share one pooled string, whichever ID was
  // missed and whichever getter missed it.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&first, &third);
  const std::string& hit = root->GetMenuText("Open", "x");
  // Ten thousand distinct defaults make the pool grow a great deal. If growth moved the stored
  // strings, references handed out earlier would dangle, and the address checks below would fail.
  for (int i = 0; i < 10000; ++i) {
    root->GetMenuText("Missing", std::to_string(i).c_str());
  }
  EXPECT_EQ(&root->GetNamedText("D", "Pooled"), &first);
  EXPECT_EQ(first, "Pooled");
  // A hit is served from the loaded table, so a different default makes no difference to the
  // address returned.
  EXPECT_EQ(&root->GetMenuText("Open", "y"), &hit);
  EXPECT_EQ(hit, "Open");
}

// A miss finds its default by the address the host passes it at; a buffer
// that holds another text at the same address, a copy of a text at another
// address, a text that only begins like one pooled, and more defaults than
// the root remembers by address all still get their own pooled string.
TEST(Root, DefaultsFoundByAddressAreCheckedByContent) {
  TempFile file(kTexts);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  char buffer[16] = "Cancel";
  const std::string& cancel = root->GetMenuText("Missing", buffer);
  // The address stays the same while the text changes, and the new text begins with the old one. A
  // match on the address alone, or on the length of the remembered text, would wrongly return
  // "Cancel".
  std::strcpy(buffer, "Cancel all");
  const std::string& cancelAll = root->GetMenuText("Missing", buffer);
  // The buffer has been overwritten by now, so this holds only if the pool made its own copy of
  // the text.
  EXPECT_EQ(cancel, "Cancel");
  EXPECT_EQ(cancelAll, "Cancel all");
  // The reverse case: the new text is a prefix of the pooled ones, so a comparison that stopped at
  // the end of the shorter text would also go wrong.
  std::strcpy(buffer, "Canc");
  EXPECT_EQ(root->GetMenuText("Missing", buffer), "Canc");
  std::strcpy(buffer, "Cancel");
  // Going back to the first text must find the string pooled for it earlier, not add a second
  // copy.
  EXPECT_EQ(&root->GetMenuText("Missing", buffer), &cancel);
  const std::string copy = "Cancel all";
  EXPECT_EQ(&root->GetMenuText("Missing", copy.c_str()), &cancelAll);

  std::vector<std::string> defaults;
  // The vector is filled before any c_str() is taken. Growth can move the strings, and a short
  // string's characters may move with it, so the addresses are stable only once the last one is
  // in.
  for (int i = 0; i < 200; ++i) defaults.push_back("default " + std::to_string(i));
  std::vector<const std::string*> pooled;
  for (const std::string& text : defaults) {
    pooled.push_back(&root->GetMessageText("Missing", text.c_str()));
  }
  // The pool is filled through GetMessageText and read back through GetNamedText, from the same
  // addresses. The second round repeats the lookups after the first has already passed all 200
  // texts through whatever is remembered by address.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      EXPECT_EQ(&root->GetNamedText("Missing", defaults[i].c_str()), pooled[i]);
      EXPECT_EQ(*pooled[i], defaults[i]);
    }
  }
  // Reinitialising empties the pool: nothing remembered points into it.
  ASSERT_EQ(root->Initialize(file.path()), 1);
  // This passes an address the root has already seen before the reload. The references taken
  // earlier, such as cancel and those in pooled, must not be read after the reload, so the check
  // compares with the test's own copy of the text.
  EXPECT_EQ(root->GetMenuText("Missing", defaults[0].c_str()), defaults[0]);
}

TEST(Root, RecordsAreFiledUnderTheirIds) {
  TempFile file(kTexts);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  VeskRef<CVeskLocalizeInfoDialog1> d1;
  VeskRef<CVeskLocalizeInfoDialog1> again;
  VeskRef<CVeskLocalizeInfoDialog1> missing;
  root->GetDialog("D1", d1.Receive());
  root->GetDialog("D1", again.Receive());
  root->GetDialog("D3", missing.Receive());
  ASSERT_TRUE(d1 && again && missing);
  // Repeated lookups of a filed ID hand out the same object, not a copy.
  EXPECT_EQ(d1.Get(), again.Get());
  EXPECT_NE(missing.Get(), d1.Get());
  // An unknown ID yields an empty record of its own rather than a null pointer.
  EXPECT_EQ(missing->GetCaption(), "");

  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook("B1", book.Receive());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->GetCaption(), "Book one");
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  root->GetSheet("S1", sheet.Receive());
  EXPECT_TRUE(sheet);

  // A record a host holds outlives the root's new load.
  TempFile other(LocalizeFile(""));
  ASSERT_EQ(root->Initialize(other.path()), 1);
  EXPECT_EQ(d1->GetCaption(), "Dialog one");
  VeskRef<CVeskLocalizeInfoDialog1> gone;
  root->GetDialog("D1", gone.Receive());
  // d1 still holds the old record, so its address cannot have been reused and the comparison is
  // meaningful.
  EXPECT_NE(gone.Get(), d1.Get());
  EXPECT_EQ(gone->GetCaption(), "");
}

TEST(Root, EmptyLocalizeInfoLoads) {
  TempFile file(LocalizeFile(""));
  auto root = NewRoot();
  // An empty LocalizeInfo element is a valid load, unlike a file that has no such element, which
  // fails with "EVL020".
  ASSERT_EQ(root->Initialize(file.path()), 1);
  EXPECT_EQ(root->GetMenuText("Open", "Default"), "Default");
  VeskRef<CVeskLocalizeInfoBook1> book;
  root->GetBook("B1", book.Receive());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->GetCaption(), "");
}

// The two messages, as Shift_JIS and as UTF-8.
const char kNotFoundSjis[] =
    "83 74 83 40 83 43 83 8B 82 AA 8C A9 82 C2 82 A9 82 E8 82 DC 82 B9 82 F1 "
    "81 42";
// Both constants are in the form Hex() returns, because the tests compare them with
// Hex(error.message). The space that ends the first literal joins it to the next and must stay.
const char kBadStructureUtf8[] =
    "E3 82 BF E3 82 B0 E6 A7 8B E9 80 A0 E3 81 8C E4 B8 8D E6 AD A3 E3 81 A7 "
    "E3 81 99 E3 80 82";

TEST(RootErrors, MissingFileAfterALoadIsEvl010) {
  // The scope is set before the failing load because the message is expected in the host's code
  // page, here 932 for Shift_JIS.
  CodePageScope scope(932);
  TempFile file(kTexts);
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "");
  // A failed Initialize does not fall back to the earlier load: the mode, the path and the texts
  // are all gone afterwards, as the checks below show.
  EXPECT_EQ(root->Initialize("/no/such/dir/file.xml"), 0);
  const VeskErrorInfo& error = root->GetVeskErrorInfo();
  EXPECT_EQ(error.code, "EVL010");
  EXPECT_EQ(error.module, "VeskLocalize");
  EXPECT_EQ(error.sourceFile, "VeskLocalizeInfo.cpp");
  // Only the sign is checked, as an exact number would tie the test to the layout of the library's
  // source.
  EXPECT_GT(error.line, 0);
  EXPECT_EQ(Hex(error.message), kNotFoundSjis);
  EXPECT_EQ(root->GetLocalizeMode(), 0);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), "");
  EXPECT_EQ(root->GetMenuText("Open", "Default"), "Default");
}

TEST(RootErrors, BadFilesAreEvl020AndLeaveTheRootEmpty) {
  CodePageScope scope(65001);
  const std::string valid = kTexts;
  // The "no LocalizeInfo" row differs from a good file by the case of one letter, and the "not
  // under the root" row is well formed but one level too deep. The binary row gives its length,
  // 12, because it holds zero bytes, and splits the literal after \x7F so that the E of "ELF" is
  // not read as another hex digit.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"malformed", "<Root><LocalizeInfo></Root>"},
      {"no LocalizeInfo", "<Root><Localizeinfo/></Root>"},
      {"LocalizeInfo not under the root",
       "<Root><Wrap><LocalizeInfo/></Wrap></Root>"},
      {"binary", std::string("\x7F" "ELF\x02\x01\x01\x00\x00\x00\xFF\xFE", 12)},
  };
  TempFile good(kTexts);
  for (const auto& c : cases) {
    auto root = NewRoot();
    // Each case gets a new root with a good load, so the failure has something to clear and the
    // error record cannot be left over from the case before.
    ASSERT_EQ(root->Initialize(good.path()), 1);
    TempFile file(c.bytes);
    EXPECT_EQ(root->Initialize(file.path()), 0) << c.what;
    const VeskErrorInfo& error = root->GetVeskErrorInfo();
    EXPECT_EQ(error.code, "EVL020") << c.what;
    EXPECT_EQ(error.module, "VeskLocalize");
    EXPECT_EQ(error.sourceFile, "VeskLocalizeInfo.cpp");
    EXPECT_GT(error.line, 0);
    EXPECT_EQ(Hex(error.message), kBadStructureUtf8) << c.what;
    EXPECT_EQ(root->GetLocalizeMode(), 0) << c.what;
    // The refusal tells an uninitialised root from a loaded one that was merely switched to mode
    // 0.
    EXPECT_EQ(root->SetLocalizeMode(1), 0) << c.what;
    EXPECT_EQ(root->GetLocalizeInfoFilePath(), "") << c.what;
    EXPECT_EQ(root->GetMenuText("Open", "Default"), "Default") << c.what;
  }
}

TEST(RootErrors, DirectoryIsEvl020) {
  auto root = NewRoot();
  // A directory does exist, so it is reported as a bad file and not as a missing one.
  EXPECT_EQ(root->Initialize(::testing::TempDir().c_str()), 0);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL020");
}

#if defined(_WIN32)
// A device exists, but is no file to read: the load ends at once. (The
// POSIX kinds, FIFOs and /dev/zero among them, are in hostile_file_test.)
TEST(RootErrors, DeviceIsEvl020) {
  auto root = NewRoot();
  EXPECT_EQ(root->Initialize("NUL"), 0);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL020");
}
#endif

TEST(RootErrors, MissingPathIsEvl010AndSuccessKeepsTheRecord) {
  TempFile file(kTexts);
  auto root = NewRoot();
  EXPECT_EQ(root->Initialize("/no/such/file.xml"), 0);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL010");
  // Copied by value, since the getter may return a reference to a record that later calls change.
  const long line = root->GetVeskErrorInfo().line;
  ASSERT_EQ(root->Initialize(file.path()), 1);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL010") << "kept on success";
  // The unchanged line shows that the successful load left the old record alone. A host that wants
  // to see only new errors has to call ResetVeskErrorInfo first.
  EXPECT_EQ(root->GetVeskErrorInfo().line, line);
  root->ResetVeskErrorInfo();
  EXPECT_EQ(root->GetVeskErrorInfo().code, "");
}

TEST(RootErrors, TheTwoCodesComeFromTwoStatements) {
  auto root = NewRoot();
  root->Initialize("/no/such/file.xml");
  const long missing = root->GetVeskErrorInfo().line;
  TempFile file("");
  root->Initialize(file.path());
  EXPECT_NE(root->GetVeskErrorInfo().line, missing);
  // This fixes the order in the library's source: the statement that records a bad file stands
  // below the one that records a missing file. Swapping them there would fail this test.
  EXPECT_GT(root->GetVeskErrorInfo().line, missing);
}

// A host's null pointer, where it may hand one: a lookup with no place for
// the record does nothing and still answers 1; a record's Initialize with no
// tag answers 0 and keeps what the record holds; the root's Initialize with
// no path records "EVL010" and ends Empty.
TEST(NullArguments, AreAnsweredWithoutTouchingAnything) {
  TempFile file(LocalizeFile(
      "<Book ID=\"B\"><Caption>book</Caption></Book>"
      "<Sheet ID=\"S\"><ToolButton ID=\"T\"><Text>tool</Text></ToolButton></Sheet>"
      "<Dialog ID=\"D\"><Caption>dialog</Caption>"
      "<Static ID=\"C\"><Text>static</Text></Static></Dialog>"));
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1);
  VeskRef<CVeskLocalizeInfoBook1> book;
  VeskRef<CVeskLocalizeInfoSheet1> sheet;
  VeskRef<CVeskLocalizeInfoDialog1> dialog;
  VeskRef<CVeskLocalizeInfoControl1> control;
  root->GetBook("B", book.Receive());
  root->GetSheet("S", sheet.Receive());
  root->GetDialog("D", dialog.Receive());
  // All four records are fetched up front, so the calls below work on objects that hold real
  // content and any loss would show.
  dialog->GetControl("C", control.Receive());

  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to this plain function pointer, and its
    // parameter types are what their auto* parameters are deduced from. Each row uses just the
    // object it needs.
    int (*call)(CVeskLocalizeInfo1* root, CVeskLocalizeInfoBook1*,
                CVeskLocalizeInfoSheet1*, CVeskLocalizeInfoDialog1*,
                CVeskLocalizeInfoControl1*);
    int result;
  } cases[] = {
      {"GetBook", [](auto* r, auto*, auto*, auto*, auto*) { return r->GetBook("B", nullptr); }, 1},
      {"GetBook, unknown ID",
       [](auto* r, auto*, auto*, auto*, auto*) { return r->GetBook("none", nullptr); }, 1},
      {"GetSheet", [](auto* r, auto*, auto*, auto*, auto*) { return r->GetSheet("S", nullptr); }, 1},
      {"GetDialog",
       [](auto* r, auto*, auto*, auto*, auto*) { return r->GetDialog("D", nullptr); }, 1},
      {"GetDialog, no ID",
       [](auto* r, auto*, auto*, auto*, auto*) { return r->GetDialog(nullptr, nullptr); }, 1},
      {"GetControl",
       [](auto*, auto*, auto*, auto* d, auto*) { return d->GetControl("C", nullptr); }, 1},
      {"GetControl, unknown ID",
       [](auto*, auto*, auto*, auto* d, auto*) { return d->GetControl("none", nullptr); }, 1},
      {"Book::Initialize", [](auto*, auto* b, auto*, auto*, auto*) { return b->Initialize(nullptr); }, 0},
      {"Sheet::Initialize", [](auto*, auto*, auto* s, auto*, auto*) { return s->Initialize(nullptr); }, 0},
      {"Dialog::Initialize",
       [](auto*, auto*, auto*, auto* d, auto*) { return d->Initialize(nullptr); }, 0},
      {"Control::Initialize",
       [](auto*, auto*, auto*, auto*, auto* c) { return c->Initialize(nullptr); }, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(root.Get(), book.Get(), sheet.Get(), dialog.Get(), control.Get()),
              c.result)
        << c.what;
    // The whole state is checked again after every row, so damage is reported under the call that
    // did it and not at the end.
    EXPECT_EQ(root->GetLocalizeMode(), 1) << c.what;
    EXPECT_EQ(book->GetCaption(), "book") << c.what;
    EXPECT_EQ(sheet->GetToolButtonText("T"), "tool") << c.what;
    EXPECT_EQ(dialog->GetCaption(), "dialog") << c.what;
    VeskRef<CVeskLocalizeInfoControl1> again;
    dialog->GetControl("C", again.Receive());
    // The same address shows that the dialog has neither dropped nor replaced its control.
    EXPECT_EQ(again.Get(), control.Get()) << c.what << ": the control is still filed";
    EXPECT_EQ(control->GetText(), "static") << c.what;
  }

  // Last, as it empties the root: no path is no file.
  EXPECT_EQ(root->Initialize(nullptr), 0);
  EXPECT_EQ(root->GetVeskErrorInfo().code, "EVL010");
  EXPECT_EQ(root->GetLocalizeMode(), 0);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), "");
  // The root has let go of its records, but the dialog reference held here keeps this one alive
  // with its content.
  EXPECT_EQ(dialog->GetCaption(), "dialog") << "a held record lives on";
}

}  // namespace
