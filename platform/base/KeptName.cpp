#include "platform/base/KeptName.h"

#include "platform/base/NativeNames.h"
#include "platform/base/WriterTemps.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> g_serial{0};

}

TKeptName::~TKeptName() { LetGo(); }

TKeptName::TKeptName(TKeptName &&other) noexcept { *this = std::move(other); }

TKeptName &TKeptName::operator=(TKeptName &&other) noexcept
{
    if (this == &other) return *this;
    LetGo();
    m_path = std::move(other.m_path);
    m_aside = std::move(other.m_aside);
    m_device = other.m_device;
    m_inode = other.m_inode;
    other.m_path.clear();
    other.m_aside.clear();
    return *this;
}

TKeptName::TKept TKeptName::Keep(const QString &path)
{
    LetGo();
    const QByteArray native = NativeNames::Encode(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode)) return kNothingThere;
    const std::string target = native.toStdString();
    const std::string suffix = ".~kept." + std::to_string(::getpid()) + '.';
    for (;;) {
        const std::string aside = WriterTemps::NameBeside(target, ".", suffix + std::to_string(++g_serial));
        // A link names the link itself (link() does not follow it).
        if (::link(target.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return kNotKept;
        }
        struct stat made {};
        if (::lstat(aside.c_str(), &made) != 0 || made.st_dev != st.st_dev || made.st_ino != st.st_ino) {
            // Something else took the name at once: it is not ours to remove,
            // and the file was not kept.
            return kNotKept;
        }
        m_path = native;
        m_aside = QByteArray::fromStdString(aside);
        m_device = st.st_dev;
        m_inode = st.st_ino;
        return kKept;
    }
}

bool TKeptName::PutBack()
{
    if (m_aside.isEmpty()) return false;
    struct stat st {};
    const bool ours = ::lstat(m_aside.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
    bool back = false;
    if (ours) {
        // Where the name still holds the kept file (nothing replaced it), a
        // rename between two names of one file does nothing: the second name
        // would stay beside it.
        struct stat at {};
        if (::lstat(m_path.constData(), &at) == 0 && at.st_dev == m_device && at.st_ino == m_inode)
            back = ::unlink(m_aside.constData()) == 0;
        else
            back = ::rename(m_aside.constData(), m_path.constData()) == 0;
    }
    m_aside.clear();
    m_path.clear();
    return back;
}

void TKeptName::LetGo()
{
    if (m_aside.isEmpty()) return;
    struct stat st {};
    if (::lstat(m_aside.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        ::unlink(m_aside.constData());
    m_aside.clear();
    m_path.clear();
}
