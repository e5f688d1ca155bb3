#pragma once
// The about box: the program's icon, product name and version, copyright and
// comments, from the program's version strings.
#include <QDialog>

class QLabel;
class TVersionInfo;

class TqxAbout : public QDialog {
    Q_OBJECT
public:
    // versionInfo: the strings to show (not owned; must outlive the box).
    explicit TqxAbout(const TVersionInfo &versionInfo, QWidget *parent = nullptr);

protected:
    QLabel *m_sidePlace = nullptr;
};

class TAboutForm : public TqxAbout {
    Q_OBJECT
public:
    // Shows the editor's version strings (those of its main data module).
    TAboutForm();
};
