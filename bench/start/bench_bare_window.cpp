// The comparison program of the start benchmark: a bare Qt window of 40 buttons, nothing
// else. With TALVEK_REPORT_SHOWN=1 it prints "bare window shown" once the window system
// shows it, as the suite's programs print their lines.
#include "common/ShownReporter.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto *grid = new QGridLayout(&window);
    for (int i = 0; i < 40; ++i)
        grid->addWidget(new QPushButton(QStringLiteral("Knopf %1").arg(i + 1)), i / 5, i % 5);
    window.show();
    talvek::common::reportShownWhenAsked(window, "bare window shown");
    return app.exec();
}
