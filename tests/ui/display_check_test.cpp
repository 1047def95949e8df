// A start without a display: when the program refuses to start, and what it says.
#include "ui/display_check.h"

#include <QtTest>
#include <map>
#include <string>
#include <vector>

using Variables = std::map<std::string, std::string>;
// Lets a test data column hold the map. The alias is needed because the comma in the map's
// template arguments would split the macro's argument in two.
Q_DECLARE_METATYPE(Variables)

namespace {

// Stands in for getenv: null for a missing name, but an empty string for a variable set to
// nothing. The map is captured by copy, so the pointers handed out stay valid as long as the
// returned function, even when variables was a temporary.
quondel::ui::Environment Of(const Variables& variables) {
  return [variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

}  // namespace

class DisplayCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void refuses_only_without_display_and_platform_data() {
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing set") << Variables{} << QStringList{} << true;
    // A variable that is set but empty counts as no display.
    QTest::newRow("empty DISPLAY") << Variables{{"DISPLAY", ""}} << QStringList{} << true;
    QTest::newRow("DISPLAY") << Variables{{"DISPLAY", ":0"}} << QStringList{} << false;
    QTest::newRow("WAYLAND_DISPLAY") << Variables{{"WAYLAND_DISPLAY", "wayland-0"}} << QStringList{} << false;
    // With a platform named, by this variable or by -platform below, the start goes ahead although
    // neither display variable is set.
    QTest::newRow("QT_QPA_PLATFORM") << Variables{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList{} << false;
    QTest::newRow("-platform") << Variables{} << QStringList{"-platform", "offscreen"} << false;
    QTest::newRow("another argument") << Variables{} << QStringList{"-style", "fusion"} << true;
  }
  void refuses_only_without_display_and_platform() {
    QFETCH(Variables, variables);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    // texts owns the converted bytes and argv only points into them, so texts has to stay alive
    // and unchanged until the calls are done.
    std::vector<QByteArray> texts{"quondel"};
    for (const QString& a : arguments) texts.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& t : texts) argv.push_back(t.constData());
    const auto environment = Of(variables);
    const bool chosen = quondel::ui::PlatformChosen(environment, int(argv.size()), argv.data());
    // A start is refused only when both hold. With -platform offscreen and no variables the
    // display is lacking, but the platform is chosen, so the result is false.
    QCOMPARE(!chosen && quondel::ui::LacksDisplay(environment), refused);
  }

  void message_says_what_is_missing_and_how_to_get_it() {
    // The two cases differ in cause: none has no display variable at all, while dead names a
    // display that could not be opened. The second argument is the command that the advice
    // repeats.
    const std::string none = quondel::ui::NoDisplayMessage(Of({}), "build/quondel");
    const std::string dead = quondel::ui::NoDisplayMessage(Of({{"DISPLAY", ":7"}}), "quondel");
    // The advice must be in both messages, whatever the cause.
    for (const std::string& m : {none, dead})
      for (const char* part : {"graphical display", "desktop session", "ssh -X", "xvfb-run"})
        QVERIFY2(m.find(part) != std::string::npos, m.c_str());
    // xvfb-run needs xauth, which Debian's xvfb only recommends; -a finds a free display.
    QVERIFY2(none.find("xvfb-run -a build/quondel (Debian packages xvfb and xauth)") != std::string::npos,
             none.c_str());
    QVERIFY(none.find("neither DISPLAY nor WAYLAND_DISPLAY") != std::string::npos);
    // The value of the variable is quoted back, so the user sees which display was tried.
    QVERIFY2(dead.find("cannot open the graphical display DISPLAY=:7") != std::string::npos, dead.c_str());
  }
};

QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
