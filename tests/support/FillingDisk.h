#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

/**
 * A disk that fills at a moment the test chooses, on whatever thread writes then. Where this process may mount a file
 * system (as root, which CI is), the site lies on a small tmpfs of its own, and filling it writes a file of its own to
 * the last byte: every later write fails as on a real full disk (ENOSPC). Elsewhere no process may write a file beyond
 * 0 bytes from that moment (EFBIG). Emptied again with empty(), and with the object.
 */
class FillingDisk {
public:
    explicit FillingDisk(const QString& at)
        : m_at(at)
    {
        QDir().mkpath(at);
        m_mounted
            = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755")
            == 0;
    }
    ~FillingDisk()
    {
        empty();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    FillingDisk(const FillingDisk&) = delete;
    FillingDisk& operator=(const FillingDisk&) = delete;

    // The system's words for the failure a write meets once the disk is full.
    QString reason() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG)); }

    void fill()
    {
        if (m_full.exchange(true))
            return;
        if (!m_mounted) {
            m_handler = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            rlimit none = m_limit;
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &none);
            return;
        }
        const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray block(65536, 'x');
        while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) { }
        const QByteArray byte(1, 'x');
        while (fd >= 0 && ::write(fd, byte.constData(), 1) > 0) { }
        if (fd >= 0)
            ::close(fd);
    }

    void empty()
    {
        if (!m_full.exchange(false))
            return;
        if (!m_mounted) {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_handler);
            return;
        }
        QFile::remove(filler());
    }

private:
    QString filler() const { return m_at + QStringLiteral("/filler"); }

    const QString m_at;
    bool m_mounted = false;
    std::atomic_bool m_full { false };
    rlimit m_limit {};
    void (*m_handler)(int) = SIG_DFL;
};
