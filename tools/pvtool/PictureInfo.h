#pragma once
// pic-info prints the fields every kit picture has, then the fields each
// picture class adds about itself. A format's commands file registers its
// fields with PV_PIC_INFO_FIELDS; they are printed in registration order,
// one "name value" line each, and a function prints nothing for pictures of
// other classes.
#include <QString>
#include <QTextStream>

class TDibGraphic;

namespace PicInfo {
using Fields = void (*)(const TDibGraphic &picture, const QString &file, QTextStream &out);
struct Registrar {
    explicit Registrar(Fields fields);
};
void PrintExtraFields(const TDibGraphic &picture, const QString &file, QTextStream &out);
}

#define PV_PIC_INFO_CAT2(a, b) a##b
#define PV_PIC_INFO_CAT(a, b) PV_PIC_INFO_CAT2(a, b)
#define PV_PIC_INFO_FIELDS                                                                                   \
    static void PV_PIC_INFO_CAT(picinfo_, __LINE__)(const TDibGraphic &picture, const QString &file,         \
                                                    QTextStream &out);                                       \
    static const PicInfo::Registrar PV_PIC_INFO_CAT(picinforeg_, __LINE__)(&PV_PIC_INFO_CAT(picinfo_, __LINE__)); \
    static void PV_PIC_INFO_CAT(picinfo_, __LINE__)([[maybe_unused]] const TDibGraphic &picture,            \
                                                    [[maybe_unused]] const QString &file,                    \
                                                    [[maybe_unused]] QTextStream &out)
