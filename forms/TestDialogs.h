#pragma once
// Test implementation of the dialog seams: records every dialog, answers from queues.
//
//   TestDialogsGuard dialogs;                       // installed for the guard's lifetime
//   dialogs.d.answers.enqueue(MsgResult::No);
//   ... code under test calls msgBox(...) ...
//   QCOMPARE(dialogs.d.boxes.last().text, "Übertragungsfehler!");
//
// An empty answer queue answers a box with its first button (OK, Abort, Yes, Retry), a
// file dialog or a text request with "" (cancelled), and a page setup with none (cancelled):
//
//   QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
//   dialogs.d.pageSetupAnswers.enqueue(a5);        // OK with this layout

#include "forms/Dialogs.h"

#include <QList>
#include <QQueue>

namespace talvek::forms {

class TestDialogs : public Dialogs {
public:
    MsgResult messageBox(const MsgBoxRequest &r) override
    {
        boxes.append(r);
        return answers.isEmpty() ? firstButton(r.buttons) : answers.dequeue();
    }
    QString fileName(const FileDialogRequest &r) override
    {
        fileDialogs.append(r);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
    QString inputBox(const InputBoxRequest &r) override
    {
        inputs.append(r);
        return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
    }

    QList<MsgBoxRequest> boxes;          // every message box, in order
    QQueue<MsgResult> answers;           // answers for the next boxes
    QList<FileDialogRequest> fileDialogs; // every file dialog, in order
    QQueue<QString> fileAnswers;          // answers for the next file dialogs
    std::optional<QPageLayout> pageSetup(const PageSetupRequest &r) override
    {
        pageSetups.append(r);
        return pageSetupAnswers.isEmpty() ? std::nullopt : pageSetupAnswers.dequeue();
    }

    QList<InputBoxRequest> inputs;        // every text request, in order
    QQueue<QString> inputAnswers;         // answers for the next text requests
    QList<PageSetupRequest> pageSetups;   // every page setup, in order
    QQueue<std::optional<QPageLayout>> pageSetupAnswers; // answers for the next page setups
};

struct TestDialogsGuard : SeamGuard<Dialogs, TestDialogs> {
    TestDialogs &d = test;
};

} // namespace talvek::forms
