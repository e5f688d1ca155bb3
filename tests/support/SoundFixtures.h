#pragma once
// Sound files for the tests, made on the spot: a WAV tone, a MIDI note held
// for a second, and a second of tone through GStreamer's MP3 encoder.
#include <QString>

namespace SoundFixtures {
// Each writes the file and returns its path.
QString WriteWav(const QString &path, double seconds);
QString WriteMidi(const QString &path);
QString WriteMp3(const QString &path);
}
