// VeskPlatform.h: the few services the Vesk libraries take from the
// operating system. This is the only interface whose implementation differs
// between POSIX (posix/) and Win32 (win32/); nothing above it tests the
// platform. Internal: linked privately into each library that needs it.

#ifndef VESK_PLATFORM_H_
#define VESK_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vesk::platform {

// True when a file-system entry (a file, a directory, anything) exists under
// `path`.
bool PathExists(const char* path);

// How opening a file for reading ended.
enum class OpenResult {
  kOpened,      // a regular file, open
  kMissing,     // nothing by that name
  kDirectory,   // a directory
  kNotRegular,  // a FIFO, a device, a socket: nothing with a size to read
  kDenied,      // the system refuses access
  kFailed,      // any other failure
};

// One regular file, open for reading. What kind of file it is comes from
// the open handle itself, so the file that is read is the file that was
// checked; and opening never waits, so that a FIFO with no writer cannot
// hold up the caller.
class InputFile {
 public:
  InputFile() noexcept = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // Closes the file.
  ~InputFile();

  // Opens `path` and keeps it open only when it is a regular file.
  OpenResult Open(const char* path) noexcept;

  // The size of the file when it was opened.
  std::uint64_t Size() const noexcept { return m_size; }

  // Reads up to `size` bytes into `buffer`: the number read, 0 at the end
  // of the file, or -1 when reading fails.
  std::ptrdiff_t Read(char* buffer, std::size_t size) noexcept;

 private:
  friend class MappedFile;  // maps the file through the same handle

  std::intptr_t m_handle = -1;  // a descriptor or a HANDLE; -1 when closed
  std::uint64_t m_size = 0;
};

// A regular file mapped whole into memory, read-only, as a private view:
// nothing is read until a page is touched. The file is opened once, as an
// InputFile, so what kind of file it is comes from that open handle. Replacing the file (a new file
// renamed over it) leaves the mapping showing the old one. Truncating the
// mapped file in place is another matter: on POSIX a touch of a page past
// the new end raises SIGBUS; Windows refuses to truncate a mapped file.
class MappedFile {
 public:
  MappedFile() noexcept = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  // Unmaps the file.
  ~MappedFile();

  // Maps the regular file at `path`. False, with nothing mapped, when there
  // is no such file, it is not a regular file, it is empty, or the system
  // refuses to map it.
  bool Map(const char* path) noexcept;

  // The mapped bytes (null when nothing is mapped) and their number.
  const char* Data() const noexcept { return m_data; }
  std::size_t Size() const noexcept { return m_size; }

 private:
  const char* m_data = nullptr;
  std::size_t m_size = 0;
};

// The process multibyte code page: the one set through SetProcessCodePage,
// else the platform's default.
int GetProcessCodePage();

// The name of the locale's character set when the process code page follows
// the locale and no supported code page stands for that set, so that the
// code page falls back to 65001; null otherwise (the C locale's ASCII, a
// subset of UTF-8, included). Null on Windows, where the code page is the C
// run-time's number. The name belongs to the C library's locale data.
const char* UnsupportedLocaleCodeset();

// Makes `codePage` the process code page. The caller has checked that the
// code page is supported; returns false when the platform refuses it.
bool SetProcessCodePage(int codePage);

// Writes UTF-8 text to `stream` when the stream is a console that shows
// text in any script whatever its code page: a Windows console, through its
// wide-character interface. False, with nothing written, for anything else
// (a file, a pipe, a POSIX terminal, which takes bytes): the caller then
// writes the text as bytes in a code page. For programs of the project,
// never the libraries, which write nothing.
bool WriteToConsole(std::FILE* stream, std::string_view utf8);

// Arranges for `release` to run once when the library that calls this is
// unloaded: at its unload on POSIX (a static destructor) and at DLL process
// detach on Windows; either also runs at process exit. A later call replaces
// the function. Only one library, the one that holds the shared root, uses
// this.
void RunAtUnload(void (*release)());

// Memory for one large block that lives a short while (the text of a whole
// file while it is parsed), taken from the system in whole pages: on large
// pages where the system offers them, so that filling the block costs a
// page fault per few megabytes rather than per few kilobytes. The pages
// read as zero until written. Null when the system refuses. The block goes
// back through ReleasePages, with the size it was taken with.
void* AllocatePages(std::size_t size) noexcept;
void ReleasePages(void* block, std::size_t size) noexcept;

// Memory for a large table that lives long and is touched sparsely (a
// catalogue's strings, made one by one as hosts ask): normal pages, read as
// zero, each backed by memory only when first touched, so that taking it
// costs the same at any size. Null when the system refuses. Goes back
// through ReleaseSparsePages with the size it was taken with.
void* AllocateSparsePages(std::size_t size) noexcept;
void ReleaseSparsePages(void* block, std::size_t size) noexcept;

// A conversion from one code page to another, opened once and used for
// many texts.
class Converter {
 public:
  // Returns a converter, or null when the platform cannot convert between
  // the two code pages or memory runs out. The caller deletes it.
  static Converter* Open(int fromCodePage, int toCodePage);

  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter();

  // Appends `in`, converted, to *out. A character that the target cannot
  // represent becomes "?". Returns the number of characters so replaced, or
  // -1 when `in` is not valid in the source code page.
  long Convert(std::string_view in, std::string* out);

 private:
  struct State;
  explicit Converter(State* state) noexcept : m_state(state) {}
  State* m_state;
};

}  // namespace vesk::platform

#endif  // VESK_PLATFORM_H_
