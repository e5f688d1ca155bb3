#pragma once
// PCM WAV bytes from 16-bit mono samples: the one writer of sound files,
// used by the sample show and by the sound tests.
#include <QByteArray>
#include <QVector>
#include <cstdint>

namespace WaveFile {
QByteArray Mono16(const QVector<int16_t> &samples, int rate);
// A sine tone of the given length, frequency and amplitude.
QByteArray Tone(double seconds, double frequency, int rate = 8000, int amplitude = 6000);
}
