// The tool commands: the picture tools opened by their class name, the help
// contents, the web pages, mail to the maker and stopping a sound preview.
#include "Src/Editor/UI/Actions_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/WebAddresses_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/system/DesktopOpen.h"
#include "platform/ui/AppHelp.h"
#include "platform/ui/Prompts.h"

#include <QDialog>
#include <QUrl>

namespace {
constexpr const char *kToolCommandsQVUnit = "Src\\Editor\\UI\\Actions_QV";
}

// The form lives in a unique_ptr, so it is destroyed when exec returns. A form that is not a
// QDialog is never shown.
void TActionsDM::ShowFormByName(const char *actionName, const QString &formClass)
{
    const std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(formClass);
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog) return;
    dialog->setWindowTitle(CleanedCaption(QString::fromLatin1(actionName)));
    dialog->exec();
}

bool TActionsDM::HasExifInformation(const QString &fileName)
{
    // A dot goes before the lowercased suffix. For example, "Photo.JPG" gives ".jpg", which
    // matches, and a name without a suffix gives ".", which matches none of the four.
    const QString extension = u'.' + Paths::Suffix(fileName).toLower();
    return extension == QLatin1String(".jpeg") || extension == QLatin1String(".jpg") ||
           extension == QLatin1String(".tiff") || extension == QLatin1String(".tif");
}

bool TActionsDM::ExifAvailable() const
{
    TQVNodeData *node = FocusedNode();
    // True in any of three cases: TExifForm is registered, no node has the focus, or the focused
    // node's file is not jpeg or tiff.
    return FormFactory().IsRegistered(QStringLiteral("TExifForm")) || !node ||
           !HasExifInformation(node->GetMediaFilePath());
}

void TActionsDM::Exif()
{
    TQVNodeData *node = FocusedNode();
    if (!node) return;
    const QString file = node->GetMediaFilePath();
    // Other formats get a message that names the action by its current text. The dialog is not
    // created.
    if (!HasExifInformation(file)) {
        GetPrjMsgViewer().ShowMessage(
            QStringLiteral("Only jpeg and tiff files contains IPTC and/or EXIF information. \r\nIt is not possible to "
                           "use the \"%1\" feature on files in other image formats")
                .arg(Action(QStringLiteral("ExifAction"))->text()));
        return;
    }
    const std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(QStringLiteral("TExifForm"));
    auto *dialog = qobject_cast<QDialog *>(form.get());
    // The form is released as this function returns, after the dialog closes, or at once if it is
    // not a QDialog.
    if (!dialog) return;
    dialog->setWindowTitle(CleanedCaption(QStringLiteral("ExifAction")));
    // The dialog is known by its class name only: it takes its file through
    // its LoadFile slot.
    const bool loaded = QMetaObject::invokeMethod(dialog, "LoadFile", Qt::DirectConnection, Q_ARG(QString, file));
    // The assertion reports a dialog whose class has no LoadFile slot that takes a QString.
    PV_ASSERT(loaded, kToolCommandsQVUnit, __LINE__);
    dialog->exec();
}

void TActionsDM::HelpContents() { AppHelp::HelpCommand(HELP_CONTENTS, 0); }

void TActionsDM::MailToMaker()
{
    // Only the subject is percent-encoded. For example, a space in the application title becomes
    // %20, so the title stays a single query value.
    const QString address = QStringLiteral("mailto:") + WebAddresses::MakerMail + QStringLiteral("?subject=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(Prompts::ApplicationTitle()));
    // The desktop's verdict may take seconds: the window goes on meanwhile.
    Desktop::OpenDocumentThen(address, this, [](Desktop::OpenResult result) {
        // Any result other than Started shows the message, and the callback runs whenever the
        // desktop answers.
        if (result != Desktop::OpenResult::Started)
            GetPrjMsgViewer().ShowMessage(QStringLiteral("Unable to start your mail program"));
    });
}
