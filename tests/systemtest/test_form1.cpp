// Placeholder, replaced by the real tests.
#include <QtTest>

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
