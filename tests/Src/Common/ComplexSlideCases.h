#pragma once
// The slides whose objects every command that makes, copies or frees frame
// objects is held against: a new complex slide, an image slide before and
// after its conversion with the caption (seven objects, anchors to opposite
// sides), a hand-made frame (nested borders with margins, an anchor to an
// object later in the list, a text), a slide node and a menu whose
// thumbnails link to the slides after it. And what a project keeps of them,
// section by section, as its file has it.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "tests/support/TestEnv.h"

#include <QMap>
#include <QStringList>

#include <string>

namespace ComplexSlideCases {

// How many slides one round of the cases adds.
constexpr int kSlidesPerRound = 7;

// Appends `rounds` rounds of the cases to project; picture is the image
// slides' and the objects' picture.
inline void Add(TPrjDataSaved &project, int rounds, const QString &picture)
{
    project.SetShowTextInImageSlides(true);
    const auto make = [&project](int kind) { return TQVNodeData::CreateOfKind(kind, &project.Properties(), &project); };
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    std::vector<int> menus;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<TQVNodeData> image = make(6);
        image->SetMediaFilePath(picture);
        image->SetSignature(QStringLiteral("Beach %1").arg(round));
        std::unique_ptr<TFrameNodeData> converted =
            TFrameNodeData::CreateFromImageNode(static_cast<TImageNodeData &>(*image), &project.Properties(), &project);
        nodes.push_back(std::move(image));
        nodes.push_back(std::move(converted));

        nodes.push_back(make(10));

        std::unique_ptr<TQVNodeData> made = make(10);
        auto &frame = static_cast<TFrameNodeData &>(*made);
        TQVObject *bkgBorder = frame.GetObject(1);
        auto *inner = static_cast<TQVBorderObject *>(frame.AddObject(otBorder, bkgBorder));
        inner->SetBorderSizes(12, 8, 6, 4);
        inner->SetBounds(40, 30, 500, 400);
        auto *text = static_cast<TQVTextObject *>(frame.AddObject(otText, inner));
        auto *photo = static_cast<TQVImageObject *>(frame.AddObject(otImage, inner));
        photo->SetNormPictFileName(picture);
        photo->SetBounds(200, 100, 120, 90);
        text->SetText(QStringLiteral("Round %1").arg(round));
        // Anchored to an object after it in the list, and to its parent.
        text->SetAnchorLeft(inner, false);
        text->SetAnchorTop(photo, true);
        text->SetAnchorRight(photo, false);
        photo->SetAnchorBottom(inner, false);
        frame.LayoutObjects();
        nodes.push_back(std::move(made));

        nodes.push_back(make(5));
        menus.push_back(int(nodes.size()));
        nodes.push_back(make(4));
        nodes.push_back(make(13));
    }
    const int first = project.GetNodeCount();
    project.InsertNodes(first, std::move(nodes));
    for (int menu : menus) static_cast<TMenuNodeData *>(project.GetNode(first + menu))->RebuildItems();
}

// The project's file, section by section: each section's name and its lines.
inline QMap<QString, QStringList> Sections(TPrjDataSaved &project)
{
    const QString file = TestEnv::MakeTempDir() + QStringLiteral("/sections.qvp");
    project.SaveToFile(file);
    QMap<QString, QStringList> sections;
    QString section;
    for (const QString &line : QString::fromUtf8(TestEnv::ReadFile(file)).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[')) {
            section = line;
            sections[section];
        } else if (!line.isEmpty()) {
            sections[section] << line;
        }
    }
    return sections;
}

// The sections of node `index` (its own and its objects'), named as they
// would be for node 0, so that a node can be held against another's.
inline QMap<QString, QStringList> NodeSections(const QMap<QString, QStringList> &sections, int index)
{
    QMap<QString, QStringList> node;
    const QString own = QStringLiteral("[Nodes%1]").arg(index), objects = QStringLiteral("[Nodes%1 ").arg(index);
    for (auto it = sections.begin(); it != sections.end(); ++it)
        if (it.key() == own || it.key().startsWith(objects))
            node.insert(QStringLiteral("[Nodes0") + it.key().mid(own.size() - 1), it.value());
    return node;
}

// Sections as the file's lines, one a line: what a failure prints.
inline std::string Text(const QMap<QString, QStringList> &sections)
{
    QStringList lines;
    for (auto it = sections.begin(); it != sections.end(); ++it) lines << it.key() << it.value();
    return lines.join(u'\n').toStdString();
}

}
