// A newcomer's first use of the German-English dictionary page, in a fresh program folder:
// how long the page takes to open, how long the first lookup takes, how much the program
// folder (and the cache folder) grows, and the peak memory of the process. With the
// build tool's path given, also the peak memory of making every shared index (run as a
// child process). Not a test, run by hand (build/bench/translate/bench_first_lookup).
#include "bench_main.h"

#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "dictionary/Dictionary.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace talvek;

namespace {

double folderMb(const QString &path)
{
    qint64 bytes = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return double(bytes) / (1024.0 * 1024.0);
}

void BM_FirstLookupInFreshFolder(benchmark::State &state)
{
    qputenv("TALVEK_DATA_DIR", TALVEK_BENCH_DATA_DIR);
    for (auto _ : state) {
        QTemporaryDir home;
        qputenv("TALVEK_HOME", home.filePath(QStringLiteral("talvek")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        files::initProgramFolder();
        const double before = folderMb(home.path());
        QElapsedTimer t;
        t.start();
        pages::PageHost host;
        host.load(QStringLiteral("T2"));
        const double openMs = t.nsecsElapsed() / 1e6;
        t.restart();
        SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hallo"));
        ClickPageElement(&host, QStringLiteral("suchenfeld"));
        const double lookupMs = t.nsecsElapsed() / 1e6;
        const QString answer = ReadPageField(&host, 1, QStringLiteral("Textfeld2"));
        t.restart();
        SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("haus"));
        ClickPageElement(&host, QStringLiteral("suchenfeld"));
        const double secondMs = t.nsecsElapsed() / 1e6;
        // Once the process has drawn a page (fonts and styles loaded, as a running program
        // has), the page itself.
        t.restart();
        pages::PageHost again;
        again.load(QStringLiteral("T2"));
        const double againMs = t.nsecsElapsed() / 1e6;
        const double growth = folderMb(home.path()) - before;
        state.counters["page_open_again_ms"] = againMs;
        state.counters["page_open_ms"] = openMs;
        state.counters["first_lookup_ms"] = lookupMs;
        state.counters["second_lookup_ms"] = secondMs;
        state.counters["folder_growth_MB"] = growth;
        state.counters["found"] = answer.isEmpty() ? 0 : 1;
        state.SetLabel(("hallo -> " + answer).toStdString());
    }
    bench::reportPeakMemory(state);
}
BENCHMARK(BM_FirstLookupInFreshFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef TALVEK_MAKE_DICTIONARIES
// Opening the installed German-English index alone (header and fences), and a page with
// no dictionary, for comparison with the page open above.
void BM_OpenSharedIndex(benchmark::State &state)
{
    const QString index = QStringLiteral(TALVEK_BENCH_DATA_DIR "/Woerterbuecher/DeEn.idx");
    for (auto _ : state) {
        dictionary::Dictionary d(QStringLiteral("/nonexistent/DeEn.txt"), {index});
        benchmark::DoNotOptimize(d.open());
    }
}
BENCHMARK(BM_OpenSharedIndex)->Unit(benchmark::kMillisecond);

void BM_OpenPageWithoutDictionary(benchmark::State &state)
{
    const QByteArray page = "<html><body><form><input name=\"SuchDeu\"></form><div data-hits=\"20\"></div>"
                            "<form><input name=\"Textfeld\"></form></body></html>";
    for (auto _ : state) {
        pages::PageHost host;
        host.setPage(page, QStringLiteral("leer"));
    }
}
BENCHMARK(BM_OpenPageWithoutDictionary)->Unit(benchmark::kMillisecond);

// Making every shared index from the installed Debian dictionaries, as the build does.
void BM_MakeSharedIndexes(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir out;
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(QStringLiteral(TALVEK_MAKE_DICTIONARIES), {out.path()});
        tool.waitForFinished(-1);
        struct rusage usage {};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        state.counters["tool_peak_MB"] = double(usage.ru_maxrss) / 1024.0;
        state.counters["exit"] = tool.exitCode();
        state.counters["indexes_MB"] = folderMb(out.path());
    }
}
BENCHMARK(BM_MakeSharedIndexes)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace

TALVEK_BENCH_MAIN()
