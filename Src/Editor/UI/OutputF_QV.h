#pragma once
// "Output...": publishing the open project. Step 1 chooses what to make (a
// folder for a disk, a folder for a CD-ROM with an auto-run file, web pages,
// or converted pictures only), step 2 the destination folder, step 3 the
// details on tab pages; "&Go" runs the output visitor and "Test &Result"
// starts what the last run made.
//
// The project's own output settings (scaling, navigator, alternate texts)
// are loaded into the controls at each opening and written back on "&Close";
// "Cancel" leaves them. Everything else the user chose (format, colours,
// quality, replayer, single-file, auto run, exit page, names, palette)
// stays with the dialog, which the editor keeps until it ends. The
// destination offered is a new folder beside the project, unless the user
// chose one for that project before.
#include "Src/Editor/UI/OutputRules_QV.h"
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "kits/controls/quorixProgress.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"
#include "platform/system/DesktopOpen.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TBitmap;
class TColorButton;
class TDBCheckBox;
class TDBEdit;
class TDBRadioGroup;
class TRadioGroup;

class TOutputForm : public QDialog, public IOutputDialog {
    Q_OBJECT
public:
    TOutputForm();
    ~TOutputForm() override;

    void LoadSettings(TPrjView &view) override;
    void SaveSettings(TPrjView &view) override;

    // What the last "&Go" left: whether it succeeded and its purpose (-1
    // before the first run).
    bool LastRunSucceeded() const { return m_lastRunSucceeded; }
    int LastRunPurpose() const { return m_lastRunPurpose; }
    // The palette chosen with "De&fine", or none.
    const TBitmap *PaletteBitmap() const { return m_paletteBitmap.get(); }
    // The record's current values (AlternateTextCustom, AlternateTextType,
    // MinDigits, PreventGfxChange).
    TvrnMemTable MemTable;
    TDataSource DataSource{&MemTable};
    TqxProgress Progress;

    // How "Test &Result" opens the start page of web pages; tests set it.
    static std::function<Desktop::OpenResult(const QString &url)> OpenPage;

    QComboBox *PurposeComboBox;
    QLabel *DestLabel;
    QLineEdit *DestPathEdit;
    QPushButton *BrowseDestButton;
    QTabWidget *PageControl;
    QWidget *Pages[OutputPageCount];
    QGroupBox *OutputFormatGroupBox;
    QRadioButton *BMPRadioBtn, *JPEGRadioBtn;
    QGroupBox *MaxColorsGroupBox;
    QRadioButton *FewColorRadioBtn, *TrueColorRadioBtn;
    TRadioGroup *ColorReductionRadioGroup;
    QPushButton *DefineBmpButton;
    QGroupBox *JPEGQualityGroupBox;
    QComboBox *JPEGQualityComboBox;
    QCheckBox *IncludePlayerCheckBox, *SingleFileCheckBox, *AutorunCheckBox;
    QLineEdit *ExitEdit;
    QCheckBox *DisplayIconTextInMenusCheckBox, *CenterSlidesCheckBox;
    TDBRadioGroup *AlternateTextGroup;
    TDBEdit *AlternativeTextDBEdit;
    QCheckBox *UseMaxSizeCheckBox;
    QLineEdit *MaxWidthEdit, *MaxHeightEdit;
    QPushButton *RestoreToDefaultFrameSizeButton;
    QCheckBox *UseMinSizeCheckBox;
    QLineEdit *MinWidthEdit, *MinHeightEdit;
    QCheckBox *UseBorderColorCheckBox;
    TColorButton *BorderColorButton;
    QLineEdit *ScalePctEdit;
    QCheckBox *NavigatorVisibleCheckBox;
    QComboBox *NavigatorPositionComboBox;
    TDBEdit *DBEdit1;
    QCheckBox *UnAlteredFileNamesCheckBox;
    TDBCheckBox *PreventGfxChangeCheckBox;
    QPushButton *GoButton, *RunOutputtedPrjButton, *Button1, *CancelButton, *PrevButton, *NextButton;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The controls in code (OutputFLayout_QV.cpp).
    void BuildControls();
    QWidget *BuildGraphicsPage();
    QWidget *BuildScalingPage();
    QWidget *BuildInternetPage();
    QWidget *BuildAdvancedPage();

    TOutputChoices Choices() const;
    void ApplyRules();
    void GoToPage(int step);
    void FormatClicked(bool jpeg);
    void SingleFileClicked();
    void DefinePalette();
    void BrowseDestination();
    void RestoreFrameSize();
    // The project's frame size (the maximum FormShow and the button set).
    int m_frameWidth = 0, m_frameHeight = 0;

    // "&Go" (OutputFRun_QV.cpp): validation, the destination's questions,
    // the run; false where the user is to correct something first.
    void Go();
    bool Validate();
    bool PrepareDestination(const QString &folder);
    void RunOutput(const QString &folder);
    void TestResult();
    // The number an edit holds; anything else raises EConvertError.
    static int EditNumber(const QLineEdit *edit);

    // The user's own choice of destination for the open project.
    void RememberDestination();

    // The project view of the last loading; it may close while the dialog
    // is kept.
    QPointer<TPrjView> m_view;
    // Project file -> the destination the user chose for it.
    QHash<QString, QString> m_chosenDestinations;
    QString m_instPath;
    bool m_navigatorNearFrame = false;
    std::unique_ptr<TBitmap> m_paletteBitmap;
    bool m_lastRunSucceeded = false;
    int m_lastRunPurpose = -1;
    // What the last run starts: its replayer and project, or its package.
    QString m_testProgram;
    QStringList m_testArguments;
    // The first page of the last run of web pages.
    QString m_startPage;
    // The slides of the last run whose pictures could not be read, as its
    // box named them; empty when there were none.
    QString m_unreadableNotice;
};
