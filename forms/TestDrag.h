#pragma once
// Test implementation of the drag seam: records every drag that a control starts (the
// source, the data as it was offered, the actions allowed) and answers with `answer`, as if
// the user had let go there, without a drag loop.
//
//   TestDragGuard drags;
//   ... press on a selection, move past the drag distance ...
//   QCOMPARE(drags.d.drags.last().text, "talvek/test");

#include "forms/DragOut.h"

#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace talvek::forms {

class TestDrag : public DragStarter {
public:
    struct Drag {
        QPointer<QWidget> source;
        QStringList formats;
        QString text;
        QList<QUrl> urls;
        Qt::DropActions actions;
    };
    Qt::DropAction start(QWidget *source, QMimeData *data, Qt::DropActions allowed) override
    {
        const std::unique_ptr<QMimeData> owned(data);
        drags.append({source, data->formats(), data->text(), data->urls(), allowed});
        return answer;
    }

    QList<Drag> drags;                          // every drag, in order
    Qt::DropAction answer = Qt::IgnoreAction;   // the action of every drop
};

struct TestDragGuard : SeamGuard<DragStarter, TestDrag> {
    TestDrag &d = test;
};

} // namespace talvek::forms
