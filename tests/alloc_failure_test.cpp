// Memory running out while a file loads. Every allocation of the process
// passes a counter here: the C++ heap through the replaced global operators
// new and delete (the libraries' allocations resolve to them too), and
// pugixml's through its memory hooks. The counter can make the N-th
// allocation fail: operator new then throws std::bad_alloc (so a nothrow
// new returns null), and pugixml's hook returns null, as its contract asks.
//
// For N = 1, 2, ... until a load makes fewer than N allocations, a load
// runs with the N-th allocation failing (once, or from then on), and then:
// nothing it allocated is left over; the object answers every lookup; a
// following load succeeds and answers exactly like an undisturbed one.

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "TestSupport.h"
#include "VeskLocalize.h"

namespace {

// ---------------------------------------------------------------------------
// The counting allocator.

struct Allocations {
  long long live = 0;       // blocks handed out and not yet freed
  bool armed = false;       // counting (and failing) allocations
  long long made = 0;       // allocations while armed
  long long failAt = 0;     // the allocation that fails; 0 for none
  bool persistent = false;  // every allocation from failAt on fails
  long long failed = 0;     // allocations made to fail
};

Allocations g_allocations;

bool FailThisOne() {
  Allocations& a = g_allocations;
  if (!a.armed) return false;
  ++a.made;
  const bool fail =
      a.failAt != 0 && (a.made == a.failAt || (a.persistent && a.made > a.failAt));
  if (fail) ++a.failed;
  return fail;
}

// Out of line: inlined into the operators, the compiler would pair their
// new and delete expressions with malloc and free and warn.
[[gnu::noinline]] void* Allocate(std::size_t size) {
  if (FailThisOne()) return nullptr;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) ++g_allocations.live;
  return block;
}

[[gnu::noinline]] void Free(void* block) {
  if (block == nullptr) return;
  --g_allocations.live;
  std::free(block);
}

// pugixml's hooks, set before any document exists.
void* PugiAllocate(std::size_t size) { return Allocate(size); }
void PugiDeallocate(void* block) { Free(block); }
const bool g_pugiHooked = [] {
  pugi::set_memory_management_functions(PugiAllocate, PugiDeallocate);
  return true;
}();

}  // namespace

void* operator new(std::size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }

namespace {

using vesk::test::CodePageScope;

// Counts, and possibly fails, the allocations of one scope.
class Armed {
 public:
  Armed(long long failAt, bool persistent) {
    g_allocations.made = 0;
    g_allocations.failed = 0;
    g_allocations.failAt = failAt;
    g_allocations.persistent = persistent;
    g_allocations.armed = true;
  }
  ~Armed() { g_allocations.armed = false; }
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;

  long long made() const { return g_allocations.made; }
  bool fired() const { return g_allocations.failed > 0; }
};

// How a load under a failing allocation ended.
enum class Outcome { kLoaded, kFailed, kThrew };

const char* Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::kLoaded: return "loaded";
    case Outcome::kFailed: return "returned 0";
    case Outcome::kThrew: return "threw bad_alloc";
  }
  return "?";
}

// How often each outcome came up, for the log.
struct Tally {
  long long counts[3] = {0, 0, 0};
  void Add(Outcome outcome) { ++counts[static_cast<int>(outcome)]; }
  long long Tried() const { return counts[0] + counts[1] + counts[2]; }
  std::string Describe() const {
    return std::to_string(Tried()) + " allocation failure points tried: " +
           std::to_string(counts[2]) + " threw, " + std::to_string(counts[1]) +
           " returned 0, " + std::to_string(counts[0]) + " loaded";
  }
};

// Runs `load` (1 on success); a template, so that nothing allocates around it.
template <class Load>
Outcome Attempt(const Load& load) {
  try {
    return load() == 1 ? Outcome::kLoaded : Outcome::kFailed;
  } catch (const std::bad_alloc&) {
    return Outcome::kThrew;
  }
}

// ---------------------------------------------------------------------------
// Every answer an object gives, as one list of strings.

using Answers = std::vector<std::string>;

// The heap blocks that a list of answers holds: its array, and each string
// too long for the string's own inline buffer.
long long BlocksOf(const Answers& answers) {
  const std::size_t inline_capacity = std::string().capacity();
  long long blocks = answers.capacity() > 0 ? 1 : 0;
  for (const std::string& answer : answers) {
    if (answer.capacity() > inline_capacity) ++blocks;
  }
  return blocks;
}

void AskControl(CVeskLocalizeInfoControl1& control, Answers* out) {
  out->push_back(control.GetText());
  out->push_back(control.GetToolTip());
  out->push_back(control.GetFontName());
  out->push_back(std::to_string(control.GetFontSize()));
  out->push_back(std::to_string(control.GetDirection()));
}

void AskDialog(CVeskLocalizeInfoDialog1& dialog, const std::vector<std::string>& ids,
               Answers* out) {
  out->push_back(dialog.GetCaption());
  for (const std::string& id : ids) {
    out->push_back(dialog.GetFunctionText(id.c_str()));
    out->push_back(dialog.GetFunctionToolTip(id.c_str()));
    VeskRef<CVeskLocalizeInfoControl1> control;
    dialog.GetControl(id.c_str(), control.Receive());
    AskControl(*control, out);
  }
}

void AskSheet(CVeskLocalizeInfoSheet1& sheet, const std::vector<std::string>& ids,
              Answers* out) {
  for (const std::string& id : ids) {
    out->push_back(sheet.GetToolButtonText(id.c_str()));
    out->push_back(sheet.GetToolButtonToolTip(id.c_str()));
    out->push_back(sheet.GetFunctionMenuText(id.c_str()));
    out->push_back(sheet.GetFunctionBarText(id.c_str()));
    out->push_back(sheet.GetFunctionBarToolTip(id.c_str()));
  }
}

void AskBook(CVeskLocalizeInfoBook1& book, const std::vector<std::string>& ids,
             Answers* out) {
  out->push_back(book.GetCaption());
  for (const std::string& id : ids) out->push_back(book.GetSheetTagName(id.c_str()));
}

Answers AskRoot(CVeskLocalizeInfo1& root, const std::vector<std::string>& ids) {
  Answers out;
  out.push_back("mode " + std::to_string(root.GetLocalizeMode()));
  out.push_back("path " + root.GetLocalizeInfoFilePath());
  for (const std::string& id : ids) {
    out.push_back(root.GetMenuText(id.c_str(), "menu default"));
    out.push_back(root.GetMessageText(id.c_str(), "message default"));
    out.push_back(root.GetNamedText(id.c_str(), "named default"));
    VeskRef<CVeskLocalizeInfoBook1> book;
    root.GetBook(id.c_str(), book.Receive());
    AskBook(*book, ids, &out);
    VeskRef<CVeskLocalizeInfoSheet1> sheet;
    root.GetSheet(id.c_str(), sheet.Receive());
    AskSheet(*sheet, ids, &out);
    VeskRef<CVeskLocalizeInfoDialog1> dialog;
    root.GetDialog(id.c_str(), dialog.Receive());
    AskDialog(*dialog, ids, &out);
  }
  return out;
}

// Where two lists of answers first differ, or "" when they agree.
std::string Difference(const Answers& got, const Answers& want) {
  if (got.size() != want.size()) {
    return std::to_string(got.size()) + " answers, not " + std::to_string(want.size());
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      return "answer " + std::to_string(i) + " is [" + vesk::test::Hex(got[i]) +
             "], not [" + vesk::test::Hex(want[i]) + "]";
    }
  }
  return "";
}

// ---------------------------------------------------------------------------
// The files.

// A loaded document and the element a record reads, found by a path of
// element names from the document element down.
class Element {
 public:
  Element(const char* file, const std::vector<const char*>& path) {
    CVeskBaseClass* created = nullptr;
    EXPECT_EQ(VeskQRVCreateInstance(CIDTAGDOCUMENT_DOCUMENT, &created), 1);
    document_.Reset(static_cast<CVeskQRVDocument1*>(created));
    EXPECT_EQ(document_->LoadFile(file), 1) << file;
    EXPECT_EQ(document_->GetRootTag(tag_.Receive()), 1);
    for (const char* name : path) {
      VeskRef<CVeskQRVTag1> child;
      EXPECT_EQ(tag_->GetTag(name, child.Receive()), 1) << name;
      tag_ = std::move(child);
    }
  }
  CVeskQRVTag1* tag() const { return tag_.Get(); }

 private:
  VeskRef<CVeskQRVDocument1> document_;
  VeskRef<CVeskQRVTag1> tag_;
};

// Every ID written in a file, and one that is not there.
std::vector<std::string> IdsOf(const char* file) {
  std::vector<std::string> ids = {"", "absent"};
  Element document(file, {});
  std::vector<VeskRef<CVeskQRVTag1>> pending;
  document.tag()->AddRef();
  pending.emplace_back(document.tag());
  while (!pending.empty()) {
    VeskRef<CVeskQRVTag1> tag = std::move(pending.back());
    pending.pop_back();
    std::string id = tag->GetAttr("ID");
    if (!id.empty()) ids.push_back(std::move(id));
    for (int i = 0; i < tag->GetTagCount(nullptr); ++i) {
      pending.emplace_back();
      tag->GetTag(i, pending.back().Receive());
    }
  }
  return ids;
}

std::string ExampleFile(const char* name) {
  return std::string(VESK_EXAMPLES_DIR) + "/" + name;
}

// The realistic files: the demo host's, each under the code page it is
// written for and under the other (which converts every string).
struct LoadCase {
  const char* file;
  int codePage;
  bool persistent;
};

std::string CaseName(const ::testing::TestParamInfo<LoadCase>& info) {
  std::string name = info.param.file;
  name = name.substr(0, name.find('.'));
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name + "_cp" + std::to_string(info.param.codePage) +
         (info.param.persistent ? "_persistent" : "_transient");
}

const LoadCase kLoadCases[] = {
    {"sample-en.xml", 65001, false}, {"sample-en.xml", 65001, true},
    {"sample-ja.xml", 932, false},   {"sample-ja.xml", 932, true},
    {"sample-ja.xml", 65001, false}, {"sample-ja.xml", 65001, true},
};

// A bound on the failure points: far beyond any load of these files.
constexpr long long kMaxFailurePoints = 100000;

// ---------------------------------------------------------------------------
// The root.

class RootUnderAllocationFailure : public ::testing::TestWithParam<LoadCase> {};

TEST_P(RootUnderAllocationFailure, LosesNothingAndLoadsAgain) {
  const LoadCase& c = GetParam();
  CodePageScope scope(c.codePage);
  const std::string path = ExampleFile(c.file);
  const std::vector<std::string> ids = IdsOf(path.c_str());

  // What an Empty root answers, and an undisturbed load on a new root. The
  // first loads also set up what a process sets up once (the table of error
  // records among them).
  Answers empty;
  {
    VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
    empty = AskRoot(*root, ids);
    ASSERT_EQ(root->Initialize(path.c_str()), 1);
    ASSERT_EQ(root->Initialize("no such file"), 0);
  }
  Answers loaded;
  long long count = 0;
  {
    VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
    {
      Armed counting(0, false);
      ASSERT_EQ(root->Initialize(path.c_str()), 1);
      count = counting.made();
    }
    loaded = AskRoot(*root, ids);
  }
  ASSERT_GT(count, 0) << "a load that allocates nothing cannot fail";
  ASSERT_NE(loaded, empty);

  Tally tally;
  for (long long n = 1;; ++n) {
    ASSERT_LE(n, kMaxFailurePoints) << "the loads never stopped failing";
    const long long liveBefore = g_allocations.live;
    bool fired = false;
    Outcome outcome;
    Answers after;
    Answers reloaded;
    int again = 0;
    bool recorded = false;  // a load that returned 0 recorded "EVL020"
    {
      VeskRef<CVeskLocalizeInfo1> root(new CVeskLocalizeInfo1);
      {
        Armed failing(n, c.persistent);
        outcome = Attempt([&] { return root->Initialize(path.c_str()); });
        fired = failing.fired();
      }
      recorded = root->GetVeskErrorInfo().code == "EVL020";
      after = AskRoot(*root, ids);
      again = root->Initialize(path.c_str());
      reloaded = AskRoot(*root, ids);
    }
    const long long leftOver =
        g_allocations.live - liveBefore - BlocksOf(after) - BlocksOf(reloaded);
    if (!fired) {
      // Past the last allocation: the load ran undisturbed.
      EXPECT_EQ(outcome, Outcome::kLoaded);
      EXPECT_EQ(n, count + 1) << "a load makes as many allocations each time";
      break;
    }
    tally.Add(outcome);
    SCOPED_TRACE("allocation " + std::to_string(n) + " failed, the load " +
                 Name(outcome));
    EXPECT_EQ(leftOver, 0) << "blocks were left over";
    if (outcome == Outcome::kFailed) {
      EXPECT_TRUE(recorded) << "a failed load without its error record";
    }
    // A load that failed leaves the root Empty; one that coped with the
    // failure must have lost nothing.
    EXPECT_EQ(Difference(after, outcome == Outcome::kLoaded ? loaded : empty), "");
    EXPECT_EQ(again, 1);
    EXPECT_EQ(Difference(reloaded, loaded), "");
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(tally.Tried(), count);
  std::printf("%s under %d, %s: %s\n", c.file, c.codePage,
              c.persistent ? "persistent" : "transient", tally.Describe().c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, RootUnderAllocationFailure,
                         ::testing::ValuesIn(kLoadCases), CaseName);

// ---------------------------------------------------------------------------
// A record loaded by a host from a tag of its own.

struct RecordCase {
  const char* name;
  CIDLOCALIZE kind;
  std::vector<const char*> path;  // from the document element
  // Initialize and the answers, on the record `object` of `kind`.
  int (*initialize)(CVeskBaseClass* object, CVeskQRVTag1* tag);
  Answers (*ask)(CVeskBaseClass* object, const std::vector<std::string>& ids);
};

template <class Record>
int InitializeAs(CVeskBaseClass* object, CVeskQRVTag1* tag) {
  return static_cast<Record*>(object)->Initialize(tag);
}

template <class Record, void (*Ask)(Record&, const std::vector<std::string>&, Answers*)>
Answers AskAs(CVeskBaseClass* object, const std::vector<std::string>& ids) {
  Answers out;
  Ask(*static_cast<Record*>(object), ids, &out);
  return out;
}

void AskControlWithIds(CVeskLocalizeInfoControl1& control,
                       const std::vector<std::string>&, Answers* out) {
  AskControl(control, out);
}

const RecordCase kRecordCases[] = {
    {"Book", CIDLOCALIZE_BOOK, {"LocalizeInfo", "Book"},
     InitializeAs<CVeskLocalizeInfoBook1>, AskAs<CVeskLocalizeInfoBook1, AskBook>},
    {"Sheet", CIDLOCALIZE_SHEET, {"LocalizeInfo", "Sheet"},
     InitializeAs<CVeskLocalizeInfoSheet1>, AskAs<CVeskLocalizeInfoSheet1, AskSheet>},
    {"Dialog", CIDLOCALIZE_DIALOG, {"LocalizeInfo", "Dialog"},
     InitializeAs<CVeskLocalizeInfoDialog1>,
     AskAs<CVeskLocalizeInfoDialog1, AskDialog>},
    {"Control", CIDLOCALIZE_CONTROL, {"LocalizeInfo", "Dialog", "Static"},
     InitializeAs<CVeskLocalizeInfoControl1>,
     AskAs<CVeskLocalizeInfoControl1, AskControlWithIds>},
};

VeskRef<CVeskBaseClass> NewRecord(CIDLOCALIZE kind) {
  CVeskBaseClass* created = nullptr;
  EXPECT_EQ(VeskLocalizeCreateInstance(kind, &created), 1);
  return VeskRef<CVeskBaseClass>(created);
}

class RecordUnderAllocationFailure
    : public ::testing::TestWithParam<std::tuple<RecordCase, bool>> {};

std::string RecordCaseName(
    const ::testing::TestParamInfo<std::tuple<RecordCase, bool>>& info) {
  return std::string(std::get<0>(info.param).name) +
         (std::get<1>(info.param) ? "_persistent" : "_transient");
}

TEST_P(RecordUnderAllocationFailure, KeepsWhatItStoredAndLoadsAgain) {
  const RecordCase& c = std::get<0>(GetParam());
  const bool persistent = std::get<1>(GetParam());
  CodePageScope scope(932);
  const std::string path = ExampleFile("sample-ja.xml");
  const std::vector<std::string> ids = IdsOf(path.c_str());
  Answers loaded;
  Answers empty;
  long long count = 0;
  {
    Element element(path.c_str(), c.path);
    VeskRef<CVeskBaseClass> record = NewRecord(c.kind);
    empty = c.ask(record.Get(), ids);
    {
      Armed counting(0, false);
      ASSERT_EQ(c.initialize(record.Get(), element.tag()), 1);
      count = counting.made();
    }
    loaded = c.ask(record.Get(), ids);
  }
  ASSERT_GT(count, 0);
  ASSERT_NE(loaded, empty);

  Tally tally;
  for (long long n = 1;; ++n) {
    ASSERT_LE(n, kMaxFailurePoints) << "the loads never stopped failing";
    const long long liveBefore = g_allocations.live;
    bool fired = false;
    Outcome outcome;
    Answers after;
    Answers reloaded;
    int again = 0;
    {
      Element element(path.c_str(), c.path);
      VeskRef<CVeskBaseClass> record = NewRecord(c.kind);
      {
        Armed failing(n, persistent);
        outcome = Attempt([&] { return c.initialize(record.Get(), element.tag()); });
        fired = failing.fired();
      }
      after = c.ask(record.Get(), ids);
      again = c.initialize(record.Get(), element.tag());
      reloaded = c.ask(record.Get(), ids);
    }
    const long long leftOver =
        g_allocations.live - liveBefore - BlocksOf(after) - BlocksOf(reloaded);
    if (!fired) {
      EXPECT_EQ(outcome, Outcome::kLoaded);
      EXPECT_EQ(n, count + 1);
      break;
    }
    tally.Add(outcome);
    SCOPED_TRACE("allocation " + std::to_string(n) + " failed, the load " +
                 Name(outcome));
    EXPECT_EQ(leftOver, 0) << "blocks were left over";
    // What was stored before the failure stays: each answer is the
    // loaded one or still the empty one.
    ASSERT_EQ(after.size(), loaded.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_TRUE(after[i] == loaded[i] || after[i] == empty[i])
          << "answer " << i << ": " << after[i];
    }
    if (outcome == Outcome::kLoaded) {
      EXPECT_EQ(Difference(after, loaded), "");
    }
    // Initialize adds to what the record holds: a second one completes it.
    EXPECT_EQ(again, 1);
    EXPECT_EQ(Difference(reloaded, loaded), "");
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(tally.Tried(), count);
  std::printf("%s record, %s: %s\n", c.name, persistent ? "persistent" : "transient",
              tally.Describe().c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordUnderAllocationFailure,
                         ::testing::Combine(::testing::ValuesIn(kRecordCases),
                                            ::testing::Bool()),
                         RecordCaseName);

}  // namespace
