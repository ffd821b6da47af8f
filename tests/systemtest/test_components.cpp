// Placeholder, replaced by the real tests.
#include <QtTest>

class TestComponents : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestComponents)
#include "test_components.moc"
