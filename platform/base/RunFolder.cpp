#include "platform/base/RunFolder.h"

#include "platform/base/Folders.h"

#include <QDir>

TRunFolder::TRunFolder(const QString &name) : m_path(Folders::MakeUniqueFolder(Folders::TempDir() + u'/' + name + u'-'))
{
}

TRunFolder::~TRunFolder()
{
    // Links inside are removed as links: what they point at stays.
    QDir(m_path).removeRecursively();
}
