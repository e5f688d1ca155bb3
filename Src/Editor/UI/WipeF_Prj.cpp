/*
 * Lays out the widgets of the wipes dialog and nothing else: two list panes side by side for wipe
 * groups and a group's contents, then a form for frame count, frames per second, algorithm and
 * random weight. No data is loaded and no signal is connected here. Each widget carries an object
 * name, the handle by which it can be looked up.
 */
#include "Src/Editor/UI/WipeF_Prj.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Makes a widget of type W under parent and gives it the Latin-1 name.
template <class W>
W *WipeNamed(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}

TWipesForm::TWipesForm()
{
    setObjectName(QStringLiteral("WipesForm"));
    setWindowTitle(QStringLiteral("Wipes"));
    auto *row = new QHBoxLayout(this);
    // One loop builds both list panes from triples of group box name, list name and title, left to
    // right.
    for (const auto &[box, list, caption] :
         {std::tuple{"WipeGroupsGroupBox", "WipeGroupsListBox", "Wipe Groups"},
          std::tuple{"GroupContentsGroupBox", "GroupContentsListBox", "Group Contents"}}) {
        auto *group = WipeNamed<QGroupBox>(this, box);
        group->setTitle(QString::fromLatin1(caption));
        (new QVBoxLayout(group))->addWidget(WipeNamed<QListWidget>(group, list));
        row->addWidget(group);
    }
    auto *selected = WipeNamed<QGroupBox>(this, "SelectedWipeGroupBox");
    selected->setTitle(QStringLiteral("Selected/New Wipe"));
    auto *fields = new QFormLayout(selected);
    fields->addRow(QStringLiteral("Frame Count"), WipeNamed<QSpinBox>(selected, "FrameCountSpinEdit"));
    fields->addRow(QStringLiteral("Frames Per Second"), WipeNamed<QSpinBox>(selected, "FramesPerSecondSpinEdit"));
    fields->addRow(QStringLiteral("Wipe Algorithm"), WipeNamed<QComboBox>(selected, "WipeAlgorithmComboBox"));
    fields->addRow(QStringLiteral("Random Weight"), WipeNamed<QSpinBox>(selected, "RandomWeightSpinEdit"));
    row->addWidget(selected);
    resize(640, 360);
}
