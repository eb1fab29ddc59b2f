// Corpus.h: deterministic localisation files of any size for the benchmarks,
// with the same texts as a gettext catalogue.
//
// A corpus of N entries is a realistic mix of what a product ships: half of
// the entries are message texts, a tenth each menu and named texts, and the
// rest live in dialogs (a dozen controls and four functions each), sheets
// (tool buttons, function menus and function bars) and books (sheet tabs).
// Texts are mostly Japanese, some hold line breaks written as a backslash
// and "n", some hold entities. The same N always gives the same bytes.

#ifndef VESK_BENCH_CORPUS_H_
#define VESK_BENCH_CORPUS_H_

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::bench {

enum class Shape {
  kMixed,       // every section, in the proportions above
  kOneSection,  // one "Message" section holding every entry
};

struct CorpusCounts {
  std::size_t messages = 0;
  std::size_t menus = 0;
  std::size_t named = 0;
  std::size_t dialogs = 0;
  std::size_t sheets = 0;
  std::size_t books = 0;
};

inline constexpr std::size_t kControlsPerDialog = 12;
inline constexpr std::size_t kFunctionsPerDialog = 4;
inline constexpr std::size_t kEntriesPerSheetKind = 4;
inline constexpr std::size_t kTabsPerBook = 6;

CorpusCounts CountsFor(std::size_t entries, Shape shape);

// The IDs the corpus uses, so that lookups can ask for exactly those.
std::string MessageId(std::size_t index);
std::string DialogId(std::size_t index);
std::string ControlId(std::size_t index);  // within one dialog
std::string SheetId(std::size_t index);
std::string FunctionBarId(std::size_t index);  // within one sheet

// A message ID of `length` bytes that the corpus also holds (at least
// MessageId's length); lets a lookup show that key length costs no
// allocation.
std::string LongMessageId(std::size_t length);
inline constexpr std::size_t kLongIdLength = 256;

// The message text filed under MessageId(index), as written in the file
// (line breaks still written as backslash and "n").
std::string MessageText(std::size_t index);

// Writes the localisation file.
void WriteXml(std::ostream& out, std::size_t entries, Shape shape);

// Writes the messages, the dialogs' control texts and the sheets' function
// bar texts as a gettext catalogue (.po): messages under their ID, control
// and function bar texts under the context of their dialog or sheet.
void WritePo(std::ostream& out, std::size_t entries, Shape shape);

// The same texts for the peers, each in the source form its compiler reads:
// a Qt translation (.ts, for lrelease), messages under the context
// kMessageContext; an ICU resource bundle (.txt, for genrb), messages at
// the top of the root table and each dialog and sheet a table of its own.
inline constexpr char kMessageContext[] = "Messages";
void WriteTs(std::ostream& out, std::size_t entries, Shape shape);
void WriteIcu(std::ostream& out, std::size_t entries, Shape shape);

// Calls `visit` with every text the gettext, Qt and ICU files hold: its
// context (null for messages), its ID and its text, line breaks expanded.
void ForEachTranslation(std::size_t entries, Shape shape,
                        const std::function<void(const std::string* context,
                                                 std::string_view id,
                                                 std::string_view text)>& visit);

}  // namespace vesk::bench

#endif  // VESK_BENCH_CORPUS_H_
