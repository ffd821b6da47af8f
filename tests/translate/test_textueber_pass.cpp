// Placeholder, replaced by the real tests.
#include <QtTest>

class TestTextueberPass : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestTextueberPass)
#include "test_textueber_pass.moc"
