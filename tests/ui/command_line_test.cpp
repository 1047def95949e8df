// The window program's command line: what is left once Qt has taken its own options
// names at most one scenario file, byte for byte; anything else is one line of error.
#include "ui/command_line.h"

#include <QtTest>
#include <string>
#include <vector>

namespace {

// Puts a program name in slot 0, as main would receive it. The pointers borrow the bytes of
// arguments, which must outlive the call, and there is no closing null, so the count alone ends
// the list.
quondel::ui::WindowArguments Read(const QList<QByteArray>& arguments) {
  std::vector<const char*> argv{"quondel"};
  for (const QByteArray& a : arguments) argv.push_back(a.constData());
  return quondel::ui::ReadWindowArguments(int(argv.size()), argv.data());
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this with arguments() by name and runs that once for each row.
  void arguments_data() {
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("scenario");  // empty: none
    QTest::addColumn<QString>("error");        // a part of the message; empty: none
    QTest::newRow("nothing") << QList<QByteArray>{} << QByteArray() << "";
    QTest::newRow("a file") << QList<QByteArray>{"mine.elec"} << QByteArray("mine.elec") << "";
    // The byte 0xE9 followed by t is not valid UTF-8, so a detour through QString would damage the
    // name. That is why the columns hold QByteArray.
    QTest::newRow("a path with a Latin-1 byte")
        << QList<QByteArray>{"dir/\xe9t\xe9.elec"} << QByteArray("dir/\xe9t\xe9.elec") << "";
    QTest::newRow("a lone dash is a file name") << QList<QByteArray>{"-"} << QByteArray("-") << "";
    // The first -- ends the options and is itself dropped, so the dashed word after it is taken as
    // a file.
    QTest::newRow("a dashed name after --")
        << QList<QByteArray>{"--", "-x.elec"} << QByteArray("-x.elec") << "";
    QTest::newRow("an unknown long option")
        << QList<QByteArray>{"--bogus", "mine.elec"} << QByteArray() << "unknown option '--bogus'";
    // Options are recognised after the file too, and an error leaves no scenario even though a
    // good name came first.
    QTest::newRow("an unknown short option after the file")
        << QList<QByteArray>{"mine.elec", "-q"} << QByteArray() << "unknown option '-q'";
    QTest::newRow("two files") << QList<QByteArray>{"a.elec", "b.elec"} << QByteArray()
                               << "one scenario file at a time: 'a.elec' and 'b.elec'";
    // An empty argument is an error, unlike no argument at all in the first row.
    QTest::newRow("an empty name") << QList<QByteArray>{""} << QByteArray() << "an empty file name";
  }
  void arguments() {
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, scenario);
    QFETCH(QString, error);
    const quondel::ui::WindowArguments read = Read(arguments);
    QCOMPARE(QByteArray::fromStdString(read.scenario.value_or("")), scenario);
    // The comparison above cannot tell a missing scenario from one holding an empty string; this
    // one can.
    QCOMPARE(read.scenario.has_value(), !scenario.isEmpty());
    if (error.isEmpty()) {
      QCOMPARE(QString::fromStdString(read.error), QString());
    } else {
      QVERIFY2(QString::fromStdString(read.error).contains(error), read.error.c_str());
      QVERIFY(read.error.find('\n') == std::string::npos);
    }
  }

  // --help and --version answer wherever they stand among the options, but not after "--".
  void help_and_version() {
    // Runs AnswerCommandLine on a stream in memory and hands back its status, with the printed
    // text in out. argv is taken by value because the program name is inserted in front.
    const auto answer = [](std::vector<const char*> argv, QByteArray* out) {
      argv.insert(argv.begin(), "quondel");
      char* text = nullptr;
      std::size_t size = 0;
      std::FILE* stream = open_memstream(&text, &size);
      const auto status =
          quondel::ui::AnswerCommandLine(int(argv.size()), const_cast<char**>(argv.data()), stream);
      // Closing flushes the stream and brings text and size up to date, so it has to come before
      // they are read. The buffer then belongs to the caller, who frees it.
      std::fclose(stream);
      *out = QByteArray(text, qsizetype(size));
      std::free(text);
      return status;
    };
    QByteArray out;
    QCOMPARE(answer({"mine.elec", "--help"}, &out), std::optional<int>(0));
    QVERIFY(out.contains("Usage: quondel [--help | --version] [FILE.elec]"));
    // The line break is part of the expected text, so wrapping the help differently fails here.
    QVERIFY(out.contains("2 for\nan unknown option"));
    QCOMPARE(answer({"--version"}, &out), std::optional<int>(0));
    QVERIFY(out.startsWith("quondel "));
    // With nothing to answer there is no status, which is distinct from the status 0 of an
    // answered option.
    QCOMPARE(answer({"--", "--help"}, &out), std::nullopt);
    QCOMPARE(answer({"mine.elec"}, &out), std::nullopt);
    QVERIFY(out.isEmpty());
  }
};

// No application object is created, so these tests need no display.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
