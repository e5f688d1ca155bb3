#pragma once
// A folder of the file system as a drop target: the dropped files (the
// uri-list, else the desktop's copied-files list) are copied, moved or
// linked into it (FileTransfer). The effect: Ctrl copy, Shift move,
// Ctrl+Shift link, else move on one volume and copy across, within what the
// source allows; nothing into the folder's own items or below them, nothing
// for a move of items already in it. With the right button held the user
// chooses at the drop ("Copy Here", "Move Here", "Link Here", "Cancel").
#include "platform/system/ShellFolder.h"

#include <QStringList>
#include <functional>

namespace DropChoice {
// Asks which effect a right-button drop has: one of the allowed, or none.
using TChooser = std::function<uint32_t(uint32_t allowed, uint32_t proposed)>;
// Installs a chooser (tests); an empty function restores the menu.
void SetChooser(TChooser chooser);
uint32_t Choose(uint32_t allowed, uint32_t proposed);
}

class TLinuxDropTarget : public IDropTarget {
public:
    explicit TLinuxDropTarget(QString folder) : m_folder(std::move(folder)) {}

    HRESULT DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t &effect) override;
    HRESULT DragOver(uint32_t keyState, QPoint point, uint32_t &effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t &effect) override;

    // The effect for these files (the pure part of DragOver).
    static uint32_t EffectFor(const QStringList &files, const QString &folder, uint32_t allowed, uint32_t keyState);

private:
    QString m_folder;
    QStringList m_files;
    uint32_t m_allowed = 0;
};
