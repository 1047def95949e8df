// ReadSummary: a summary this program wrote, read back for --resume and for the front
// ends that draw or show it. The JSON reader knows only what JsonObject writes: objects
// of strings, numbers and nulls.
#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

#include "families/summary.h"

namespace quondel {

namespace {

// Where family_runs and family_key stand: after name and index.
constexpr std::size_t kFamilyRunsPlace = 2;
constexpr std::size_t kFamilyColumns = 2;

// The stored columns are those of this family and version, else FamilyError: another
// version's table (each ends in "version") differs in the columns of every family,
// another family's in its fields between "scenario" and "structure". True for this
// family's columns as they were before family_runs and family_key, whose rows are read
// all the same.
bool CheckColumns(const std::vector<std::string>& stored, const std::vector<std::string>& columns) {
  if (stored == columns) return false;
  if (stored.size() + kFamilyColumns == columns.size() && columns.size() > kFamilyRunsPlace + 1 &&
      columns[kFamilyRunsPlace] == kFamilyRunsColumn && columns[kFamilyRunsPlace + 1] == kFamilyKeyColumn &&
      std::equal(stored.begin(), stored.begin() + kFamilyRunsPlace, columns.begin()) &&
      std::equal(stored.begin() + kFamilyRunsPlace, stored.end(),
                 columns.begin() + kFamilyRunsPlace + kFamilyColumns))
    return true;
  auto fixed = [](const std::vector<std::string>& names) {
    std::vector<std::string> out;
    bool fields = false;
    for (const std::string& name : names) {
      if (name == "scenario" || name == "structure") fields = name == "scenario";
      if ((!fields || name == "scenario") && name != kFamilyRunsColumn && name != kFamilyKeyColumn)
        out.push_back(name);
    }
    return out;
  };
  if (!stored.empty() && stored.back() == "version" && fixed(stored) != fixed(columns))
    throw FamilyError(
        "its columns are those of another version of quondel-run, whose summaries this one cannot resume");
  throw FamilyError("not the columns of this family");
}

// The columns wanted: those given, or, when none are given, those of the first row
// (or header), which must be the columns of some family of this program.
class ColumnRule {
 public:
  ColumnRule(const std::vector<std::string>* columns, std::vector<std::string>* found)
      : columns_(columns), found_(found) {}
  // True for a row of the columns before family_runs and family_key, when the columns
  // are given.
  bool Check(const std::vector<std::string>& stored) {
    if (columns_) return CheckColumns(stored, *columns_);
    if (!found_->empty()) {
      if (stored != *found_) throw FamilyError("a row of other columns than the first");
      return false;
    }
    const bool family = stored.size() > kFamilyRunsPlace + 1 &&
                        stored[kFamilyRunsPlace] == kFamilyRunsColumn &&
                        stored[kFamilyRunsPlace + 1] == kFamilyKeyColumn;
    const std::size_t scenario = family ? kFamilyRunsPlace + kFamilyColumns : kFamilyRunsPlace;
    const bool leading = stored.size() > scenario + 1 && stored[0] == "name" && stored[1] == "index" &&
                         stored[scenario] == "scenario" && stored.back() == "version";
    bool trailing = false;
    for (const std::string& name : stored) trailing = trailing || name == "structure";
    if (!leading || !trailing) throw FamilyError("not the columns of a summary that quondel-run writes");
    *found_ = stored;
    return false;
  }
  std::size_t width(bool old) const {
    return columns_ ? columns_->size() - (old ? kFamilyColumns : 0) : found_->size();
  }
  bool any() const { return !columns_; }

 private:
  const std::vector<std::string>* columns_;
  std::vector<std::string>* found_;
};

// A row of the columns before family_runs and family_key, its cells made those of the
// columns given.
void WithoutFamilyRuns(StoredRow& row) {
  row.cells.insert(row.cells.begin() + kFamilyRunsPlace, kFamilyColumns, std::nullopt);
  row.without_family_runs = true;
}

// Reads a stored summary back into rows that keep their name, their index and their exact original
// text, so they can be written out again unchanged. ReadSummary chooses the path by format. CSV is
// first split into records, whose first must equal the expected columns; JSON is walked once by
// JsonReader, which checks the column names inside each object. Both paths pass the index through
// one strict parser, and text that does not fit ends in a FamilyError, not in a skipped row.
std::uint64_t IndexOf(std::string_view text) {
  std::uint64_t index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The whole text must be digits, so "12x" is refused although from_chars reads 12 from it; 0 is
  // refused because indices start at 1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || index == 0)
    throw FamilyError("'" + std::string(text) + "' is not an index");
  return index;
}

// fields holds the values with their quoting undone, text the record's raw characters with the
// line break at its end.
struct CsvRecordRead {
  std::vector<std::string> fields;
  std::string text;
};

// Each record of text handed to each as it is read, so that a long table is never
// held twice. The record's fields keep their storage from one record to the next.
void CsvRecords(std::string_view text, const std::function<void(CsvRecordRead&)>& each) {
  std::size_t start = 0, n = 0;
  CsvRecordRead record;
  const auto field = [&]() -> std::string& {
    if (n == record.fields.size()) record.fields.emplace_back();
    return record.fields[n];
  };
  field().clear();
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      if (c != '"')
        field() += c;
      else if (at + 1 < text.size() && text[at + 1] == '"')
        field() += '"', ++at;
      else
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      ++n;
      field().clear();
    } else if (c == '\n') {
      record.fields.resize(n + 1);
      record.text = text.substr(start, at + 1 - start);
      each(record);
      n = 0;
      field().clear();
      start = at + 1;
    } else {
      // The run of plain characters up to the next comma, quote or line end, at once.
      std::size_t plain = at;
      while (plain < text.size() && text[plain] != ',' && text[plain] != '"' && text[plain] != '\n') ++plain;
      field().append(text.substr(at, plain - at));
      at = plain - 1;
    }
  }
  if (quoted || start != text.size()) throw FamilyError("a record is cut short");
}

// Where a bare JSON value (a number, null) ends.
bool IsBareEnd(char c) { return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\n'; }

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void Rows(ColumnRule& columns, const std::function<void(const StoredRow&)>& each) {
    Expect('[');
    if (Peek() == ']') return ++at_, End();
    for (;;) {
      Object(columns);
      each(row_);
      const char c = Next();
      if (c == ']') return End();
      if (c != ',') throw FamilyError("',' or ']' expected");
    }
  }

 private:
  void End() {
    SkipBlanks();
    if (at_ != text_.size()) throw FamilyError("text after the array");
  }

  // The next object into row_: its keys, cells and strings keep their storage from one
  // row to the next, so that a long table costs no allocation a cell.
  void Object(ColumnRule& columns) {
    SkipBlanks();
    const std::size_t start = at_;
    Expect('{');
    StoredRow& row = row_;
    row.name.clear();
    row.index = 0;
    row.without_family_runs = false;
    std::size_t n = 0;
    if (Peek() != '}')
      for (;; ++n) {
        if (n == keys_.size()) keys_.emplace_back();
        if (n == row.cells.size()) row.cells.emplace_back();
        String(keys_[n]);
        Expect(':');
        SkipBlanks();
        const bool quoted = Peek() == '"';
        std::optional<std::string>& cell = row.cells[n];
        if (!cell) cell.emplace();
        if (quoted)
          String(*cell);
        else
          Bare(*cell);
        if (keys_[n] == "name") row.name = *cell;
        if (keys_[n] == "index") row.index = IndexOf(*cell);
        if (!quoted && *cell == "null") cell.reset();
        if (Peek() == '}') {
          ++n;
          break;
        }
        Expect(',');
      }
    Expect('}');
    keys_.resize(n);
    row.cells.resize(n);
    if (columns.Check(keys_)) WithoutFamilyRuns(row);
    row.text = text_.substr(start, at_ - start);
  }

  void String(std::string& out) {
    Expect('"');
    out.clear();
    for (;;) {
      // The run of plain characters up to the next quote or escape, at once.
      std::size_t plain = at_;
      while (plain < text_.size() && text_[plain] != '"' && text_[plain] != '\\') ++plain;
      if (plain == text_.size()) throw FamilyError("a string is cut short");
      out.append(text_.substr(at_, plain - at_));
      at_ = plain;
      const char c = text_[at_++];
      if (c == '"') return;
      if (at_ >= text_.size()) throw FamilyError("a string is cut short");
      const char e = text_[at_++];
      if (e != 'u') {
        out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
        continue;
      }
      unsigned code = 0;
      const auto [end, error] =
          std::from_chars(text_.data() + at_, text_.data() + std::min(at_ + 4, text_.size()), code, 16);
      if (error != std::errc() || end != text_.data() + at_ + 4) throw FamilyError("a bad \\u escape");
      at_ += 4;
      // JsonObject writes \u only for control characters and for bytes outside UTF-8.
      out += static_cast<char>(code >= 0xDC80 && code <= 0xDCFF ? code - 0xDC00 : code);
    }
  }

  void Bare(std::string& out) {
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsBareEnd(text_[at_])) ++at_;
    out.assign(text_.substr(start, at_ - start));
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  // Gives a zero character at the end of the text, which matches none of the characters the
  // callers look for.
  char Peek() {
    SkipBlanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  // The position stays put at the end of the text, so an Expect there throws and at_ never passes
  // the size.
  char Next() {
    const char c = Peek();
    if (at_ < text_.size()) ++at_;
    return c;
  }
  void Expect(char c) {
    if (Next() != c) throw FamilyError(std::string("'") + c + "' expected");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<std::string> keys_;  // of the object read last
  StoredRow row_;                  // the object read last
};

}  // namespace

namespace {

void ReadRows(std::string_view text, SummaryFormat format, ColumnRule columns,
              const std::function<void(const StoredRow&)>& each) {
  if (format == SummaryFormat::Json) return JsonReader(text).Rows(columns, each);
  bool header = true, old = false;
  StoredRow row;
  CsvRecords(text, [&](CsvRecordRead& record) {
    if (header) {
      old = columns.Check(record.fields);
      header = false;
      return;
    }
    if (record.fields.size() != columns.width(old)) throw FamilyError("a row of another width");
    row.index = IndexOf(record.fields[1]);
    row.name = record.fields[0];
    row.text = record.text;
    row.cells.resize(record.fields.size());
    for (std::size_t c = 0; c < record.fields.size(); ++c) {
      if (row.cells[c])
        *row.cells[c] = record.fields[c];
      else
        row.cells[c] = record.fields[c];
    }
    if (old) WithoutFamilyRuns(row);
    each(row);
  });
  if (header)
    throw FamilyError(columns.any() ? "an empty file, with no header line"
                                    : "not the columns of this family");
}

}  // namespace

void ReadSummary(std::string_view text, SummaryFormat format, const std::vector<std::string>& columns,
                 const std::function<void(const StoredRow&)>& each) {
  ReadRows(text, format, ColumnRule(&columns, nullptr), each);
}

void ReadAnySummary(std::string_view text, SummaryFormat format, std::vector<std::string>& columns,
                    const std::function<void(const StoredRow&)>& each) {
  columns.clear();
  ReadRows(text, format, ColumnRule(nullptr, &columns), each);
  if (columns.empty()) throw FamilyError("an empty table, of no columns");
}

std::vector<StoredRow> ReadSummary(std::string_view text, SummaryFormat format,
                                   const std::vector<std::string>& columns) {
  std::vector<StoredRow> rows;
  ReadSummary(text, format, columns, [&](const StoredRow& row) { rows.push_back(row); });
  return rows;
}

}  // namespace quondel
