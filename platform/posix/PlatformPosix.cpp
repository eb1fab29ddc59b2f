// The POSIX side of the platform interface: stat for the existence test,
// open and fstat for reading a file, the LC_CTYPE codeset for the default
// code page, iconv for conversion, anonymous mappings for large blocks, file
// mappings for catalogues.

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>

#include "VeskPlatform.h"

namespace vesk::platform {
namespace {

// The code page a host set explicitly; 0 while it follows the locale.
int g_explicitCodePage = 0;

struct CodesetName {
  const char* name;  // upper case, without '-' and '_'
  int codePage;
};

// LC_CTYPE codesets and the code pages they stand for.
constexpr CodesetName kCodesets[] = {
    {"UTF8", 65001},       {"SHIFTJIS", 932},     {"SJIS", 932},
    {"CP932", 932},        {"WINDOWS31J", 932},   {"MSKANJI", 932},
    {"GBK", 936},          {"CP936", 936},        {"GB2312", 936},
    {"EUCCN", 936},        {"CP949", 949},        {"UHC", 949},
    {"EUCKR", 51949},      {"EUCJP", 20932},      {"UJIS", 20932},
    {"BIG5", 950},         {"CP950", 950},
    {"CP874", 874},        {"TIS620", 874},       {"CP1250", 1250},
    {"CP1251", 1251},      {"CP1252", 1252},      {"CP1253", 1253},
    {"CP1254", 1254},      {"CP1255", 1255},      {"CP1256", 1256},
    {"CP1257", 1257},      {"CP1258", 1258},      {"ISO88591", 28591},
    {"USASCII", 20127},
};

bool SameName(const char* codeset, const char* name) {
  // Compare ignoring case and the separators '-' and '_'.
  const char* p = codeset;
  const char* q = name;
  for (;;) {
    while (*p == '-' || *p == '_') ++p;
    if (*p == '\0' || *q == '\0') return *p == *q;
    if (std::toupper(static_cast<unsigned char>(*p)) != *q) return false;
    ++p;
    ++q;
  }
}

// The code page of an LC_CTYPE codeset; 65001 for the C locale's ASCII and
// for anything unknown.
int CodePageOfCodeset(const char* codeset) {
  for (const CodesetName& entry : kCodesets) {
    if (SameName(codeset, entry.name)) return entry.codePage;
  }
  return 65001;
}

// The iconv name of a code page, or null when there is none.
const char* IconvName(int codePage) {
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 874: return "CP874";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 20127: return "ASCII";
    case 20932: return "EUC-JP";
    case 20936: return "GB2312";
    case 51949: return "EUC-KR";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28600: return "ISO-8859-10";
    case 28601: return "ISO-8859-11";
    case 28603: return "ISO-8859-13";
    case 28604: return "ISO-8859-14";
    case 28605: return "ISO-8859-15";
    case 65001: return "UTF-8";
    default: return nullptr;
  }
}

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

// Transparent huge pages on x86-64 and most other systems that have them.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A block's size in whole pages: whole large pages once it is as big as
// one, so that its end shares no large page with anything else.
std::size_t MappedSize(std::size_t size) {
  const std::size_t unit = size >= kLargePage ? kLargePage : 4096;
  return (size + unit - 1) / unit * unit;
}

}  // namespace

void* AllocatePages(std::size_t size) noexcept {
  if (size == 0 || size > SIZE_MAX - 2 * kLargePage) return nullptr;
  const std::size_t mapped = MappedSize(size);
  if (mapped < kLargePage) {
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
  }
  // Large pages need a block that starts on one: map a large page more than
  // needed and give back the ends around an aligned start.
  void* raw = ::mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::size_t tail = kLargePage - (aligned - start);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
  void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  // Only advice: without large pages the block works the same, page by page.
  ::madvise(block, mapped, MADV_HUGEPAGE);
#endif
  return block;
}

void ReleasePages(void* block, std::size_t size) noexcept {
  if (block != nullptr) ::munmap(block, MappedSize(size));
}

void* AllocateSparsePages(std::size_t size) noexcept {
  if (size == 0) return nullptr;
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
#if defined(MADV_NOHUGEPAGE)
  // A large page would be cleared whole at the first touch.
  ::madvise(block, size, MADV_NOHUGEPAGE);
#endif
  return block;
}

void ReleaseSparsePages(void* block, std::size_t size) noexcept {
  if (block != nullptr) ::munmap(block, size);
}

MappedFile::~MappedFile() {
  if (m_data != nullptr) ::munmap(const_cast<char*>(m_data), m_size);
}

bool MappedFile::Map(const char* path) noexcept {
  InputFile file;
  if (file.Open(path) != OpenResult::kOpened || file.Size() == 0 ||
      file.Size() > SIZE_MAX) {
    return false;
  }
  const auto size = static_cast<std::size_t>(file.Size());
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE,
                      static_cast<int>(file.m_handle), 0);
  if (data == MAP_FAILED) return false;  // the mapping keeps the file open
  if (m_data != nullptr) ::munmap(const_cast<char*>(m_data), m_size);
  m_data = static_cast<const char*>(data);
  m_size = size;
  return true;
}

// A terminal takes bytes, in the locale's character set.
bool WriteToConsole(std::FILE* /*stream*/, std::string_view /*utf8*/) {
  return false;
}

bool PathExists(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0;
}

InputFile::~InputFile() {
  if (m_handle >= 0) ::close(static_cast<int>(m_handle));
}

OpenResult InputFile::Open(const char* path) noexcept {
  if (m_handle >= 0) ::close(static_cast<int>(m_handle));
  m_handle = -1;
  m_size = 0;
  // Without O_NONBLOCK, opening a FIFO for reading waits for a writer.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR: return OpenResult::kMissing;
      case EACCES:
      case EPERM: return OpenResult::kDenied;
      // A directory opens for reading; fstat below tells it apart.
      default: return OpenResult::kFailed;
    }
  }
  struct stat info;
  OpenResult result = OpenResult::kOpened;
  if (::fstat(fd, &info) != 0) {
    result = OpenResult::kFailed;  // not on a descriptor just opened
  } else if (S_ISDIR(info.st_mode)) {
    result = OpenResult::kDirectory;
  } else if (!S_ISREG(info.st_mode) || info.st_size < 0) {
    result = OpenResult::kNotRegular;
  } else {
    // A regular file: reads may wait for the disk as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      result = OpenResult::kFailed;  // as above: a defence, not a case
    }
  }
  if (result != OpenResult::kOpened) {
    ::close(fd);
    return result;
  }
  m_handle = fd;
  m_size = static_cast<std::uint64_t>(info.st_size);
  return result;
}

std::ptrdiff_t InputFile::Read(char* buffer, std::size_t size) noexcept {
  if (m_handle < 0) return -1;
  // read() hands out at most this much at once on Linux anyway.
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  if (size > kMostAtOnce) size = kMostAtOnce;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(m_handle), buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;  // the device failed (EIO): no test makes it
  }
}

int GetProcessCodePage() {
  if (g_explicitCodePage != 0) return g_explicitCodePage;
  // nl_langinfo hands back a pointer into the current locale's data, so the
  // last answer is reused until the host switches locales.
  static const char* lastCodeset = nullptr;
  static int lastCodePage = 65001;
  const char* codeset = ::nl_langinfo(CODESET);
  if (codeset != lastCodeset) {
    lastCodePage = codeset != nullptr ? CodePageOfCodeset(codeset) : 65001;
    lastCodeset = codeset;
  }
  return lastCodePage;
}

const char* UnsupportedLocaleCodeset() {
  if (g_explicitCodePage != 0) return nullptr;
  const char* codeset = ::nl_langinfo(CODESET);
  if (codeset == nullptr || *codeset == '\0') return nullptr;
  for (const CodesetName& entry : kCodesets) {
    if (SameName(codeset, entry.name)) return nullptr;
  }
  if (SameName(codeset, "ANSIX3.41968") || SameName(codeset, "ASCII")) {
    return nullptr;
  }
  return codeset;
}

bool SetProcessCodePage(int codePage) {
  g_explicitCodePage = codePage;
  return true;
}

struct Converter::State {
  iconv_t forward = kNoIconv;   // source -> target
  iconv_t validate = kNoIconv;  // source -> UTF-32, opened on first need
  const char* fromName = nullptr;

  ~State() {
    if (forward != kNoIconv) ::iconv_close(forward);
    if (validate != kNoIconv) ::iconv_close(validate);
  }

  // The length of the valid source character at `p`, or 0 when the bytes
  // there are not a character of the source code page.
  size_t CharLength(const char* p, size_t left) {
    if (validate == kNoIconv) {
      validate = ::iconv_open("UTF-32LE", fromName);
      if (validate == kNoIconv) return 0;
    }
    for (size_t length = 1; length <= 4 && length <= left; ++length) {
      ::iconv(validate, nullptr, nullptr, nullptr, nullptr);
      char* in = const_cast<char*>(p);
      size_t inLeft = length;
      char buffer[32];
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      if (::iconv(validate, &in, &inLeft, &out, &outLeft) !=
              static_cast<size_t>(-1) &&
          inLeft == 0) {
        return length;
      }
      if (errno != EINVAL) return 0;  // not merely incomplete: invalid
    }
    return 0;
  }
};

Converter* Converter::Open(int fromCodePage, int toCodePage) {
  const char* fromName = IconvName(fromCodePage);
  const char* toName = IconvName(toCodePage);
  if (fromName == nullptr || toName == nullptr) return nullptr;
  State* state = new (std::nothrow) State;
  if (state == nullptr) return nullptr;
  state->fromName = fromName;
  state->forward = ::iconv_open(toName, fromName);
  if (state->forward == kNoIconv) {
    // Only where the C library lacks the converter (its gconv modules gone).
    delete state;
    return nullptr;
  }
  Converter* converter = new (std::nothrow) Converter(state);
  if (converter == nullptr) delete state;
  return converter;
}

Converter::~Converter() { delete m_state; }

long Converter::Convert(std::string_view in, std::string* out) {
  iconv_t cd = m_state->forward;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  size_t used = out->size();
  // Most conversions between these code pages stay within 3/2 of the input;
  // the loop grows the buffer when one does not.
  out->resize(used + in.size() + in.size() / 2 + 16);
  long replaced = 0;
  for (;;) {
    char* outPtr = out->data() + used;
    size_t outLeft = out->size() - used;
    // Once the input is used up, one more call flushes the shift state.
    const bool flushing = inLeft == 0;
    size_t result = flushing
                        ? ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                        : ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    int error = result == static_cast<size_t>(-1) ? errno : 0;
    used = static_cast<size_t>(outPtr - out->data());
    if (error == 0) {
      if (flushing) break;
      continue;
    }
    if (error == E2BIG) {
      out->resize(out->size() * 2 + 16);
      continue;
    }
    if (error == EILSEQ) {
      size_t length = m_state->CharLength(inPtr, inLeft);
      if (length == 0) return -1;  // invalid in the source
      // Valid in the source, but the target has no such character.
      if (used == out->size()) out->resize(out->size() * 2 + 16);
      (*out)[used++] = '?';
      inPtr += length;
      inLeft -= length;
      ++replaced;
      continue;
    }
    return -1;  // EINVAL: the input ends inside a character
  }
  out->resize(used);
  return replaced;
}

}  // namespace vesk::platform
