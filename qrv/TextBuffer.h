// TextBuffer.h: the bytes of a document on their way from the file to the
// parser, which then reads and rewrites them in place.
//
// A file of two megabytes or more is read into pages taken straight from
// the system (large pages where it has them): the file is read once into
// memory that needs no clearing first, and at a page fault per large page.
// Smaller files, and text that decoding produced as a string, live on the
// heap, where the memory checkers of the test builds see every byte.

#ifndef VESK_QRV_TEXT_BUFFER_H_
#define VESK_QRV_TEXT_BUFFER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk::qrv {

class TextBuffer {
 public:
  TextBuffer() noexcept = default;
  // Takes over `text`, without a copy.
  explicit TextBuffer(std::string&& text) noexcept;
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  // Room for at least `capacity` bytes in all, the bytes so far kept. False
  // when the pages for it cannot be had; the buffer is then as it was. (A
  // buffer on the heap lets the standard library's exhausted-memory
  // exception pass through to the host.)
  bool Reserve(std::size_t capacity);

  char* data() noexcept { return m_pages != nullptr ? m_pages : m_heap.data(); }
  const char* data() const noexcept {
    return m_pages != nullptr ? m_pages : m_heap.data();
  }
  std::size_t size() const noexcept { return m_size; }
  std::size_t capacity() const noexcept {
    return m_pages != nullptr ? m_capacity : m_heap.size();
  }
  bool empty() const noexcept { return m_size == 0; }

  // Sets how many of the bytes are text; at most the capacity.
  void SetSize(std::size_t size) noexcept {
    m_size = size <= capacity() ? size : capacity();
  }

  std::string_view View() const noexcept { return {data(), m_size}; }

  // The text as a string: taken over where the buffer holds one, else copied.
  std::string TakeString() &&;

  // Frees the bytes; the buffer is then empty.
  void Clear() noexcept;

 private:
  std::string m_heap;        // the bytes when they are on the heap
  char* m_pages = nullptr;   // or the pages that hold them
  std::size_t m_capacity = 0;  // the size the pages were taken with
  std::size_t m_size = 0;
};

}  // namespace vesk::qrv

#endif  // VESK_QRV_TEXT_BUFFER_H_
