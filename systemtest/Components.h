#pragma once
// What the system test looks for: the components the suite's programs need on this
// computer. Each is found by files in the folders where Debian keeps them below a search
// root, or by asking a service of the running session whether it answers. Nothing here
// needs a window; a whole search runs on a worker thread.

#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace talvek::systemtest {

enum class Kind {
    Package, // files of Debian packages: a missing one goes onto the runtime installer
    Suite,   // the suite's own programs and data
    Session, // a service of the running desktop session: only reported
};

struct Component {
    QString box;          // the result box that shows it: "Text1" … "Text15"
    QString key;          // lower-case text that a found result always contains and the
                          // box's prefix never does
    Kind kind;
    QStringList packages; // the Debian packages that bring it (Kind::Package)
};

// Every component, in the order of a search run.
const QList<Component> &components();
// The component shown in box, or null.
const Component *component(const QString &box);

// Where and how one search run looks.
struct SearchPlace {
    QString root = QStringLiteral("/"); // the search root (a fixture folder in tests)
    QString programDir;                 // the system test's own folder: the suite's programs lie beside it
    QString dataDir;                    // the program folder in use: its pages and Sounds
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment(); // DISPLAY, PULSE_SERVER, …
    int serviceTimeoutMs = 1500;        // the longest wait for one service's answer
    QString installedDir;               // the installed read-only data (files::installedDataPath()):
                                        // the pages and Sounds that dataDir should hold
};

struct Finding {
    QString box;
    bool found = false;
    QString detail; // found: the path or address, which contains the component's key;
                    // missing: empty
    QStringList missingParts; // what of the component is missing (empty when found); for
                              // the program folder exactly "Seiten" and/or "Sounds"
};

// The full path of the first file of that name in the folders where such a file is kept
// below root (library, Qt plugin and data folders, and extraFolders, all relative to
// root); empty for a blank name, a file that is not there, a folder or a dangling link of
// that name, and an unusable root. Never walks a whole tree.
QString FileFind(const QString &name, const QString &root, const QStringList &extraFolders = {});

// The name of the running system: PRETTY_NAME of root's etc/os-release, else
// "Unbekanntes Betriebssystem".
QString systemName(const QString &root);

// One whole search run, blocking (run it off the window's thread): one finding per
// component, in components() order.
QList<Finding> searchAll(const SearchPlace &place);

// Runs searchAll on a worker thread and hands the findings to done on context's thread
// (not at all when context is gone by then).
void startSearch(const SearchPlace &place, QObject *context, std::function<void(QList<Finding>)> done);

// The Debian packages that bring what a finding lacks: those of its missing parts where
// parts have packages of their own (xdg-open: xdg-utils; a browser for it: Debian's
// browser), else the component's. Empty for a found component and for kinds other than
// Package.
QStringList packagesFor(const Finding &finding);

// The packages of the missing components of kind Package that the suite's run list holds
// (what the system test may install), each once, in components() order.
QStringList missingPackages(const QList<Finding> &findings);
// The packages of the missing components that the run list does not hold: the system test
// shows the command that installs them instead of installing them itself.
QStringList missingPackagesOffList(const QList<Finding> &findings);

} // namespace talvek::systemtest
