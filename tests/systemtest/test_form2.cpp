// Placeholder, replaced by the real tests.
#include <QtTest>

class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestForm2)
#include "test_form2.moc"
