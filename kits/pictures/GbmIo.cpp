/*
 * Wraps stream calls so that the codecs get a plain success flag, and buffers byte reads for the
 * run-length decoders, which stop reading the stream once it has given no bytes.
 */
#include "kits/pictures/GbmIo.h"

#include "platform/base/Streams.h"

// Success only when the stream reports landing exactly at pos; a negative offset is refused before
// any seek.
bool gbm_seek(TStream *fd, int64_t pos) { return pos >= 0 && fd->Seek(pos, soBeginning) == pos; }

// A count of zero or less succeeds without reading.
bool gbm_read_all(TStream *fd, void *buf, int64_t n) { return n <= 0 || fd->Read(buf, n) == n; }

bool gbm_write_all(TStream *fd, const void *buf, int64_t n) { return n <= 0 || fd->Write(buf, n) == n; }

gbm_read_ahead::gbm_read_ahead(TStream *fd) : m_fd(fd), m_buf(16384) {}

bool gbm_read_ahead::Refill()
{
    // Once a read has given nothing, the stream is not read again.
    if (m_eof) return false;
    const int64_t n = m_fd->Read(m_buf.data(), static_cast<int64_t>(m_buf.size()));
    m_pos = 0;
    // A negative result from Read is taken as no bytes, which also marks the end.
    m_len = n > 0 ? n : 0;
    if (m_len == 0) m_eof = true;
    return m_len > 0;
}
