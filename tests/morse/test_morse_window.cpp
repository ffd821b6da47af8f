#include <QtTest>

class TestMorseWindow : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestMorseWindow)
#include "test_morse_window.moc"
