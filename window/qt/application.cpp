// The application object of the Qt backend, the display it needs and its fonts.
#include "window/qt/application.h"
#include "window/commandlinetexts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace toolkit::qt {

namespace {

[[noreturn]] void end_without_display() {
    std::fprintf(stderr, "vodadu: %s\n", command_line_texts::needs_display);
    std::fflush(stderr);
    // Qt's objects are half made when it cannot reach the display: nothing of them may run.
    std::_Exit(1);
}

// Takes the arguments; gives true when they or the environment name a display or a
// platform for Qt.
bool display_named(int argc, char** argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(variable); value && *value)
            return true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("-platform") || argument.starts_with("--platform"))
            return true;
    }
    return false;
}

QtMessageHandler qt_handler = nullptr;

// While the application object is made, Qt's fatal message is the display it cannot open.
void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        end_without_display();
    qt_handler(type, context, text);
}

// Takes the arguments; makes the application object, or ends the program without a display.
std::unique_ptr<QApplication> make_application(int& argc, char** argv) {
    if (!display_named(argc, argv))
        end_without_display();
    qt_handler = qInstallMessageHandler(on_qt_message);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qt_handler);
    return application;
}

// The system substitutes another face where neither Tahoma nor Wine's is there.
void register_tahoma() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char* face :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(face)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(face));
}

} // namespace

Application::Application(int& argc, char** argv) : application_(make_application(argc, argv)) {
    register_tahoma();
}

Application::~Application() = default;

} // namespace toolkit::qt
