// Another program on the desktop with known captions, for the tests of the pointer text
// reader (a test helper, never installed). It shows one window with a button, a label and
// a field, publishes them on the accessibility bus, and prints where each lies on the
// screen ("name x y", the middle, in screen pixels) and then "ready".

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Zeigertext-Probe"));
    auto *button = new QPushButton(QStringLiteral("Knopf Eins"));
    auto *label = new QLabel(QStringLiteral("Beschriftung Zwei"));
    auto *field = new QLineEdit(QStringLiteral("Geheimer Inhalt"));
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(button);
    layout->addWidget(label);
    layout->addWidget(field);
    w.setGeometry(40, 40, 360, 180);
    w.show();
    QTimer::singleShot(300, &w, [&] {
        for (const auto &[name, widget] : {std::pair<const char *, QWidget *>{"button", button},
                                           {"label", label},
                                           {"field", field}}) {
            const QPoint mid = widget->mapToGlobal(widget->rect().center());
            std::printf("%s %d %d\n", name, mid.x(), mid.y());
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
