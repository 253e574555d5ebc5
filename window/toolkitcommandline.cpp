// Reading the command line with Qt's parser, which also writes --help and --version.
#include "window/toolkitcommandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace toolkit {

QString read_command_line(int argc, char* argv[]) {
    // An application without windows, ended before the real one starts.
    const QCoreApplication commandline(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VODADU_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cuts a file into numbered pieces and writes beside them a Windows batch "
                       "file that joins them back."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The file to split, chosen as if by Browse."),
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

} // namespace toolkit
