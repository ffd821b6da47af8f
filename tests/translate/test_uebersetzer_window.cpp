#include <QtTest>

class TestUebersetzer_window : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestUebersetzer_window)
#include "test_uebersetzer_window.moc"
