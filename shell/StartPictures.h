#pragma once
// The hub's big pictures, unpacked on a thread of their own while the program makes its
// tray window: each takes a few milliseconds to unpack, and the hub needs them only after
// the tray window. programPicture() takes a picture from here the first time it is asked
// for; every later call reads its file as before.
//
// Made in main() once the program folder is ready (the names are looked up there at once),
// ended with main(): its end waits for the thread.

#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <thread>

namespace talvek::shell {

class StartPictures {
public:
    explicit StartPictures(const QStringList &names);
    ~StartPictures();
    StartPictures(const StartPictures &) = delete;
    StartPictures &operator=(const StartPictures &) = delete;

    // The picture that was unpacked for name (a null image where its file is missing or
    // unreadable), once, waiting for the thread; nothing, at once, for any other name, for
    // a second call or where no StartPictures is made. The window thread's only.
    static std::optional<QImage> take(const QString &name);

private:
    QStringList m_waiting; // the names not taken yet
    std::thread m_thread;
    std::map<QString, QImage> m_pictures; // the thread's until it is joined
};

} // namespace talvek::shell
