// talvek: the main program of the suite.
#include "files/ProgramFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvek"));
    const QString error = talvek::files::initProgramFolder();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        QMessageBox::critical(nullptr, QStringLiteral("Talvek"), error);
        return 1;
    }
    std::printf("Talvek: Programmordner %s bereit. Das Hauptfenster ist noch nicht gebaut.\n",
                qPrintable(talvek::files::programFolder()));
    return 0;
}
