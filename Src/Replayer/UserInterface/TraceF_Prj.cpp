/*
 * Keeps an always-on-top list of trace lines with the newest at the top, and appends each line to
 * the file named by PICTAVIO_TRACE_FILE when one is set.
 */
#include "Src/Replayer/UserInterface/TraceF_Prj.h"

#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QVBoxLayout>

TTraceForm::TTraceForm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TraceForm"));
    setWindowTitle(QStringLiteral("TraceForm"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    resize(420, 320);
    const QString file = NativeNames::Decode(qgetenv("PICTAVIO_TRACE_FILE"));
    // If the file cannot be opened, m_file stays closed and Trace writes only to the list.
    if (!file.isEmpty()) FileSystem::OpenForAppending(m_file, file);
}

void TTraceForm::Trace(const QString &text)
{
    // Lines that arrive while the application shuts down are dropped.
    if (QCoreApplication::closingDown()) return;
    m_list->insertItem(0, text);
    if (m_file.isOpen()) {
        // Each line is flushed as it is written, so a reader of the file sees it at once.
        m_file.write(text.toUtf8() + '\n');
        m_file.flush();
    }
}
