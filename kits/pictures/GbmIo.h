#pragma once
// Stream access of the codecs: whole reads and writes that report success,
// little-endian fields, and the read-ahead buffer of the run-length decoders.
#include <cstdint>
#include <vector>

class TStream;

// Seeks to an absolute offset; false when the stream refuses it.
bool gbm_seek(TStream *fd, int64_t pos);
// True when all n bytes moved.
bool gbm_read_all(TStream *fd, void *buf, int64_t n);
bool gbm_write_all(TStream *fd, const void *buf, int64_t n);

inline uint16_t gbm_get16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t gbm_get32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void gbm_put16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void gbm_put32(uint8_t *p, uint32_t v)
{
    gbm_put16(p, v);
    gbm_put16(p + 2, v >> 16);
}

// Byte-at-a-time reading through a 16384-byte buffer, from the stream's
// current position. Past the end of the data every byte reads as -1.
class gbm_read_ahead {
public:
    explicit gbm_read_ahead(TStream *fd);
    int get()
    {
        if (m_pos == m_len && !Refill()) return -1;
        return m_buf[m_pos++];
    }

private:
    bool Refill();
    TStream *m_fd;
    std::vector<uint8_t> m_buf;
    int64_t m_pos = 0;
    int64_t m_len = 0;
    bool m_eof = false;
};
