// The binary interface hosts are built against: the virtual slot order of
// every public class, the calling conventions of exported functions and
// virtual members (on 32-bit Windows, __cdecl and __thiscall), and the
// layout of the error record. A change here breaks every host built
// before it, so each is frozen in a table.
//
// The slots are read as the Itanium C++ ABI (GCC and clang, mingw-w64
// included) represents a pointer to a virtual member: one plus the slot's
// byte offset in the virtual table. MSVC lays out virtual tables its own
// way, and its hosts build against their own MSVC build of the library.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VeskLocalize.h"

namespace {

#if defined(__GNUC__) && !defined(_MSC_VER)
#define VESK_ITANIUM_ABI 1
#endif

struct Slot {
  const char* name;
  std::ptrdiff_t actual;  // -1: not a virtual member
  std::ptrdiff_t expected;
};

template <class Member>
std::ptrdiff_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t),
                "an Itanium pointer to member function is two words");
  std::uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  if ((words[0] & 1u) == 0) return -1;
  return static_cast<std::ptrdiff_t>((words[0] - 1) / sizeof(void*));
}

// The destructor takes slots 0 and 1 (complete and deleting), then these.
// The protected ones are reached through a class of our own.
struct BaseSlots : CVeskBaseClass {
  static std::vector<Slot> Table() {
    return {
        {"AddRef", SlotOf(&BaseSlots::AddRef), 2},
        {"Release", SlotOf(&BaseSlots::Release), 3},
        {"SetVeskErrorInfo", SlotOf(&BaseSlots::SetVeskErrorInfo), 4},
        {"ClearVeskErrorInfo", SlotOf(&BaseSlots::ClearVeskErrorInfo), 5},
    };
  }
};

using Root = CVeskLocalizeInfo1;
using Book = CVeskLocalizeInfoBook1;
using Sheet = CVeskLocalizeInfoSheet1;
using Dialog = CVeskLocalizeInfoDialog1;
using Control = CVeskLocalizeInfoControl1;
using Document = CVeskQRVDocument1;
using Tag = CVeskQRVTag1;

struct ClassSlots {
  const char* name;
  std::vector<Slot> slots;
};

std::vector<ClassSlots> Classes() {
  return {
      {"CVeskBaseClass", BaseSlots::Table()},
      {"CVeskLocalizeInfo1",
       {{"Initialize", SlotOf(&Root::Initialize), 6},
        {"Uninitialize", SlotOf(&Root::Uninitialize), 7},
        {"GetLocalizeMode", SlotOf(&Root::GetLocalizeMode), 8},
        {"SetLocalizeMode", SlotOf(&Root::SetLocalizeMode), 9},
        {"GetLocalizeInfoFilePath", SlotOf(&Root::GetLocalizeInfoFilePath), 10},
        {"GetBook", SlotOf(&Root::GetBook), 11},
        {"GetSheet", SlotOf(&Root::GetSheet), 12},
        {"GetDialog", SlotOf(&Root::GetDialog), 13},
        {"GetMenuText", SlotOf(&Root::GetMenuText), 14},
        {"GetMessageText", SlotOf(&Root::GetMessageText), 15},
        {"GetNamedText", SlotOf(&Root::GetNamedText), 16}}},
      {"CVeskLocalizeInfoBook1",
       {{"Initialize", SlotOf(&Book::Initialize), 6},
        {"Uninitialize", SlotOf(&Book::Uninitialize), 7},
        {"GetCaption", SlotOf(&Book::GetCaption), 8},
        {"GetSheetTagName", SlotOf(&Book::GetSheetTagName), 9}}},
      {"CVeskLocalizeInfoSheet1",
       {{"Initialize", SlotOf(&Sheet::Initialize), 6},
        {"Uninitialize", SlotOf(&Sheet::Uninitialize), 7},
        {"GetToolButtonText", SlotOf(&Sheet::GetToolButtonText), 8},
        {"GetToolButtonToolTip", SlotOf(&Sheet::GetToolButtonToolTip), 9},
        {"GetFunctionMenuText", SlotOf(&Sheet::GetFunctionMenuText), 10},
        {"GetFunctionBarText", SlotOf(&Sheet::GetFunctionBarText), 11},
        {"GetFunctionBarToolTip", SlotOf(&Sheet::GetFunctionBarToolTip), 12}}},
      {"CVeskLocalizeInfoDialog1",
       {{"Initialize", SlotOf(&Dialog::Initialize), 6},
        {"Uninitialize", SlotOf(&Dialog::Uninitialize), 7},
        {"GetCaption", SlotOf(&Dialog::GetCaption), 8},
        {"GetControl", SlotOf(&Dialog::GetControl), 9},
        {"GetFunctionText", SlotOf(&Dialog::GetFunctionText), 10},
        {"GetFunctionToolTip", SlotOf(&Dialog::GetFunctionToolTip), 11}}},
      {"CVeskLocalizeInfoControl1",
       {{"Initialize", SlotOf(&Control::Initialize), 6},
        {"Uninitialize", SlotOf(&Control::Uninitialize), 7},
        {"GetText", SlotOf(&Control::GetText), 8},
        {"GetToolTip", SlotOf(&Control::GetToolTip), 9},
        {"GetFontName", SlotOf(&Control::GetFontName), 10},
        {"GetFontSize", SlotOf(&Control::GetFontSize), 11},
        {"GetDirection", SlotOf(&Control::GetDirection), 12}}},
      {"CVeskQRVDocument1",
       {{"Prepare", SlotOf(&Document::Prepare), 6},
        {"LoadFile", SlotOf(&Document::LoadFile), 7},
        {"GetRootTag", SlotOf(&Document::GetRootTag), 8}}},
      {"CVeskQRVTag1",
       {{"GetName", SlotOf(&Tag::GetName), 6},
        {"GetValue", SlotOf(&Tag::GetValue), 7},
        {"GetAttr", SlotOf(&Tag::GetAttr), 8},
        {"GetTag(name, out)",
         SlotOf(static_cast<int (Tag::*)(const char*, Tag**)>(&Tag::GetTag)), 9},
        {"GetTag(name, index, out)",
         SlotOf(static_cast<int (Tag::*)(const char*, int, Tag**)>(&Tag::GetTag)), 10},
        {"GetTag(index, out)",
         SlotOf(static_cast<int (Tag::*)(int, Tag**)>(&Tag::GetTag)), 11},
        {"GetTagCount", SlotOf(&Tag::GetTagCount), 12},
        {"GetTagValue", SlotOf(&Tag::GetTagValue), 13},
        {"IsTagExist", SlotOf(&Tag::IsTagExist), 14}}},
  };
}

#if defined(VESK_ITANIUM_ABI)
TEST(Abi, VirtualSlotsKeepTheirOrder) {
  for (const ClassSlots& c : Classes()) {
    for (const Slot& slot : c.slots) {
      EXPECT_EQ(slot.actual, slot.expected) << c.name << "::" << slot.name;
    }
  }
}
#endif

// A member called through its slot with the platform's member calling
// convention, as a host of another compiler reaches it: on 32-bit Windows
// __thiscall (the object in ECX, arguments on the stack, popped by the
// callee), elsewhere the ordinary convention with the object first.
#if defined(_WIN32) && defined(__i386__)
#define VESK_MEMBER_CALL __attribute__((thiscall))
// GCC takes thiscall on a plain function type, as here, but says so.
#pragma GCC diagnostic ignored "-Wattributes"
#else
#define VESK_MEMBER_CALL
#endif

template <class Function>
Function SlotFunction(CVeskBaseClass* object, std::ptrdiff_t slot) {
  void** table = *reinterpret_cast<void***>(object);
  Function function;
  std::memcpy(&function, &table[slot], sizeof function);
  return function;
}

#if defined(VESK_ITANIUM_ABI)
TEST(Abi, MembersAnswerThroughTheirSlotsInTheMemberConvention) {
  CVeskBaseClass* object = nullptr;
  ASSERT_EQ(VeskLocalizeCreateInstance(CIDLOCALIZE_INFO, &object), 1);
  ASSERT_NE(object, nullptr);
  using Count = unsigned long(VESK_MEMBER_CALL*)(CVeskBaseClass*);
  using Load = int(VESK_MEMBER_CALL*)(CVeskBaseClass*, const char*);
  using Mode = int(VESK_MEMBER_CALL*)(CVeskBaseClass*, int);
  const unsigned long count = object->AddRef();
  EXPECT_EQ(SlotFunction<Count>(object, 2)(object), count + 1);  // AddRef
  EXPECT_EQ(SlotFunction<Count>(object, 3)(object), count);      // Release
  const std::string sample = std::string(VESK_EXAMPLES_DIR) + "/sample-en.xml";
  EXPECT_EQ(SlotFunction<Load>(object, 6)(object, sample.c_str()), 1);  // Initialize
  auto* root = static_cast<CVeskLocalizeInfo1*>(object);
  EXPECT_EQ(root->GetLocalizeInfoFilePath(), sample);
  const int mode = root->GetLocalizeMode();
  SlotFunction<Mode>(object, 9)(object, mode);  // SetLocalizeMode
  EXPECT_EQ(root->GetLocalizeMode(), mode);
  object->Release();
  object->Release();
}
#endif

// The exported functions are __cdecl (the default of both compilers); a
// pointer of that exact type takes each, so a declaration that changed the
// convention would not compile.
#if defined(_WIN32) && defined(__i386__)
#define VESK_FREE_CALL __cdecl
#else
#define VESK_FREE_CALL
#endif

TEST(Abi, ExportedFunctionsUseTheDefaultConvention) {
  int(VESK_FREE_CALL * create)(CIDLOCALIZE, CVeskBaseClass**) =
      &VeskLocalizeCreateInstance;
  int(VESK_FREE_CALL * get)() = &VeskGetMultiByteCodePage;
  int(VESK_FREE_CALL * set)(int) = &VeskSetMultiByteCodePage;
  CVeskBaseClass* object = nullptr;
  ASSERT_EQ(create(CIDLOCALIZE_INFO, &object), 1);
  object->Release();
  const int codePage = get();
  EXPECT_EQ(set(codePage), 0);
  EXPECT_EQ(get(), codePage);
}

// The error record: four strings and a long. `long` is 32 bits on every
// Windows (32 and 64-bit alike) and pointer-sized on 64-bit Linux; the
// strings are pointer-sized in layout. The order is frozen.
TEST(Abi, ErrorRecordLayout) {
#if defined(_WIN32)
  EXPECT_EQ(sizeof(long), 4u);
#else
  EXPECT_EQ(sizeof(long), sizeof(void*));
#endif
  const std::size_t s = sizeof(std::string);
  const std::size_t a = alignof(std::string);
  const std::size_t line = (sizeof(long) + a - 1) / a * a;  // padded
  EXPECT_EQ(offsetof(VeskErrorInfo, module), 0u);
  EXPECT_EQ(offsetof(VeskErrorInfo, sourceFile), s);
  EXPECT_EQ(offsetof(VeskErrorInfo, line), 2 * s);
  EXPECT_EQ(offsetof(VeskErrorInfo, message), 2 * s + line);
  EXPECT_EQ(offsetof(VeskErrorInfo, code), 3 * s + line);
  EXPECT_EQ(sizeof(VeskErrorInfo), 4 * s + line);
}

}  // namespace
