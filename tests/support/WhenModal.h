#pragma once
// A step for a modal dialog: the dialog's exec() runs a loop of its own, so the test hands
// over beforehand what to do in it. The step runs once a dialog of type D is the active
// modal widget, inside that loop.
//
//   test::whenModal<QPageSetupDialog>([](QPageSetupDialog &d) { d.reject(); });
//   window.mnuSeiteEinrichten->press();       // shows the dialog; the step closes it

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace talvek::test {

template <class D>
void whenModal(std::function<void(D &)> step)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step = std::move(step), weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget()))
            step(*d);
        else if (auto again = weak.lock())
            QTimer::singleShot(10, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

} // namespace talvek::test
