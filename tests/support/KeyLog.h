#pragma once
// The key presses a widget receives, in order (key and modifiers).
#include <QEvent>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QWidget>

namespace talvek::test {

class KeyLog : public QObject {
public:
    explicit KeyLog(QWidget *w) { w->installEventFilter(this); }
    QList<QKeyCombination> keys;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(e)->keyCombination();
        return false;
    }
};

} // namespace talvek::test
