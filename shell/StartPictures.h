#pragma once
// The pictures of the start, unpacked on a thread of their own in the order the start asks
// for them, while the program reads its folder and makes its tray window: the hub's big
// pictures take a few milliseconds each to unpack, and its many small ones, several of them
// asked for by more than one window, add up too. Until the start has ended,
// programPicture() takes a listed picture from here, waiting only until that one is
// unpacked; after it, and for any other name, it reads the file as before.
//
// Made in main() right after the application object; startEnded() once the first windows
// are made. Its end waits for the thread. A picture that was not there yet when the thread
// looked (a first start, whose program folder is filled only afterwards) is read when it is
// asked for.

#include <QImage>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace talvek::shell {

class StartPictures {
public:
    explicit StartPictures(const QStringList &names);
    ~StartPictures();
    StartPictures(const StartPictures &) = delete;
    StartPictures &operator=(const StartPictures &) = delete;

    // The picture that was unpacked for name, waiting for the thread to get that far;
    // nothing (the caller reads the file) where it could not be read then, for any other
    // name (at once), after startEnded() or where no StartPictures is made. The window
    // thread's only.
    static std::optional<QImage> take(const QString &name);
    // The start has ended: the pictures are let go, and every later call reads its file.
    void startEnded();

private:
    std::vector<QImage> m_pictures;    // in the order of the names; the thread fills them in
    std::map<QString, size_t> m_place; // a name's place in m_pictures
    std::mutex m_mutex;
    std::condition_variable m_unpacked;
    size_t m_done = 0; // how many of m_pictures the thread has filled in, under m_mutex
    std::thread m_thread;
};

} // namespace talvek::shell
