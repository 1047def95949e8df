// A start without a display: when the program refuses to start, and what it says.
#include "ui/display_check.h"

#include <QtTest>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Variables = std::map<std::string, std::string>;
// QTest carries a column's values in a QVariant, which needs this declaration for a type of our
// own. The alias is needed too: the macro would take the comma in std::map<std::string,
// std::string> as the start of a second argument.
Q_DECLARE_METATYPE(Variables)

namespace {

// The lambda keeps its own copy of the map, because callers pass temporaries that are gone before
// the lookup is used. The pointers it returns point into that copy. As with getenv, an absent name
// gives nullptr and a name set to nothing gives "", so the two cases can be tested apart.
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
  // The probe stands for the display servers: an X server answers at ":0" only, a
  // compositor at "/run/user/1/wayland-0" only, and ":5" cannot be told.
  void platform_can_open_data() {
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("opens");
    const Variables::value_type runtime{"XDG_RUNTIME_DIR", "/run/user/1"};
    QTest::newRow("nothing set") << Variables{} << QStringList{} << false;
    QTest::newRow("empty DISPLAY") << Variables{{"DISPLAY", ""}} << QStringList{} << false;
    QTest::newRow("DISPLAY answers") << Variables{{"DISPLAY", ":0"}} << QStringList{} << true;
    QTest::newRow("DISPLAY without server") << Variables{{"DISPLAY", ":9"}} << QStringList{} << false;
    // The probe returns nullopt here, and the row expects true: only a definite "no" from the
    // probe may stop the start.
    QTest::newRow("DISPLAY that cannot be told") << Variables{{"DISPLAY", ":5"}} << QStringList{} << true;
    QTest::newRow("-display answers")
        << Variables{{"DISPLAY", ":9"}} << QStringList{"-display", ":0"} << true;
    // The argument outranks the variable: ":0" would answer, but ":9" is the display asked for.
    QTest::newRow("--display without server")
        << Variables{{"DISPLAY", ":0"}} << QStringList{"--display", ":9"} << false;
    QTest::newRow("xcb without DISPLAY") << Variables{{"QT_QPA_PLATFORM", "xcb"}} << QStringList{} << false;
    QTest::newRow("xcb with options")
        << Variables{{"QT_QPA_PLATFORM", "XCB:foo=1"}, {"DISPLAY", ":0"}} << QStringList{} << true;
    QTest::newRow("xcb without server")
        << Variables{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":9"}} << QStringList{} << false;
    QTest::newRow("offscreen") << Variables{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList{} << true;
    QTest::newRow("-platform minimal") << Variables{} << QStringList{"-platform", "minimal"} << true;
    QTest::newRow("-platform xcb over offscreen")
        << Variables{{"QT_QPA_PLATFORM", "offscreen"}} << QStringList{"-platform", "xcb"} << false;
    QTest::newRow("-platform without its name") << Variables{} << QStringList{"-platform"} << false;
    // One platform of the list is enough. Wayland has no XDG_RUNTIME_DIR to look in, but xcb finds
    // its server at ":0".
    QTest::newRow("a list, one opens")
        << Variables{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}} << QStringList{} << true;
    QTest::newRow("a list, none opens")
        << Variables{{"QT_QPA_PLATFORM", "wayland;xcb"}} << QStringList{} << false;
    QTest::newRow("WAYLAND_DISPLAY answers")
        << Variables{{"WAYLAND_DISPLAY", "wayland-0"}, runtime} << QStringList{} << true;
    QTest::newRow("WAYLAND_DISPLAY without compositor")
        << Variables{{"WAYLAND_DISPLAY", "wayland-7"}, runtime} << QStringList{} << false;
    // A bare socket name is looked up under XDG_RUNTIME_DIR, "/run/user/1" plus "wayland-0" in the
    // rows above. Without the folder there is no path to try, whereas the absolute path of the
    // next row needs none.
    QTest::newRow("WAYLAND_DISPLAY without XDG_RUNTIME_DIR")
        << Variables{{"WAYLAND_DISPLAY", "wayland-0"}} << QStringList{} << false;
    QTest::newRow("WAYLAND_DISPLAY as a path")
        << Variables{{"WAYLAND_DISPLAY", "/run/user/1/wayland-0"}} << QStringList{} << true;
    // With WAYLAND_DISPLAY unset the name falls back to "wayland-0", the one socket at which the
    // probe answers.
    QTest::newRow("wayland's default socket")
        << Variables{{"QT_QPA_PLATFORM", "wayland"}, runtime} << QStringList{} << true;
    // DISPLAY would answer for xcb, but a platform asked for by name is not replaced by another.
    QTest::newRow("wayland-egl without compositor")
        << Variables{{"QT_QPA_PLATFORM", "wayland-egl"}, {"DISPLAY", ":0"}} << QStringList{} << false;
    // WAYLAND_SOCKET hands over a connection that is already open, as a descriptor number, so
    // neither a socket path nor a runtime folder is needed.
    QTest::newRow("WAYLAND_SOCKET") << Variables{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "3"}}
                                    << QStringList{} << true;
    QTest::newRow("another argument") << Variables{} << QStringList{"-style", "fusion"} << false;
  }
  void platform_can_open() {
    QFETCH(Variables, variables);
    QFETCH(QStringList, arguments);
    QFETCH(bool, opens);
    // texts owns the bytes that argv points into, so it has to live until the call is over. The
    // first entry is the program's name: "-display", ":0" makes an argc of 3.
    std::vector<QByteArray> texts{"quondel"};
    for (const QString& a : arguments) texts.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& t : texts) argv.push_back(t.constData());
    // For a platform other than xcb the display must arrive as the full socket path, so the rows
    // also check how the path is put together.
    const auto probe = [](const std::string& platform, const std::string& display) -> std::optional<bool> {
      if (platform == "xcb" && display == ":5") return std::nullopt;
      return platform == "xcb" ? display == ":0" : display == "/run/user/1/wayland-0";
    };
    QCOMPARE(quondel::ui::PlatformCanOpen(Of(variables), int(argv.size()), argv.data(), probe), opens);
  }

  void asked_platform_is_the_last_named() {
    // One array serves three cases through the count passed with it: 6 reaches "--platform
    // offscreen", 4 stops after "file.elec" and leaves xcb, and 1 leaves no arguments, so the
    // variable decides.
    const char* argv[] = {"quondel", "-platform", "xcb", "file.elec", "--platform", "offscreen"};
    QCOMPARE(quondel::ui::AskedPlatform(Of({{"QT_QPA_PLATFORM", "wayland"}}), 6, argv),
             std::string("offscreen"));
    QCOMPARE(quondel::ui::AskedPlatform(Of({{"QT_QPA_PLATFORM", "wayland"}}), 4, argv), std::string("xcb"));
    QCOMPARE(quondel::ui::AskedPlatform(Of({{"QT_QPA_PLATFORM", "wayland"}}), 1, argv),
             std::string("wayland"));
    QCOMPARE(quondel::ui::AskedPlatform(Of({}), 1, argv), std::string());
  }

  void message_says_what_is_missing_and_how_to_get_it() {
    const std::string none = quondel::ui::NoDisplayMessage(Of({}), "build/quondel");
    const std::string dead = quondel::ui::NoDisplayMessage(Of({{"DISPLAY", ":7"}}), "quondel");
    for (const std::string& m : {none, dead})
      for (const char* part :
           {"graphical display", "desktop session", "ssh -X", "xvfb-run", "nobody sees the window", "Ctrl+C",
            "kill", "quondel-run --help", "Python module quondel"})
        QVERIFY2(m.find(part) != std::string::npos, m.c_str());
    // xvfb-run needs xauth, which Debian's xvfb only recommends; -a finds a free display.
    QVERIFY2(none.find("xvfb-run -a build/quondel (Debian packages xvfb and xauth)") != std::string::npos,
             none.c_str());
    QVERIFY(none.find("neither DISPLAY nor WAYLAND_DISPLAY") != std::string::npos);
    // The full stop belongs to the expected text, so the display's value must end right after
    // ":7".
    QVERIFY2(dead.find("cannot open the graphical display DISPLAY=:7.") != std::string::npos, dead.c_str());
    // A platform asked for by hand is named, so that a user who did not set it sees it.
    const std::string asked = quondel::ui::NoDisplayMessage(Of({}), "quondel", "xcb");
    QVERIFY2(asked.find("is set (Qt platform \"xcb\").\n") != std::string::npos, asked.c_str());
  }
};

// No application object is made, so the test itself runs on a machine without a display.
QTEST_APPLESS_MAIN(DisplayCheckTest)
#include "display_check_test.moc"
