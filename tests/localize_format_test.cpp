// The format table (localize/LocalizeFormat.h) holds against the library:
// each row's value, written where the row places it, is served by the row's
// getter with the row's line breaks and cut, and by no other row.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocalizeFormat.h"
#include "TestSupport.h"

namespace {

namespace format = vesk::format;
using vesk::test::Hex;
using vesk::test::LocalizeFile;
using vesk::test::NewRoot;
using vesk::test::TempFile;

// A text that shows both rules: a line break, and longer than every limit.
constexpr char kText[] = "Line\\none of a text past any limit";

std::string Written(const format::Part& part) {
  switch (part.value) {
    case format::Value::kFontSize: return " 12pt";
    case format::Value::kDirection: return "lrotate";
    case format::Value::kText: break;
  }
  return kText;
}

// What the row says the library makes of Written(part).
std::string Expected(const format::Part& part) {
  switch (part.value) {
    case format::Value::kFontSize: return "12";
    case format::Value::kDirection: return "LRotate";
    case format::Value::kText: break;
  }
  std::string text = part.expandsLineBreaks ? vesk::ExpandLineBreaks(kText)
                                            : std::string(kText);
  return part.limit != 0 ? vesk::LeftMultiByte(text, part.limit) : text;
}

// The body of "LocalizeInfo" that writes `value` where `part` sits, with
// record ID "r" and entry ID "e"; `control` is the element of a control part.
std::string Place(const format::Part& part, const std::string& value,
                  const std::string& control = "") {
  const std::string r(part.record), e(part.entry), c(part.child);
  switch (part.place) {
    case format::Place::kSectionText:
      return "<" + r + "><" + e + " ID=\"e\">" + value + "</" + e + "></" + r + ">";
    case format::Place::kRecordChild:
      return "<" + r + " ID=\"r\"><" + c + ">" + value + "</" + c + "></" + r + ">";
    case format::Place::kEntryChild:
      return "<" + r + " ID=\"r\"><" + e + " ID=\"e\"><" + c + ">" + value +
             "</" + c + "></" + e + "></" + r + ">";
    case format::Place::kControlChild:
      return "<" + r + " ID=\"r\"><" + control + " ID=\"e\"><" + c + ">" +
             value + "</" + c + "></" + control + "></" + r + ">";
  }
  return "";
}

// Loads `body` and checks that `part` serves `expected` and every other row
// serves nothing of its own.
void ExpectServedByOnly(const format::Part& part, const std::string& body,
                        const std::string& expected) {
  TempFile file(LocalizeFile(body));
  auto root = NewRoot();
  ASSERT_EQ(root->Initialize(file.path()), 1) << body;
  for (const format::Part& other : format::kParts) {
    const std::string served = other.serve(root.Get(), "r", "e");
    if (&other == &part) {
      EXPECT_EQ(Hex(served), Hex(expected)) << part.key << ": " << body;
    } else {
      EXPECT_EQ(served, other.unset) << other.key << " serves " << part.key
                                     << "'s value: " << body;
    }
  }
}

TEST(LocalizeFormat, EachPartIsServedWhereTheTablePlacesIt) {
  vesk::test::CodePageScope utf8(VESK_CP_UTF8);
  for (const format::Part& part : format::kParts) {
    if (part.place != format::Place::kControlChild) {
      ExpectServedByOnly(part, Place(part, Written(part)), Expected(part));
      continue;
    }
    // Every control type: served where the type reads the child, else not.
    for (const vesk::ControlType& type : vesk::ControlTypes()) {
      const bool read = (type.fields & part.field) != 0;
      ExpectServedByOnly(part, Place(part, Written(part), type.name),
                         read ? Expected(part) : std::string(part.unset));
    }
  }
}

TEST(LocalizeFormat, ControlPartsAreTheControlChildren) {
  std::vector<std::string> table, library;
  for (const format::Part& part : format::kParts) {
    if (part.place == format::Place::kControlChild) {
      table.emplace_back(part.child);
      EXPECT_EQ(vesk::ControlChildren()[table.size() - 1].field, part.field)
          << part.key;
    }
  }
  for (const vesk::ControlChild& child : vesk::ControlChildren()) {
    library.emplace_back(child.name);
  }
  EXPECT_EQ(table, library);
}

TEST(LocalizeFormat, KeyPathsAreUniqueAndNameTheirPlace) {
  std::set<std::string> keys;
  for (const format::Part& part : format::kParts) {
    EXPECT_TRUE(keys.insert(std::string(part.key)).second) << part.key;
    const std::string key = format::KeyPath(part, "r", "e");
    std::string expected(part.record);
    if (format::HasRecordId(part)) expected += "[r]";
    EXPECT_EQ(key.rfind(expected, 0), 0u) << key;
    EXPECT_EQ(key.find("[e]") != std::string::npos, format::HasEntry(part)) << key;
    if (part.place != format::Place::kSectionText &&
        part.key != "Book[].Tab[]") {
      EXPECT_EQ(key.substr(key.size() - part.child.size()), part.child) << key;
    }
  }
}

}  // namespace
