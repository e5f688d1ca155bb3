/*
 * Reads the ten version strings of a program file once, when the object is built. ReadVersionInfo
 * fetches the file's version section through ProgramSections, then asks VerQueryValue for each key
 * under one fixed string-table path, and caches what it finds in m_values for GetInfo and the
 * named getters. VerQueryValue scans the block from the start, so a key that appears twice yields
 * its first value.
 */
#include "kits/controls/VersionInfo.h"

#include "platform/base/Folders.h"
#include "platform/system/ProgramSections.h"


namespace {

const char *const kKeys[10] = {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
                               "LegalTradeMarks", "OriginalFileName", "ProductName", "ProductVersion", "Comments"};

const QByteArray kSection = QByteArrayLiteral(".pvversion");
const QByteArray kMagic = QByteArrayLiteral("PVVI\0");

}

// Walks the pairs from just past the magic: each key runs to the next zero byte, and its value
// runs to the zero after that. With the pairs "A", "x", "B", "y" and path "B", "A" fails, at jumps
// past "x", and "B" matches, giving "y". A key or value without its terminator ends the walk with
// nothing found. An empty value yields an empty string, not nothing.
std::optional<QString> VerQueryValue(const QByteArray &block, const QString &path)
{
    if (!block.startsWith(kMagic)) return std::nullopt;
    const QByteArray wanted = path.toUtf8();
    qsizetype at = kMagic.size();
    while (at < block.size()) {
        const qsizetype keyEnd = block.indexOf('\0', at);
        if (keyEnd < 0) break;
        const qsizetype valueEnd = block.indexOf('\0', keyEnd + 1);
        if (valueEnd < 0) break;
        if (block.mid(at, keyEnd - at) == wanted)
            return QString::fromUtf8(block.mid(keyEnd + 1, valueEnd - keyEnd - 1));
        at = valueEnd + 1;
    }
    return std::nullopt;
}

TVersionInfo::TVersionInfo() : TVersionInfo(Folders::ProgramFile()) {}

TVersionInfo::TVersionInfo(const QString &programFile)
{
    // Called here, not through a derived override: the object is complete
    // enough for the base reader only.
    TVersionInfo::ReadVersionInfo(programFile);
}

QString TVersionInfo::KeyOf(int index)
{
    return index >= 0 && index < 10 ? QString::fromLatin1(kKeys[index]) : QString();
}

QString TVersionInfo::GetInfo(int index) const
{
    return index >= 0 && index < 10 ? m_values[static_cast<size_t>(index)] : QString();
}

void TVersionInfo::ReadVersionInfo(const QString &programFile)
{
    const std::optional<QByteArray> block = ProgramSections::Read(programFile, kSection);
    if (!block) return;
    for (int i = 0; i < 10; ++i) {
        const std::optional<QString> v = VerQueryValue(*block, QStringLiteral("StringFileInfo\\040904E4\\") + KeyOf(i));
        // Items the block lacks keep their empty default, so GetInfo cannot tell a missing value
        // from an empty one.
        if (v) m_values[static_cast<size_t>(i)] = *v;
    }
}
