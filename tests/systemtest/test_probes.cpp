// Placeholder, replaced by the real tests.
#include <QtTest>

class TestProbes : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestProbes)
#include "test_probes.moc"
