#include <QtTest>

class TestGast1Network : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestGast1Network)
#include "test_gast1_network.moc"
