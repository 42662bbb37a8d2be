#pragma once

// The permission bits of files as the tests that check the program's files
// see them, and a umask held for one test (the usual 022 of a shop's machine,
// under which a file made without care is readable by everyone).
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace file_modes {

#ifdef Q_OS_UNIX
// The mode's permission bits (0600, 0755, ...), or -1 when the file is missing.
inline int of(const QString& path)
{
    struct stat st {};
    if (::lstat(path.toLocal8Bit().constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

inline void set(const QString& path, int mode) { ::chmod(path.toLocal8Bit().constData(), mode_t(mode)); }

class ScopedUmask
{
public:
    explicit ScopedUmask(int mask) : previous_(::umask(mode_t(mask))) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};
#endif

} // namespace file_modes
