#include <QtTest>

class TestMorseX11 : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestMorseX11)
#include "test_morse_x11.moc"
