/*
 * Four virtuals (Read, Write, Seek, SetSize) carry each stream; TStream builds Size, the
 * raise-on-short buffer calls and the copy helpers on them alone. TFileStream drives a POSIX
 * descriptor, looping over short and interrupted transfers. TMemoryStream keeps a byte array and
 * its own position. TStreamWindow maps its position onto another stream from an offset, seeking
 * that stream before every read.
 */
#include "platform/base/Streams.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t TStream::Size()
{
    // The position is put back from the beginning, so Size leaves the stream where it was.
    const int64_t pos = Seek(0, soCurrent);
    const int64_t end = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return end;
}

void TStream::ReadBuffer(void *buffer, int64_t count)
{
    if (count != 0 && Read(buffer, count) != count) throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void *buffer, int64_t count)
{
    if (count != 0 && Write(buffer, count) != count) throw EWriteError(QStringLiteral("Stream write error"));
}

int64_t TStream::CopyFrom(TStream &source, int64_t count)
{
    // Count 0 rewinds the source and copies all of it; it never means an empty copy.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const int64_t total = count;
    char buf[65536];
    while (count > 0) {
        // Moved in 64 KiB pieces: 150000 bytes go as 65536, 65536 and 18928.
        const int64_t n = count > int64_t(sizeof buf) ? int64_t(sizeof buf) : count;
        source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        count -= n;
    }
    return total;
}

QByteArray TStream::ReadBytes(int64_t count)
{
    if (count < 0) count = Size() - Position();
    // A position past the end makes the rest negative; it is taken as nothing.
    if (count < 0) count = 0;
    QByteArray out;
    out.resize(count);
    const int64_t got = Read(out.data(), count);
    // A short or failed read leaves only the bytes really read.
    out.resize(got > 0 ? got : 0);
    return out;
}

TFileStream::TFileStream(const QString &fileName, unsigned mode) : m_fileName(fileName)
{
    const QByteArray path = NativeNames::Encode(fileName);
    // fmCreate fills the whole high byte, so any mode with all of it set creates and truncates,
    // whatever its low bits.
    if ((mode & 0xFF00) == fmCreate) {
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, SysErrorMessage(errno)));
        return;
    }
    // Only the two low bits pick the access; 0 and 3 both open for reading.
    const unsigned access = mode & 3;
    if (access != fmOpenWrite && access != fmOpenReadWrite) {
        m_fd = FileSystem::OpenForReading(fileName);
        return;
    }
    const int flags = O_CLOEXEC | (access == fmOpenWrite ? O_WRONLY : O_RDWR);
    // Opened without waiting: a pipe would wait for its other end here.
    m_fd = ::open(path.constData(), flags | O_NONBLOCK);
    if (m_fd < 0)
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, SysErrorMessage(errno)));
    // Read and write means reading too: a pipe or a device would be read
    // without end.
    struct stat st {};
    if (access == fmOpenReadWrite && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(fileName));
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
}

TFileStream::~TFileStream()
{
    if (m_fd >= 0) ::close(m_fd);
}

int64_t TFileStream::Read(void *buffer, int64_t count)
{
    int64_t done = 0;
    auto *p = static_cast<char *>(buffer);
    while (done < count) {
        const ssize_t n = ::read(m_fd, p + done, static_cast<size_t>(count - done));
        // An interrupted call is retried; any other failure is kept for LastError and, like end of
        // file, stops the loop with what was moved so far.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_error = errno;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void *buffer, int64_t count)
{
    int64_t done = 0;
    const auto *p = static_cast<const char *>(buffer);
    while (done < count) {
        const ssize_t n = ::write(m_fd, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) m_error = errno;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == soCurrent ? SEEK_CUR : origin == soEnd ? SEEK_END : SEEK_SET;
    const off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

void TFileStream::SetSize(int64_t size)
{
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) RaiseLastOSError(errno);
    // The position is pulled back to a shorter end so it never lies past the file's size.
    if (Position() > size) Seek(size, soBeginning);
}

int64_t TMemoryStream::Read(void *buffer, int64_t count)
{
    // Seek may leave the position past the end; reading there gives 0.
    if (count <= 0 || m_pos >= m_data.size()) return 0;
    const int64_t n = std::min<int64_t>(count, m_data.size() - m_pos);
    std::memcpy(buffer, m_data.constData() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    return n;
}

int64_t TMemoryStream::Write(const void *buffer, int64_t count)
{
    if (count <= 0) return 0;
    const int64_t end = m_pos + count;
    // Writing past the end grows the array to the write's end.
    if (end > m_data.size()) m_data.resize(end);
    std::memcpy(m_data.data() + m_pos, buffer, static_cast<size_t>(count));
    m_pos = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    if (origin == soCurrent) base = m_pos;
    else if (origin == soEnd) base = m_data.size();
    const int64_t pos = base + offset;
    // A negative target is refused with -1 and the position kept; one past the end is allowed.
    if (pos < 0) return -1;
    m_pos = pos;
    return m_pos;
}

void TMemoryStream::SetSize(int64_t size)
{
    m_data.resize(size);
    if (m_pos > size) m_pos = size;
}

void TMemoryStream::Clear()
{
    m_data.clear();
    m_pos = 0;
}

void TMemoryStream::LoadFromStream(TStream &s)
{
    // The whole source is loaded from its start, whatever its position was; this stream is left at
    // 0.
    s.SetPosition(0);
    const int64_t n = s.Size();
    m_data.resize(n);
    s.ReadBuffer(m_data.data(), n);
    m_pos = 0;
}

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(f);
}

void TMemoryStream::SaveToStream(TStream &s) { s.WriteBuffer(m_data.constData(), m_data.size()); }

void TMemoryStream::SaveToFile(const QString &fileName)
{
    TFileStream f(fileName, fmCreate);
    SaveToStream(f);
}

TStreamWindow::TStreamWindow(TStream &base, int64_t start, int64_t size)
    : m_base(base), m_start(std::max<int64_t>(start, 0)), m_size(0)
{
    const int64_t total = base.Size();
    // The size is clipped to what the base holds after start: base 100 bytes, start 80, size 50
    // gives 20; start 120 gives 0.
    m_size = std::clamp<int64_t>(size, 0, std::max<int64_t>(total - m_start, 0));
}

int64_t TStreamWindow::Read(void *buffer, int64_t count)
{
    if (count <= 0 || m_pos >= m_size) return 0;
    const int64_t n = std::min(count, m_size - m_pos);
    // The base is placed before each read, so other use of the base between reads does not shift
    // the window.
    if (m_base.Seek(m_start + m_pos, soBeginning) != m_start + m_pos) return 0;
    const int64_t got = m_base.Read(buffer, n);
    if (got > 0) m_pos += got;
    return std::max<int64_t>(got, 0);
}

// Nothing is ever written, so WriteBuffer through a window raises.
int64_t TStreamWindow::Write(const void *, int64_t) { return 0; }

int64_t TStreamWindow::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = 0;
    if (origin == soCurrent) base = m_pos;
    else if (origin == soEnd) base = m_size;
    const int64_t pos = base + offset;
    if (pos < 0) return -1;
    m_pos = pos;
    return m_pos;
}

void TStreamWindow::SetSize(int64_t) { throw EWriteError(QStringLiteral("Stream write error")); }
