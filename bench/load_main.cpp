// vesk_bench_load: one load in a fresh process, for time and peak memory.
//
//   vesk_bench_load LOADER FILE [--code-page N] [--lookups N --entries E]
//
// LOADER is library (Initialize on a localisation file), catalogue
// (Initialize on a compiled catalogue, to its first text), floor (pugixml
// into std::unordered_map), or a peer, each to its first text: gettext
// (bindtextdomain and dgettext; FILE is the .mo under
// DIR/LOCALE/LC_MESSAGES/), qt (QTranslator on a .qm) or icu (ures_openDirect
// on a .res). The peers are built in where their packages were found.
//
// Prints one line: "seconds=S cpu_seconds=C peak_kib=P base_kib=B
// after_kib=A", where S is the wall time of the load alone, C its user and
// system time, P the process's peak resident size after it, B the peak
// before it (what the process costs without the file) and A the peak after
// --lookups N lookups of messages spread over the E-entry corpus (P without
// them). Every loader lives in this one binary, so B is the same for all.

#include <libintl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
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

namespace {

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// User and system time of the process so far.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Usage() {
  std::cerr << "usage: vesk_bench_load library|catalogue|floor|gettext|qt|icu FILE\n"
               "                       [--code-page N] [--lookups N --entries E]\n";
  return 2;
}

// One loader: loads FILE, then answers a message ID with its text (empty
// when it has none).
class Loader {
 public:
  virtual ~Loader() = default;
  virtual bool Load(const char* path) = 0;
  virtual std::size_t Lookup(const std::string& id) = 0;  // the text's size
};

class Library : public Loader {
 public:
  Library() {
    CVeskBaseClass* object = nullptr;
    VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object);
    m_root = static_cast<CVeskLocalizeInfo1*>(object);
  }
  bool Load(const char* path) override {
    return m_root != nullptr && m_root->Initialize(path) != 0;
  }
  std::size_t Lookup(const std::string& id) override {
    return m_root->GetMessageText(id.c_str(), nullptr).size();
  }

 private:
  CVeskLocalizeInfo1* m_root = nullptr;
};

// The catalogue's load runs to its first text: mapping it reads nothing.
class Catalogue : public Library {
 public:
  bool Load(const char* path) override {
    return Library::Load(path) && Lookup(vesk::bench::MessageId(0)) > 0;
  }
};

class FloorLoader : public Loader {
 public:
  bool Load(const char* path) override { return vesk::bench::LoadFloor(path, &m_floor); }
  std::size_t Lookup(const std::string& id) override {
    auto found = m_floor.message.find(id);
    return found != m_floor.message.end() ? found->second.size() : 0;
  }

 private:
  vesk::bench::Floor m_floor;
};

class Gettext : public Loader {
 public:
  bool Load(const char* path) override {
    // DIR/LOCALE/LC_MESSAGES/DOMAIN.mo
    const std::filesystem::path mo(path);
    m_domain = mo.stem().string();
    const std::string dir = mo.parent_path().parent_path().parent_path().string();
    if (bindtextdomain(m_domain.c_str(), dir.c_str()) == nullptr) return false;
    return Lookup(vesk::bench::MessageId(0)) > 0;
  }
  std::size_t Lookup(const std::string& id) override {
    const char* text = dgettext(m_domain.c_str(), id.c_str());
    return text != id.c_str() ? std::strlen(text) : 0;
  }

 private:
  std::string m_domain;
};

#if defined(VESK_BENCH_QT)
class Qt : public Loader {
 public:
  bool Load(const char* path) override {
    return m_translator.load(QString::fromLocal8Bit(path)) &&
           Lookup(vesk::bench::MessageId(0)) > 0;
  }
  std::size_t Lookup(const std::string& id) override {
    return static_cast<std::size_t>(
        m_translator.translate(vesk::bench::kMessageContext, id.c_str()).size());
  }

 private:
  QTranslator m_translator;
};
#endif

#if defined(VESK_BENCH_ICU)
class Icu : public Loader {
 public:
  ~Icu() override {
    if (m_bundle != nullptr) ures_close(m_bundle);
  }
  bool Load(const char* path) override {
    const std::filesystem::path res(path);
    UErrorCode status = U_ZERO_ERROR;
    m_bundle = ures_openDirect(res.parent_path().c_str(), res.stem().c_str(), &status);
    return U_SUCCESS(status) && Lookup(vesk::bench::MessageId(0)) > 0;
  }
  std::size_t Lookup(const std::string& id) override {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    ures_getStringByKey(m_bundle, id.c_str(), &length, &status);
    return U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0;
  }

 private:
  UResourceBundle* m_bundle = nullptr;
};
#endif

Loader* Make(const std::string& name) {
  if (name == "library") return new Library;
  if (name == "catalogue") return new Catalogue;
  if (name == "floor") return new FloorLoader;
  if (name == "gettext") return new Gettext;
#if defined(VESK_BENCH_QT)
  if (name == "qt") return new Qt;
#endif
#if defined(VESK_BENCH_ICU)
  if (name == "icu") return new Icu;
#endif
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  // gettext translates only under a locale other than "C".
  std::setlocale(LC_ALL, "C.UTF-8");
  VeskSetMultiByteCodePage(VESK_CP_UTF8);
  const std::string name = argv[1];
  const char* path = argv[2];
  std::size_t lookups = 0, entries = 0;
  for (int i = 3; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--code-page") == 0) {
      if (VeskSetMultiByteCodePage(std::atoi(argv[i + 1])) != 0) {
        std::cerr << "vesk_bench_load: unsupported code page " << argv[i + 1] << "\n";
        return 2;
      }
    } else if (std::strcmp(argv[i], "--lookups") == 0) {
      lookups = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--entries") == 0) {
      entries = std::strtoull(argv[i + 1], nullptr, 10);
    } else {
      return Usage();
    }
  }
  Loader* loader = Make(name);
  if (loader == nullptr) {
    std::cerr << "vesk_bench_load: no loader '" << name << "' in this build\n";
    return 2;
  }
  // The IDs are made before anything is measured.
  std::vector<std::string> ids;
  const std::size_t messages =
      vesk::bench::CountsFor(entries, vesk::bench::Shape::kMixed).messages;
  for (std::size_t i = 0; i < lookups && messages > 0; ++i) {
    ids.push_back(vesk::bench::MessageId((i * 2654435761u) % messages));
  }
  const std::string probe = vesk::bench::MessageId(0);

  const long base = PeakKib();
  const double cpuStart = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const bool loaded = loader->Load(path);
  const auto stop = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds() - cpuStart;
  const long peak = PeakKib();

  // A load that read nothing would measure nothing.
  if (!loaded || loader->Lookup(probe) == 0) {
    std::cerr << "vesk_bench_load: " << name << " could not load " << path << "\n";
    return 1;
  }
  std::size_t found = 0;
  for (const std::string& id : ids) found += loader->Lookup(id) > 0;
  if (found != ids.size()) {
    std::cerr << "vesk_bench_load: " << name << " found " << found << " of "
              << ids.size() << " messages in " << path << "\n";
    return 1;
  }
  std::printf("seconds=%.6f cpu_seconds=%.6f peak_kib=%ld base_kib=%ld after_kib=%ld\n",
              std::chrono::duration<double>(stop - start).count(), cpu, peak, base,
              PeakKib());
  std::fflush(stdout);
  // Tearing down a million entries is not part of the measurement.
  _exit(0);
}
