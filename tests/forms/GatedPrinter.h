#pragma once
// A printer for the print worker's tests: it prints on the worker, as the real printer does,
// and each job waits there until the gate opens (a print server that does not answer and a
// job that does not break off). It counts the jobs that ran and how many ran at once.

#include "forms/Printer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace talvek::test {

class GatedPrinter : public forms::Printer {
public:
    forms::PrintOutcome print(const QTextDocument &, const QString &, const QPageLayout &) override { return job(); }
    forms::PrintOutcome printPage(const PagePainter &, const QString &) override { return job(); }
    bool printsOnWorker() const override { return true; }

    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    std::atomic<int> started{0}, running{0}, mostAtOnce{0};

private:
    forms::PrintOutcome job()
    {
        ++started;
        const int now = ++running;
        for (int most = mostAtOnce.load(); now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
        }
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_open; });
        }
        --running;
        return forms::PrintOutcome::Printed;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace talvek::test
