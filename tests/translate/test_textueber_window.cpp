// Placeholder, replaced by the real tests.
#include <QtTest>

class TestTextueberWindow : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestTextueberWindow)
#include "test_textueber_window.moc"
