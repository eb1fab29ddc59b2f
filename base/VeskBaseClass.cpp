// CVeskBaseClass: reference counting and error records.
//
// The object itself holds only its reference count. Error records are rare
// (only a root that failed to load has one), so they live in a side table
// keyed by object, and an object without an error pays nothing for them.

#include <unordered_map>

#include "VeskBase.h"

namespace {

using ErrorTable = std::unordered_map<const CVeskBaseClass*, VeskErrorInfo>;

// Never destroyed: objects may be released by other libraries' static
// destructors after this library's would have run. It is empty whenever
// every object with an error record has been destroyed.
ErrorTable& Errors() {
  static ErrorTable* const table = new ErrorTable;
  return *table;
}

const VeskErrorInfo kNoError{};

}  // namespace

CVeskBaseClass::CVeskBaseClass() noexcept : m_nRefCount(1) {}

CVeskBaseClass::CVeskBaseClass(const CVeskBaseClass&) noexcept
    : m_nRefCount(1) {}

CVeskBaseClass& CVeskBaseClass::operator=(const CVeskBaseClass&) noexcept {
  return *this;  // the count belongs to the object, not to its value
}

CVeskBaseClass::~CVeskBaseClass() {
  ErrorTable& errors = Errors();
  if (!errors.empty()) errors.erase(this);
}

unsigned long CVeskBaseClass::AddRef() { return ++m_nRefCount; }

unsigned long CVeskBaseClass::Release() {
  unsigned long count = --m_nRefCount;
  if (count == 0) delete this;
  return count;
}

const VeskErrorInfo& CVeskBaseClass::GetVeskErrorInfo() const {
  const ErrorTable& errors = Errors();
  auto found = errors.find(this);
  return found != errors.end() ? found->second : kNoError;
}

void CVeskBaseClass::ResetVeskErrorInfo() { ClearVeskErrorInfo(); }

void CVeskBaseClass::SetVeskErrorInfo(const char* module,
                                      const char* sourceFile, long line,
                                      const char* message, const char* code) {
  VeskErrorInfo& info = Errors()[this];
  info.module = module != nullptr ? module : "";
  info.sourceFile = sourceFile != nullptr ? sourceFile : "";
  info.line = line;
  info.message = message != nullptr ? message : "";
  info.code = code != nullptr ? code : "";
}

void CVeskBaseClass::ClearVeskErrorInfo() { Errors().erase(this); }
