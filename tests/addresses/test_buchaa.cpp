#include <QtTest>

class TestBuchAA : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestBuchAA)
#include "test_buchaa.moc"
