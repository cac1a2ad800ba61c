#pragma once
// What one read (or write) of a drawing file came to, for the caller to show.
// Every reader and writer of the file module leaves one in the module's
// m_report; its long result stays what the format's rules give, so a reader
// may answer 1 ("go on with what was added") and still report a damaged
// file. Readers never show a message box themselves: they also run on the
// open-file dialog's preview thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class ReadOutcome {
  kRead,           // read (or written) as a whole
  kCannotOpen,     // the file could not be opened (or created)
  kDamaged,        // the content breaks the format; where, in line or offset
  kLimitExceeded,  // a named ceiling of the reader was reached (see message)
  kAborted,        // the caller's abort flag stopped the read
  kRefused,        // a writer: the drawing holds what the format cannot carry
};

struct ReadReport {
  ReadOutcome outcome = ReadOutcome::kRead;
  // The text to show, UTF-8; empty when there is nothing to say. When
  // text_id is not 0 the caller shows that language text instead (the
  // module has no language files) and message only adds detail.
  std::string message;
  int text_id = 0;
  // The language text that says what broke (0 for none), its %1, %2...
  // filled from detail_args: shown under text_id, or alone without one, in
  // place of message, which keeps the reader's own words for the log.
  int detail_id = 0;
  std::vector<std::string> detail_args;
  // Further lines under the detail, each a language text with its %1,
  // %2...: a save that left objects out for more than one reason tells
  // each reason on a line of its own.
  struct Line {
    int text = 0;
    std::vector<std::string> args;
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
  // Where a damaged file breaks: the 1-based line of a text format (0 when
  // not known) or the byte offset of a binary one (-1 when not known).
  std::int64_t line = 0;
  std::int64_t offset = -1;
  // What a writer left out because its format cannot carry it (a count of
  // entities or records); readers leave it 0.
  std::int64_t skipped = 0;
  // A read refused for making more than its budget allows: the limit it
  // passed, which the language text text_id shows with the file's name in
  // place of message (which is for the log).
  std::int64_t limit = 0;
  // What a read held at its most beyond what it handed over, in points as
  // its budget counts them (the texts and splines a DXF import holds until
  // each is converted): room the heap took for the read and keeps in the
  // read's own pieces, which a clean-up after the read counts as taken.
  // 0 where a reader counts none.
  std::size_t held_beyond = 0;
  // A damaged file opened with nothing of it left out: only counts that
  // said it holds more than it does were corrected. Saving it again loses
  // nothing of the file; it writes those counts as they are.
  bool only_counts_corrected = false;

  bool ok() const { return outcome == ReadOutcome::kRead; }

  // What the person is told, in language texts: a heading (0 for none) and
  // what broke, with its arguments.
  ReadReport& Tell(int heading, int detail, std::vector<std::string> args = {}) {
    text_id = heading;
    detail_id = detail;
    detail_args = std::move(args);
    return *this;
  }
  ReadReport& AddLine(int text, std::vector<std::string> args) {
    lines.push_back({text, std::move(args)});
    return *this;
  }

  static ReadReport Read() { return {}; }
  static ReadReport CannotOpen(std::string text) {
    return Make(ReadOutcome::kCannotOpen, std::move(text));
  }
  static ReadReport DamagedAtLine(std::int64_t at_line, std::string text) {
    ReadReport r = Make(ReadOutcome::kDamaged, std::move(text));
    r.line = at_line;
    return r;
  }
  static ReadReport DamagedAtOffset(std::int64_t at_offset, std::string text) {
    ReadReport r = Make(ReadOutcome::kDamaged, std::move(text));
    r.offset = at_offset;
    return r;
  }
  static ReadReport LimitExceeded(std::string text) {
    return Make(ReadOutcome::kLimitExceeded, std::move(text));
  }
  static ReadReport OverBudget(int text, std::int64_t passed, std::string log) {
    ReadReport r = Make(ReadOutcome::kLimitExceeded, std::move(log));
    r.text_id = text;
    r.limit = passed;
    return r;
  }
  static ReadReport Aborted() { return Make(ReadOutcome::kAborted, {}); }
  static ReadReport Refused(std::string text) {
    return Make(ReadOutcome::kRefused, std::move(text));
  }

 private:
  static ReadReport Make(ReadOutcome o, std::string text) {
    ReadReport r;
    r.outcome = o;
    r.message = std::move(text);
    return r;
  }
};
