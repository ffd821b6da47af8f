#include <QtTest>

class TestUebersetzer_send : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not built yet"); }
};

QTEST_MAIN(TestUebersetzer_send)
#include "test_uebersetzer_send.moc"
