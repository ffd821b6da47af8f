#include <QtTest>

class TestAddressLists : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("not written yet"); }
};

QTEST_MAIN(TestAddressLists)
#include "test_address_lists.moc"
