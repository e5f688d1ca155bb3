/*
 * Builds a WAV file in memory: the RIFF header of 16-bit mono PCM, then the samples little-endian;
 * Tone computes a sine into samples and passes them to Mono16.
 */
#include "platform/system/WaveFile.h"

#include <QtEndian>
#include <cmath>

namespace WaveFile {

QByteArray Mono16(const QVector<int16_t> &samples, int rate)
{
    QByteArray wav("RIFF");
    auto u32 = [&](quint32 v) {
        v = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char *>(&v), 4);
    };
    auto u16 = [&](quint16 v) {
        v = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char *>(&v), 2);
    };
    const quint32 dataBytes = quint32(samples.size()) * 2;
    // The RIFF size counts everything after its own 8 bytes, 36 header bytes plus the data, so
    // 4000 samples give 8000 data bytes and a size of 8036.
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(quint32(rate));
    u32(quint32(rate) * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataBytes);
    for (int16_t s : samples) u16(quint16(s));
    return wav;
}

QByteArray Tone(double seconds, double frequency, int rate, int amplitude)
{
    QVector<int16_t> samples(int(rate * seconds));
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(amplitude * std::sin(2 * M_PI * frequency * i / rate));
    return Mono16(samples, rate);
}

}
