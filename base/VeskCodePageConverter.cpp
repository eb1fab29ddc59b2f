// CVeskCodePageConverter: the exported face of the platform's conversion.

#include "VeskBase.h"
#include "VeskPlatform.h"

using vesk::platform::Converter;

CVeskCodePageConverter::CVeskCodePageConverter() noexcept
    : m_pImpl(nullptr), m_nFrom(0), m_nTo(0) {}

CVeskCodePageConverter::~CVeskCodePageConverter() { Close(); }

int CVeskCodePageConverter::Open(int fromCodePage, int toCodePage) {
  // The old converter goes first, so a failed Open leaves the object closed with both code pages 0
  // rather than on its previous pair.
  Close();
  Converter* converter = Converter::Open(fromCodePage, toCodePage);
  if (converter == nullptr) return 0;
  m_pImpl = converter;
  m_nFrom = fromCodePage;
  m_nTo = toCodePage;
  return 1;
}

void CVeskCodePageConverter::Close() noexcept {
  // Deleting null does nothing, and the pointer is cleared next, so Close may run again, as it
  // does from the destructor after an explicit call.
  delete static_cast<Converter*>(m_pImpl);
  m_pImpl = nullptr;
  m_nFrom = 0;
  m_nTo = 0;
}

long CVeskCodePageConverter::Convert(std::string_view in, std::string* out) {
  if (m_pImpl == nullptr) return -1;
  return static_cast<Converter*>(m_pImpl)->Convert(in, out);
}
