// TextBuffer.cpp: a document's bytes, on the heap or in pages of their own.

#include "TextBuffer.h"

#include <cstring>
#include <utility>

#include "VeskPlatform.h"

namespace vesk::qrv {
namespace {

// From this size on a buffer lives in pages of its own: as big as the
// large pages of the common systems, below which they would not help.
constexpr std::size_t kPagesFrom = std::size_t{2} << 20;

}  // namespace

TextBuffer::TextBuffer(std::string&& text) noexcept
    : m_heap(std::move(text)), m_size(m_heap.size()) {}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : m_heap(std::move(other.m_heap)),
      m_pages(std::exchange(other.m_pages, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_size(std::exchange(other.m_size, 0)) {
  other.m_heap.clear();
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    Clear();
    m_heap = std::move(other.m_heap);
    other.m_heap.clear();
    m_pages = std::exchange(other.m_pages, nullptr);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

TextBuffer::~TextBuffer() { Clear(); }

bool TextBuffer::Reserve(std::size_t capacity) {
  if (capacity <= this->capacity()) return true;
  if (capacity < kPagesFrom) {
    // Only a heap buffer is this small.
    m_heap.resize(capacity);
    return true;
  }
  auto* pages = static_cast<char*>(platform::AllocatePages(capacity));
  if (pages == nullptr) return false;
  if (m_size > 0) std::memcpy(pages, data(), m_size);
  if (m_pages != nullptr) platform::ReleasePages(m_pages, m_capacity);
  m_heap = std::string();
  m_pages = pages;
  m_capacity = capacity;
  return true;
}

std::string TextBuffer::TakeString() && {
  std::string text;
  if (m_pages != nullptr) {
    text.assign(m_pages, m_size);
  } else {
    m_heap.resize(m_size);
    text = std::move(m_heap);
  }
  Clear();
  return text;
}

void TextBuffer::Clear() noexcept {
  if (m_pages != nullptr) platform::ReleasePages(m_pages, m_capacity);
  m_pages = nullptr;
  m_capacity = 0;
  m_heap = std::string();
  m_size = 0;
}

}  // namespace vesk::qrv
