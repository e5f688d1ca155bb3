#include "Src/Editor/UI/AboutF_QV.h"

#include "Src/Editor/UI/MainDM_QV.h"
#include "kits/controls/VersionInfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The strings shown when no data module runs (a dialog opened on its own).
const TVersionInfo &OwnVersionInfo()
{
    // A function-local static, so the reference handed to the dialog stays valid after the
    // function returns.
    static const TVersionInfo info;
    return info;
}
}

TqxAbout::TqxAbout(const TVersionInfo &info, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("qxAbout"));
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    m_sidePlace = new QLabel(this);
    row->addWidget(m_sidePlace);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("StdInfoPanel"));
    row->addWidget(panel, 1);
    auto *p = new QVBoxLayout(panel);
    auto *icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    p->addWidget(icon);
    auto *product = new QLabel(panel);
    product->setObjectName(QStringLiteral("ProductNameLabel"));
    product->setText(info.ProductName() + QStringLiteral(" ") + info.ProductVersion());
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    p->addWidget(product);
    auto *copyright = new QLabel(info.LegalCopyright(), panel);
    copyright->setObjectName(QStringLiteral("CopyrightLabel"));
    p->addWidget(copyright);
    auto *comments = new QLabel(info.Comments(), panel);
    comments->setObjectName(QStringLiteral("CommentsLabel"));
    comments->setWordWrap(true);
    p->addWidget(comments);
    p->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
}

// MainDM() is called once to test it and once to fetch its version info.
TAboutForm::TAboutForm() : TqxAbout(MainDM() ? MainDM()->VersionInfo() : OwnVersionInfo())
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    // The base class creates this label empty; the form names and paints it, and
    // autoFillBackground is needed for the palette's Window colour to be drawn.
    m_sidePlace->setObjectName(QStringLiteral("SideImage"));
    m_sidePlace->setFixedWidth(96);
    m_sidePlace->setAutoFillBackground(true);
    QPalette pal = m_sidePlace->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_sidePlace->setPalette(pal);
}
