#include <QtTest>

class TestMorseCode : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestMorseCode)
#include "test_morse_code.moc"
