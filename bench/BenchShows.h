#pragma once
// Shows the benches of big projects open, written once per size into a
// folder of the run's own.
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <vector>

namespace PvBench {

// A picture of 1024 x 768 in folder, written once; its path.
inline QString BenchPicture(const QString &folder)
{
    const QString picture = folder + QStringLiteral("/picture.jpg");
    if (!QFileInfo::exists(picture)) {
        QImage image(1024, 768, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QPainter(&image).fillRect(200, 150, 600, 400, Qt::yellow);
        if (!image.save(picture, "JPEG", 85)) qFatal("cannot write %s", qPrintable(picture));
    }
    return picture;
}

// The show of `slides` image slides of that picture, each with a signature.
inline QString ImageSlideShow(const QString &folder, int slides)
{
    const QString picture = BenchPicture(folder);
    const QString file = folder + QStringLiteral("/slides %1.qvp").arg(slides);
    if (QFileInfo::exists(file)) return file;
    TPrjDataSaved show;
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(size_t(slides));
    for (int i = 0; i < slides; ++i) {
        nodes.push_back(TQVNodeData::CreateOfKind(6, &show.Properties(), &show));
        nodes.back()->SetMediaFilePath(picture);
        nodes.back()->SetSignature(QStringLiteral("Slide %1").arg(i));
    }
    show.InsertNodes(0, std::move(nodes));
    show.SaveToFile(file);
    return file;
}

}
