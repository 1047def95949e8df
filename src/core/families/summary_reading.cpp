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

// Where family_runs stands: after name and index.
constexpr std::size_t kFamilyRunsPlace = 2;

// The stored columns are those of this family and version, else FamilyError: another
// version's table (each ends in "version") differs in the columns of every family,
// another family's in its fields between "scenario" and "structure". True for this
// family's columns as they were before family_runs, whose rows are read all the same.
bool CheckColumns(const std::vector<std::string>& stored, const std::vector<std::string>& columns) {
  if (stored == columns) return false;
  if (stored.size() + 1 == columns.size() && columns.size() > kFamilyRunsPlace &&
      columns[kFamilyRunsPlace] == kFamilyRunsColumn &&
      std::equal(stored.begin(), stored.begin() + kFamilyRunsPlace, columns.begin()) &&
      std::equal(stored.begin() + kFamilyRunsPlace, stored.end(), columns.begin() + kFamilyRunsPlace + 1))
    return true;
  auto fixed = [](const std::vector<std::string>& names) {
    std::vector<std::string> out;
    bool fields = false;
    for (const std::string& name : names) {
      if (name == "scenario" || name == "structure") fields = name == "scenario";
      if ((!fields || name == "scenario") && name != kFamilyRunsColumn) out.push_back(name);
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
  // True for a row of the columns before family_runs, when the columns are given.
  bool Check(const std::vector<std::string>& stored) {
    if (columns_) return CheckColumns(stored, *columns_);
    if (!found_->empty()) {
      if (stored != *found_) throw FamilyError("a row of other columns than the first");
      return false;
    }
    const std::size_t scenario = stored.size() > 2 && stored[2] == kFamilyRunsColumn ? 3 : 2;
    const bool leading = stored.size() > scenario + 1 && stored[0] == "name" && stored[1] == "index" &&
                         stored[scenario] == "scenario" && stored.back() == "version";
    bool trailing = false;
    for (const std::string& name : stored) trailing = trailing || name == "structure";
    if (!leading || !trailing) throw FamilyError("not the columns of a summary that quondel-run writes");
    *found_ = stored;
    return false;
  }
  std::size_t width(bool old) const { return columns_ ? columns_->size() - old : found_->size(); }
  bool any() const { return !columns_; }

 private:
  const std::vector<std::string>* columns_;
  std::vector<std::string>* found_;
};

// A row of the columns before family_runs, its cells made those of the columns given.
void WithoutFamilyRuns(StoredRow& row) {
  row.cells.insert(row.cells.begin() + kFamilyRunsPlace, std::nullopt);
  row.without_family_runs = true;
}

std::uint64_t IndexOf(std::string_view text) {
  std::uint64_t index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || index == 0)
    throw FamilyError("'" + std::string(text) + "' is not an index");
  return index;
}

struct CsvRecordRead {
  std::vector<std::string> fields;
  std::string text;
};

// Each record of text handed to each as it is read, so that a long table is never
// held twice.
void CsvRecords(std::string_view text, const std::function<void(CsvRecordRead&)>& each) {
  std::size_t start = 0;
  CsvRecordRead record;
  std::string field;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      if (c != '"')
        field += c;
      else if (at + 1 < text.size() && text[at + 1] == '"')
        field += '"', ++at;
      else
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      record.fields.push_back(std::move(field));
      field.clear();
      record.text = text.substr(start, at + 1 - start);
      each(record);
      record.fields.clear();
      start = at + 1;
    } else {
      field += c;
    }
  }
  if (quoted || start != text.size()) throw FamilyError("a record is cut short");
}

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void Rows(ColumnRule& columns, const std::function<void(const StoredRow&)>& each) {
    Expect('[');
    if (Peek() == ']') return ++at_, End();
    for (;;) {
      each(Object(columns));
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

  StoredRow Object(ColumnRule& columns) {
    SkipBlanks();
    const std::size_t start = at_;
    Expect('{');
    StoredRow row;
    std::vector<std::string> keys;
    if (Peek() != '}')
      for (;;) {
        keys.push_back(String());
        Expect(':');
        SkipBlanks();
        const bool quoted = Peek() == '"';
        const std::string value = quoted ? String() : Bare();
        if (keys.back() == "name") row.name = value;
        if (keys.back() == "index") row.index = IndexOf(value);
        row.cells.push_back(!quoted && value == "null" ? std::nullopt : std::optional<std::string>(value));
        if (Peek() == '}') break;
        Expect(',');
      }
    Expect('}');
    if (columns.Check(keys)) WithoutFamilyRuns(row);
    row.text = text_.substr(start, at_ - start);
    return row;
  }

  std::string String() {
    Expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) throw FamilyError("a string is cut short");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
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

  std::string Bare() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_.substr(at_, 1).find_first_of(",}] \n") == std::string_view::npos)
      ++at_;
    return std::string(text_.substr(start, at_ - start));
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  char Peek() {
    SkipBlanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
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
    row.text = std::move(record.text);
    row.cells.assign(std::make_move_iterator(record.fields.begin()),
                     std::make_move_iterator(record.fields.end()));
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
