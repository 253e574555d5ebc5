// The application object of the Qt backend, its command line and its fonts.
#include "window/qt/application.h"
#include "window/commandlinetexts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>

namespace toolkit::qt {

namespace {

QString read_command_line(int argc, char* argv[]) {
    // An application without windows, ended before the real one starts.
    const QCoreApplication commandline(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VODADU_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(command_line_texts::description));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QString::fromUtf8(command_line_texts::file_argument),
                                 QStringLiteral("[FILE]"));
    parser.process(commandline);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s: more than one FILE given\n%s",
                     qPrintable(QCoreApplication::applicationName()),
                     qPrintable(parser.helpText()));
        std::exit(1);
    }
    return files.value(0);
}

// The system substitutes another face where neither Tahoma nor Wine's is there.
void registertahoma() {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char* face :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(face)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(face));
}

} // namespace

Application::Application(int& argc, char** argv)
    : startfile_(read_command_line(argc, argv).toStdString()),
      application_(std::make_unique<QApplication>(argc, argv)) {
    registertahoma();
}

Application::~Application() = default;

} // namespace toolkit::qt
