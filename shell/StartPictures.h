#pragma once
// The hub's big pictures, unpacked on a thread of their own while the program reads its
// folder and makes its tray window: each takes a few milliseconds to unpack, and the hub
// needs them only after the tray window. programPicture() takes a picture from here the
// first time it is asked for; every later call reads its file as before.
//
// Made in main() right after the application object, ended with main(): its end waits for
// the thread. A picture that was not there yet when the thread looked (a first start, whose
// program folder is filled only afterwards) is read when it is asked for.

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

    // The picture that was unpacked for name, once, waiting for the thread; nothing (the
    // caller reads the file) where it could not be read then, for any other name (at once),
    // for a second call or where no StartPictures is made. The window thread's only.
    static std::optional<QImage> take(const QString &name);

private:
    std::map<QString, QImage> m_pictures; // by name, not taken yet; the thread fills them in
    std::thread m_thread;
};

} // namespace talvek::shell
