#include <QtTest>

class TestMorseEntry : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestMorseEntry)
#include "test_morse_entry.moc"
