#pragma once
// Byte streams with the framework's semantics: Read and Write return the
// count moved; ReadBuffer and WriteBuffer move everything or raise; Seek takes
// the origins 0 (beginning), 1 (current) and 2 (end).
#include <QByteArray>
#include <QString>
#include <cstdint>

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
    virtual ~TStream() = default;
    virtual int64_t Read(void *buffer, int64_t count) = 0;
    virtual int64_t Write(const void *buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual void SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
    virtual int64_t Size();

    // Raise EReadError "Stream read error" / EWriteError "Stream write error"
    // when fewer bytes move than asked.
    void ReadBuffer(void *buffer, int64_t count);
    void WriteBuffer(const void *buffer, int64_t count);
    // Copies count bytes from source (count 0: all of source from its start).
    int64_t CopyFrom(TStream &source, int64_t count);
    // Reads up to count bytes (all that is left when count < 0).
    QByteArray ReadBytes(int64_t count = -1);
    void WriteBytes(const QByteArray &bytes) { WriteBuffer(bytes.constData(), bytes.size()); }
};

enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

class TFileStream : public TStream {
public:
    // Raises EFOpenError or EFCreateError with the system's reason. Opened
    // for reading (also to read and write), only a regular file is taken
    // ("Not a regular file"); a pipe is never waited for.
    TFileStream(const QString &fileName, unsigned mode);
    // A file open already (AtomicFile::OpenNew), its descriptor owned by the
    // stream from then on.
    TFileStream(int fd, const QString &fileName) : m_fileName(fileName), m_fd(fd) {}
    ~TFileStream() override;
    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;

    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    const QString &FileName() const { return m_fileName; }
    // The system's error number of the last read or write that failed, 0
    // when none did.
    int LastError() const { return m_error; }

private:
    QString m_fileName;
    int m_fd = -1;
    int m_error = 0;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(QByteArray data) : m_data(std::move(data)) {}

    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    int64_t Size() override { return m_data.size(); }

    void Clear();
    char *Memory() { return m_data.data(); }
    const QByteArray &Data() const { return m_data; }
    void LoadFromStream(TStream &s);
    void LoadFromFile(const QString &fileName);
    void SaveToStream(TStream &s);
    void SaveToFile(const QString &fileName);

private:
    QByteArray m_data;
    int64_t m_pos = 0;
};

// A read-only view of size bytes of another stream from its offset start
// (fewer when the stream ends before): the reader of one part of a file (a
// page, an icon's image) is given this in place of a copy of its bytes. The
// other stream is moved by every read; writes move nothing.
class TStreamWindow : public TStream {
public:
    TStreamWindow(TStream &base, int64_t start, int64_t size);

    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // Raises EWriteError "Stream write error": the window is read only.
    void SetSize(int64_t size) override;
    int64_t Size() override { return m_size; }

private:
    TStream &m_base;
    int64_t m_start;
    int64_t m_size;
    int64_t m_pos = 0;
};
