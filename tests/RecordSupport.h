// RecordSupport.h: what the record tests share: reference counts and the
// Shift_JIS cut cases that every cut text goes through.

#ifndef VESK_TESTS_RECORD_SUPPORT_H_
#define VESK_TESTS_RECORD_SUPPORT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "VeskBase.h"

namespace vesk::test {

// The number of references `object` holds, read without changing it.
inline unsigned long RefCount(CVeskBaseClass* object) {
  unsigned long count = object->AddRef();
  object->Release();
  return count - 1;
}

// A text as written in the file, and as stored after its line breaks are
// expanded and it is cut to `limit` bytes, in Shift_JIS (code page 932).
// あ is 82 A0, い 82 A2, う 82 A4, え 82 A6, 表 95 5C, ｱ B1.
struct CutCase {
  std::size_t limit;
  std::string written;
  std::string stored;
  const char* what;
};

inline const std::vector<CutCase>& ShiftJisCuts() {
  static const std::vector<CutCase> cases = {
      {8, "Open", "Open", "short texts stay"},
      {8, "12345678", "12345678", "exactly the limit"},
      {8, "1234567890", "12345678", "single bytes cut at the limit"},
      {8, "1234567\x82\xA0", "1234567", "a character is never split"},
      {8, "1\x82\xA0\x82\xA2\x82\xA4\x82\xA6", "1\x82\xA0\x82\xA2\x82\xA4",
       "1 + four double-byte characters"},
      {8, "12345678\x82\xA0", "12345678", "a lead byte at the cut"},
      {8, "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9", "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8",
       "half-width katakana are single bytes"},
      {8, "123456\\nab", "123456\r\n", "a line break counts two bytes"},
      {8, "1234567\\nab", "1234567\r\nab", "LF at the cut keeps the text whole"},
      {8, "12345678\\nab", "12345678\r\nab", "CR at the cut keeps it whole"},
      {8, "123456\x95\x5Cn", "123456\x95\x5C",
       "the 5C of a double-byte character is no backslash"},
      {8, "1234567\x82 x", "1234567\x82 x", "a broken character at the cut"},
      {8, "12345678\x80", "12345678\x80", "a byte that is never valid alone"},
      {16, "Sort by amount", "Sort by amount", "menu: short texts stay"},
      {16, "Filter entries by date", "Filter entries b", "menu: 16 bytes"},
      {16, "123456789012345\x82\xA0", "123456789012345",
       "menu: the 16th byte begins a character"},
      {16, "1\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0",
       "1\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0",
       "menu: never split"},
  };
  return cases;
}

// Live heap allocations of the whole process (every operator new not yet
// deleted). Only test programs linked with LiveAllocations.cpp have it.
long LiveAllocations();

}  // namespace vesk::test

#endif  // VESK_TESTS_RECORD_SUPPORT_H_
