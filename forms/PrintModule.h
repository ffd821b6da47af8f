#pragma once
// The print server's side of the printer seam, in a library of its own, libtalvek_print,
// loaded at the first print or page setup: the real printer's jobs (CUPS) and Qt's page
// setup dialog need Qt's print support and the print server's client library, which a
// program's start then maps none of. The library is found as the sound output's is
// (speech/AudioStream.h): through $TALVEK_PRINT, beside the executable, in ../lib/talvek
// beside it, in the build tree, or in the installed lib/talvek.
//
// The library needs nothing of the program that loads it: what it shares with the
// program's printing (forms/PrintPages.cpp) is built into both.

#include "forms/Printer.h"

#include <QPageLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>

class QString;
class QTextDocument;

namespace talvek::forms {

// The bounds of one job: its deadline, and the stop of the worker it runs on (none for a
// job run elsewhere).
struct PrintBounds {
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool> *stop = nullptr;

    bool stopped() const { return stop && stop->load(); }
    bool over() const { return stopped() || std::chrono::steady_clock::now() >= deadline; }
    int msLeft() const
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        return int(std::clamp<long long>(left, 0, 1'000'000));
    }
};

// How long the program's end waits for the print worker's job and for the page setup's
// printer lookup, as for the program's other workers.
inline constexpr int kEndWaitMs = 5000;

// What the page setup found before its dialog.
enum class PageSetupEnd {
    Chosen,    // the user chose a layout
    Cancelled, // the user cancelled the dialog
    NoAnswer,  // the print server did not answer within the time limit: no dialog was shown
};

struct PrintModule {
    // A job of the default CUPS printer, within bounds (as Printer::print, Printer::printPage).
    PrintOutcome (*printDocument)(const QTextDocument &doc, const QString &title, const QPageLayout &layout,
                                  const PrintBounds &bounds);
    PrintOutcome (*printPage)(const Printer::PagePainter &paint, const QString &title, const PrintBounds &bounds);
    // Qt's page setup dialog of the printer the pages go to (as pageSetup(), forms/Dialogs.h),
    // starting from current; its printer is looked up on a worker thread within limitMs
    // while the window thread goes on with its events. The chosen layout goes to chosen.
    // The program's end (its event loop's) breaks off a lookup still out and waits for it
    // at most kEndWaitMs; one that does not end by then ends the process with it.
    PageSetupEnd (*pageSetup)(const QPageLayout &current, int limitMs, QPageLayout *chosen);
};

// The library, loaded at the first call; null where it cannot be loaded (printing then
// fails, and says so). Never unloaded.
const PrintModule *printModule();

} // namespace talvek::forms

// The library's entry: its table.
extern "C" {
using TalvekPrintEntry = const talvek::forms::PrintModule *(*)();
#define TALVEK_PRINT_ENTRY "talvek_print_module"
}
