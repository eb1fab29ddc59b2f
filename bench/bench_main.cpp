// vesk_bench: Google Benchmark runs of the library beside the floor (plain
// std::unordered_map) and glibc's dgettext on the same texts.
//
// Reads the corpus that scripts/bench.sh (or the CI stage) wrote:
//   $VESK_BENCH_DATA/corpus-N.xml             the mixed localisation file
//   $VESK_BENCH_DATA/corpus-N.vlc             the same, compiled (UTF-8)
//   $VESK_BENCH_DATA/corpus-N.qm, icu-N/root.res   the peers' files, where
//                                             Qt and ICU are built in
//   $VESK_BENCH_DATA/section-N.xml            one Message section of N texts
//   $VESK_BENCH_DATA/locale/C.UTF-8/LC_MESSAGES/vesk-bench-N.mo
// for every N in $VESK_BENCH_SIZES (comma-separated; lookups) and
// $VESK_BENCH_LOAD_SIZES (loads).
//
// Every lookup benchmark reports allocs_per_op: the operator new calls it
// made per lookup, counted by the replacement operator new below.

#include <libintl.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "Corpus.h"
#include "Floor.h"
#include "VeskLocalize.h"

#if defined(VESK_BENCH_QT)
#include <QString>
#include <QTranslator>
#endif
#if defined(VESK_BENCH_ICU)
#include <unicode/ures.h>
#endif

// ---------------------------------------------------------------------------
// Allocation counting: every operator new of the process, the library's
// included, comes through here.

namespace {
std::atomic<unsigned long long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using vesk::bench::Floor;

std::string DataDir() {
  const char* dir = std::getenv("VESK_BENCH_DATA");
  return dir != nullptr ? dir : "";
}

std::vector<std::size_t> Sizes(const char* variable, const char* fallback) {
  const char* text = std::getenv(variable);
  std::stringstream list(text != nullptr ? text : fallback);
  std::vector<std::size_t> sizes;
  for (std::string item; std::getline(list, item, ',');) {
    if (!item.empty()) sizes.push_back(std::stoull(item));
  }
  return sizes;
}

std::string CorpusPath(std::size_t n) {
  return DataDir() + "/corpus-" + std::to_string(n) + ".xml";
}
std::string CataloguePath(std::size_t n) {
  return DataDir() + "/corpus-" + std::to_string(n) + ".vlc";
}
std::string SectionCataloguePath(std::size_t n) {
  return DataDir() + "/section-" + std::to_string(n) + ".vlc";
}
std::string SectionPath(std::size_t n) {
  return DataDir() + "/section-" + std::to_string(n) + ".xml";
}
std::string Domain(std::size_t n) { return "vesk-bench-" + std::to_string(n); }

// Keys spread over the whole table, the same for every contender, so that a
// large table is visited the way a host visits it: anywhere.
constexpr std::size_t kKeyCount = 4096;

std::vector<std::string> Spread(std::size_t count,
                                std::string (*id)(std::size_t)) {
  std::vector<std::string> keys;
  if (count == 0) return keys;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    keys.push_back(id((i * 2654435761u) % count));
  }
  return keys;
}

// One size's corpus, loaded by each contender once and kept for every
// benchmark of that size.
struct Loaded {
  std::size_t entries = 0;
  CVeskLocalizeInfo1* root = nullptr;  // the shared root
  VeskRef<CVeskLocalizeInfo1> catalogue;  // a root of its own, on the .vlc
  Floor floor;
  std::string domain;
  bool gettextReady = false;
#if defined(VESK_BENCH_QT)
  std::unique_ptr<QTranslator> qt;  // null when the .qm is missing
#endif
#if defined(VESK_BENCH_ICU)
  UResourceBundle* icu = nullptr;  // null when the .res is missing
  ~Loaded() {
    if (icu != nullptr) ures_close(icu);
  }
#endif
  std::vector<std::string> messageKeys, missKeys, dialogKeys, controlKeys,
      sheetKeys, barKeys, dialogContextKeys, sheetContextKeys;
};

std::unique_ptr<Loaded> g_loaded;

// Loads the corpus of `n` entries, replacing the one loaded before.
Loaded* Load(std::size_t n) {
  if (g_loaded && g_loaded->entries == n) return g_loaded.get();
  g_loaded.reset();
  auto loaded = std::make_unique<Loaded>();
  loaded->entries = n;
  CVeskBaseClass* object = nullptr;
  VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object);
  loaded->root = static_cast<CVeskLocalizeInfo1*>(object);
  const std::string path = CorpusPath(n);
  if (loaded->root == nullptr || !loaded->root->Initialize(path.c_str()) ||
      !vesk::bench::LoadFloor(path.c_str(), &loaded->floor)) {
    return nullptr;
  }
  loaded->root->Release();  // the module keeps the shared root alive
  loaded->catalogue.Reset(new CVeskLocalizeInfo1);
  if (!loaded->catalogue->Initialize(CataloguePath(n).c_str())) {
    loaded->catalogue.Reset();
  }

  loaded->domain = Domain(n);
  bindtextdomain(loaded->domain.c_str(), (DataDir() + "/locale").c_str());
  const std::string probe = vesk::bench::MessageId(0);
  loaded->gettextReady =
      dgettext(loaded->domain.c_str(), probe.c_str()) != probe.c_str() &&
      std::string(dgettext(loaded->domain.c_str(), probe.c_str())) != probe;

#if defined(VESK_BENCH_QT)
  loaded->qt = std::make_unique<QTranslator>();
  if (!loaded->qt->load(QString::fromStdString(DataDir() + "/corpus-" +
                                               std::to_string(n) + ".qm"))) {
    loaded->qt.reset();
  }
#endif
#if defined(VESK_BENCH_ICU)
  {
    UErrorCode status = U_ZERO_ERROR;
    const std::string dir = DataDir() + "/icu-" + std::to_string(n);
    loaded->icu = ures_openDirect(dir.c_str(), "root", &status);
    if (U_FAILURE(status)) {
      if (loaded->icu != nullptr) ures_close(loaded->icu);
      loaded->icu = nullptr;
    }
  }
#endif
  const vesk::bench::CorpusCounts counts =
      vesk::bench::CountsFor(n, vesk::bench::Shape::kMixed);
  loaded->messageKeys = Spread(counts.messages, vesk::bench::MessageId);
  loaded->missKeys = Spread(counts.messages, [](std::size_t i) {
    return "IDS_NONE_" + std::to_string(i);
  });
  loaded->dialogKeys = Spread(counts.dialogs, vesk::bench::DialogId);
  loaded->sheetKeys = Spread(counts.sheets, vesk::bench::SheetId);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    loaded->controlKeys.push_back(
        vesk::bench::ControlId(i % vesk::bench::kControlsPerDialog));
    loaded->barKeys.push_back(
        vesk::bench::FunctionBarId(i % vesk::bench::kEntriesPerSheetKind));
    if (!loaded->dialogKeys.empty()) {
      loaded->dialogContextKeys.push_back(loaded->dialogKeys[i] + '\004' +
                                          loaded->controlKeys[i]);
    }
    if (!loaded->sheetKeys.empty()) {
      loaded->sheetContextKeys.push_back(loaded->sheetKeys[i] + '\004' +
                                         loaded->barKeys[i]);
    }
  }
  g_loaded = std::move(loaded);
  return g_loaded.get();
}

// Runs `lookup(i)` for i = 0, 1, ... and reports allocations per lookup.
template <class Lookup>
void Measure(benchmark::State& state, Lookup lookup) {
  std::size_t i = 0;
  const unsigned long long before = g_allocations.load();
  for (auto _ : state) {
    lookup(i & (kKeyCount - 1));
    ++i;
  }
  const unsigned long long made = g_allocations.load() - before;
  state.counters["allocs_per_op"] = benchmark::Counter(
      static_cast<double>(made) / static_cast<double>(i == 0 ? 1 : i));
}

// The map is measured twice for message hits: with the key already held as
// a std::string (its best case), and with the C string a host holds, which
// it must copy into a std::string to ask.
// The catalogue is the library again, on the compiled corpus.
// Qt and ICU answer the message lookups only, on their own compiled files
// (QTranslator::translate, which hands out a QString; ures_getStringByKey,
// which hands out the UTF-16 text in place).
enum class Contender { kLibrary, kMap, kGettext, kMapCString, kCatalogue, kQt, kIcu };
constexpr const char* kContenderNames[] = {"library",   "map", "gettext", "map_cstring",
                                           "catalogue", "qt",  "icu"};

Loaded* Ready(benchmark::State& state, std::size_t n, Contender who) {
  Loaded* loaded = Load(n);
  if (loaded == nullptr) {
    state.SkipWithError("the corpus could not be loaded: run scripts/bench.sh");
    return nullptr;
  }
  if (who == Contender::kGettext && !loaded->gettextReady) {
    state.SkipWithError("the gettext catalogue is missing or untranslated");
    return nullptr;
  }
  bool peer = true;
#if defined(VESK_BENCH_QT)
  if (who == Contender::kQt) peer = loaded->qt != nullptr;
#else
  if (who == Contender::kQt) peer = false;
#endif
#if defined(VESK_BENCH_ICU)
  if (who == Contender::kIcu) peer = loaded->icu != nullptr;
#else
  if (who == Contender::kIcu) peer = false;
#endif
  if (!peer) {
    state.SkipWithError("the peer's compiled corpus is missing: run scripts/bench.sh");
    return nullptr;
  }
  if (who == Contender::kCatalogue && !loaded->catalogue) {
    state.SkipWithError("the compiled corpus is missing: run scripts/bench.sh");
    return nullptr;
  }
  return loaded;
}

CVeskLocalizeInfo1* RootOf(Loaded* l, Contender who) {
  return who == Contender::kCatalogue ? l->catalogue.Get() : l->root;
}

// Message lookups of a peer: the text a host would show, or its own default
// when the peer has none.
void PeerLookups(benchmark::State& state, Loaded* l, Contender who,
                 const std::vector<std::string>& keys) {
#if defined(VESK_BENCH_QT)
  if (who == Contender::kQt) {
    Measure(state, [&](std::size_t i) {
      QString text = l->qt->translate(vesk::bench::kMessageContext, keys[i].c_str());
      benchmark::DoNotOptimize(text.constData());
    });
    return;
  }
#endif
#if defined(VESK_BENCH_ICU)
  if (who == Contender::kIcu) {
    Measure(state, [&](std::size_t i) {
      UErrorCode status = U_ZERO_ERROR;
      int32_t length = 0;
      benchmark::DoNotOptimize(
          ures_getStringByKey(l->icu, keys[i].c_str(), &length, &status));
    });
    return;
  }
#endif
  (void)l;
  (void)who;
  (void)keys;
  state.SkipWithError("this peer is not built in");
}

void MessageHit(benchmark::State& state, std::size_t n, Contender who) {
  Loaded* l = Ready(state, n, who);
  if (l == nullptr) return;
  const auto& keys = l->messageKeys;
  CVeskLocalizeInfo1* root = RootOf(l, who);
  switch (who) {
    case Contender::kLibrary:
    case Contender::kCatalogue:
      Measure(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(&root->GetMessageText(keys[i].c_str(), "default"));
      });
      break;
    case Contender::kMap:
      Measure(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(&l->floor.message.find(keys[i])->second);
      });
      break;
    case Contender::kMapCString:
      Measure(state, [&](std::size_t i) {
        const char* key = keys[i].c_str();
        benchmark::DoNotOptimize(&l->floor.message.find(key)->second);
      });
      break;
    case Contender::kGettext:
      Measure(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(dgettext(l->domain.c_str(), keys[i].c_str()));
      });
      break;
    case Contender::kQt:
    case Contender::kIcu:
      PeerLookups(state, l, who, keys);
      break;
  }
}

// The same hit with a key of 256 bytes: still no allocation.
void MessageHitLongKey(benchmark::State& state, std::size_t n, Contender who) {
  Loaded* l = Ready(state, n, who);
  if (l == nullptr) return;
  const std::string key = vesk::bench::LongMessageId(vesk::bench::kLongIdLength);
  CVeskLocalizeInfo1* root = RootOf(l, who);
  switch (who) {
    case Contender::kLibrary:
    case Contender::kCatalogue:
      Measure(state, [&](std::size_t) {
        benchmark::DoNotOptimize(&root->GetMessageText(key.c_str(), "default"));
      });
      break;
    case Contender::kMap:
      Measure(state, [&](std::size_t) {
        benchmark::DoNotOptimize(&l->floor.message.find(key)->second);
      });
      break;
    case Contender::kMapCString:
      Measure(state, [&](std::size_t) {
        const char* cstring = key.c_str();
        benchmark::DoNotOptimize(&l->floor.message.find(cstring)->second);
      });
      break;
    case Contender::kGettext:
      Measure(state, [&](std::size_t) {
        benchmark::DoNotOptimize(dgettext(l->domain.c_str(), key.c_str()));
      });
      break;
    case Contender::kQt:
    case Contender::kIcu:  // registered for message hits and misses only
      break;
  }
}

void MessageMiss(benchmark::State& state, std::size_t n, Contender who) {
  Loaded* l = Ready(state, n, who);
  if (l == nullptr) return;
  const auto& keys = l->missKeys;
  CVeskLocalizeInfo1* root = RootOf(l, who);
  switch (who) {
    case Contender::kLibrary:
    case Contender::kCatalogue:
      // The first miss pools the default text; the later ones find it there.
      root->GetMessageText(keys[0].c_str(), "default");
      Measure(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(&root->GetMessageText(keys[i].c_str(), "default"));
      });
      break;
    case Contender::kMap:
    case Contender::kMapCString:  // registered for hits only
      Measure(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(l->floor.message.find(keys[i]) == l->floor.message.end());
      });
      break;
    case Contender::kGettext:
      Measure(state, [&](std::size_t i) {
        benchmark::DoNotOptimize(dgettext(l->domain.c_str(), keys[i].c_str()));
      });
      break;
    case Contender::kQt:
    case Contender::kIcu:
      PeerLookups(state, l, who, keys);
      break;
  }
}

// A host opening a dialog: the dialog, one of its controls, the control's
// text (a copy, as the record hands it out).
void DialogControlText(benchmark::State& state, std::size_t n, Contender who) {
  Loaded* l = Ready(state, n, who);
  if (l == nullptr) return;
  if (l->dialogKeys.empty()) {
    state.SkipWithError("the corpus has no dialogs at this size");
    return;
  }
  CVeskLocalizeInfo1* root = RootOf(l, who);
  switch (who) {
    case Contender::kLibrary:
    case Contender::kCatalogue:
      Measure(state, [&](std::size_t i) {
        VeskRef<CVeskLocalizeInfoDialog1> dialog;
        root->GetDialog(l->dialogKeys[i].c_str(), dialog.Receive());
        VeskRef<CVeskLocalizeInfoControl1> control;
        dialog->GetControl(l->controlKeys[i].c_str(), control.Receive());
        std::string text = control->GetText();
        benchmark::DoNotOptimize(text.data());
      });
      break;
    case Contender::kMap:
    case Contender::kMapCString:  // registered for hits only
      Measure(state, [&](std::size_t i) {
        const auto& dialog = l->floor.dialogs.find(l->dialogKeys[i])->second;
        std::string text = dialog.controlText.find(l->controlKeys[i])->second;
        benchmark::DoNotOptimize(text.data());
      });
      break;
    case Contender::kGettext:
      Measure(state, [&](std::size_t i) {
        std::string text =
            dgettext(l->domain.c_str(), l->dialogContextKeys[i].c_str());
        benchmark::DoNotOptimize(text.data());
      });
      break;
    case Contender::kQt:
    case Contender::kIcu:  // registered for message hits and misses only
      break;
  }
}

// A host filling a function bar: the sheet, then one bar text (a copy).
void SheetFunctionBarText(benchmark::State& state, std::size_t n, Contender who) {
  Loaded* l = Ready(state, n, who);
  if (l == nullptr) return;
  if (l->sheetKeys.empty()) {
    state.SkipWithError("the corpus has no sheets at this size");
    return;
  }
  CVeskLocalizeInfo1* root = RootOf(l, who);
  switch (who) {
    case Contender::kLibrary:
    case Contender::kCatalogue:
      Measure(state, [&](std::size_t i) {
        VeskRef<CVeskLocalizeInfoSheet1> sheet;
        root->GetSheet(l->sheetKeys[i].c_str(), sheet.Receive());
        std::string text = sheet->GetFunctionBarText(l->barKeys[i].c_str());
        benchmark::DoNotOptimize(text.data());
      });
      break;
    case Contender::kMap:
    case Contender::kMapCString:  // registered for hits only
      Measure(state, [&](std::size_t i) {
        const auto& sheet = l->floor.sheets.find(l->sheetKeys[i])->second;
        std::string text = sheet.functionBarText.find(l->barKeys[i])->second;
        benchmark::DoNotOptimize(text.data());
      });
      break;
    case Contender::kGettext:
      Measure(state, [&](std::size_t i) {
        std::string text =
            dgettext(l->domain.c_str(), l->sheetContextKeys[i].c_str());
        benchmark::DoNotOptimize(text.data());
      });
      break;
    case Contender::kQt:
    case Contender::kIcu:  // registered for message hits and misses only
      break;
  }
}

// Loads of a file; the complexity fit over the sizes shows how the cost
// grows with them. A catalogue's load runs to its first text: mapping it
// alone reads nothing.
enum class Loader { kLibrary, kFloor, kCatalogue };
constexpr const char* kLoaderNames[] = {"library", "floor", "catalogue"};

void LoadFile(benchmark::State& state, std::string (*path)(std::size_t),
              Loader loader) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string file = path(n);
  const std::string probe = vesk::bench::MessageId(0);
  g_loaded.reset();  // measure without a loaded corpus beside
  for (auto _ : state) {
    if (loader != Loader::kFloor) {
      CVeskLocalizeInfo1 root;
      if (!root.Initialize(file.c_str()) ||
          (loader == Loader::kCatalogue &&
           root.GetMessageText(probe.c_str(), nullptr).empty())) {
        state.SkipWithError("the file could not be loaded: run scripts/bench.sh");
        return;
      }
      state.PauseTiming();  // tearing down is not loading
    } else {
      Floor floor;
      if (!vesk::bench::LoadFloor(file.c_str(), &floor)) {
        state.SkipWithError("the file could not be loaded: run scripts/bench.sh");
        return;
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<std::int64_t>(n));
}

void Register() {
  using Lookup = void (*)(benchmark::State&, std::size_t, Contender);
  const std::pair<const char*, Lookup> lookups[] = {
      {"MessageHit", MessageHit},
      {"MessageHitLongKey", MessageHitLongKey},
      {"MessageMiss", MessageMiss},
      {"DialogControlText", DialogControlText},
      {"SheetFunctionBarText", SheetFunctionBarText}};
  for (std::size_t n : Sizes("VESK_BENCH_SIZES", "1000,1000000")) {
    for (const auto& [name, lookup] : lookups) {
      const bool hit = lookup == MessageHit || lookup == MessageHitLongKey;
      const bool message = lookup == MessageHit || lookup == MessageMiss;
      for (Contender who : {Contender::kLibrary, Contender::kCatalogue,
                            Contender::kMap, Contender::kMapCString,
                            Contender::kGettext, Contender::kQt, Contender::kIcu}) {
        if (who == Contender::kMapCString && !hit) continue;
        const bool peer = who == Contender::kQt || who == Contender::kIcu;
        if (peer && !message) continue;
#if !defined(VESK_BENCH_QT)
        if (who == Contender::kQt) continue;
#endif
#if !defined(VESK_BENCH_ICU)
        if (who == Contender::kIcu) continue;
#endif
        const std::string full = std::string(name) + "/" +
                                 kContenderNames[static_cast<int>(who)] + "/" +
                                 std::to_string(n);
        benchmark::RegisterBenchmark(full.c_str(), lookup, n, who);
      }
    }
  }
  const std::vector<std::size_t> loadSizes =
      Sizes("VESK_BENCH_LOAD_SIZES", "10000,100000,1000000");
  using PathOf = std::string (*)(std::size_t);
  struct File {
    const char* name;
    PathOf xml;
    PathOf compiled;
  };
  const File files[] = {{"Section", SectionPath, SectionCataloguePath},
                        {"Corpus", CorpusPath, CataloguePath}};
  for (const File& file : files) {
    for (Loader loader : {Loader::kLibrary, Loader::kFloor, Loader::kCatalogue}) {
      auto* bench = benchmark::RegisterBenchmark(
          (std::string("Load") + file.name + "/" +
           kLoaderNames[static_cast<int>(loader)])
              .c_str(),
          LoadFile, loader == Loader::kCatalogue ? file.compiled : file.xml,
          loader);
      for (std::size_t n : loadSizes) bench->Arg(static_cast<std::int64_t>(n));
      bench->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // gettext translates only under a locale other than "C".
  std::setlocale(LC_ALL, "C.UTF-8");
  if (DataDir().empty()) {
    std::fprintf(stderr,
                 "vesk_bench: set VESK_BENCH_DATA to a corpus directory "
                 "(scripts/bench.sh writes one)\n");
    return 2;
  }
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
