#pragma once
// A small tmpfs mounted on a temporary folder for the object's lifetime: a folder that is
// read-only or fills up, also for root (the tests run as root in CI, where a folder's
// mode would not stop a write). Mounting needs root with CAP_SYS_ADMIN; where it cannot
// be done, mounted() is false and the test skips.
//
//   test::TmpfsMount full(QStringLiteral("size=16k"));
//   test::TmpfsMount readOnly(QStringLiteral("size=16k"), test::TmpfsMount::ReadOnly);

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

namespace talvek::test {

class TmpfsMount {
public:
    enum Mode { Writable, ReadOnly };
    explicit TmpfsMount(const QString &options, Mode mode = Writable)
    {
        if (m_dir.isValid())
            m_mounted = ::mount("talvek-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                mode == ReadOnly ? MS_RDONLY : 0, options.toLatin1().constData())
                        == 0;
    }
    TmpfsMount(const TmpfsMount &) = delete;
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace talvek::test
