#pragma once
// Reading a named data section out of a program file (ELF), in place of the
// version resources other systems attach to their executables: each of our
// programs carries its version strings in a section made at build time, and
// any program can read them from any other program file.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

namespace ProgramSections {

// The bytes of the section of that name, or nothing when the file is not a
// readable ELF file (a pipe or a device is not read) or has no such section. Any file is safe to pass: sizes
// and offsets are checked against the file, and sections larger than 1 MiB
// are refused.
std::optional<QByteArray> Read(const QString &file, const QByteArray &name);
// The same over an open, seekable device holding a whole file.
std::optional<QByteArray> Read(QIODevice &f, const QByteArray &name);

}
