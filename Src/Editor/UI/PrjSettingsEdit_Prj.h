#pragma once
// "Edit Settings...": the open project's own settings -- frame size and
// colours, the replayer's behaviour, the default transition, scaling, the
// random sequence, the second sound channel, the caption text of image slides
// and the logo stamped on the pictures -- with live previews of the caption
// and of the logo on a sample picture.
//
// The command makes the dialog once and keeps it; every Execute loads a
// one-record copy of the list afresh, OK stores it back, and every closing
// closes the record again. Cancel leaves the list as it was.
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "Src/Pool/quorixEditPopup.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"
#include "platform/graphics/Font.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TBitmap;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TField;
class TInBitmap;
class TNiceImageDisplay;
class TPanel;
class TqxDBColor;
class TqxDBTrackBar;
class TTransitionSelectFrame;

class TEditPrjSettings : public TqxEditPopup, public IProjectSettingsDialog {
    Q_OBJECT
public:
    TEditPrjSettings();
    ~TEditPrjSettings() override;

    // Loads the list, shows the dialog modally and, on OK, stores the record
    // into the list; true on OK.
    bool Execute(TPropValueList &projectProperties) override;

    // The record from the list (the record must be closed: assertion). Values
    // outside a field's range are brought into it, so the record takes them.
    void LoadFromProps(TPropValueList &props);
    // The record into the list; inheriting the frame size resets it.
    void SaveToProps();

    void done(int result) override;

    // The previews' pictures as shown (none while the dialog is hidden or
    // when there is nothing to show).
    const TInBitmap *CaptionPreviewPicture() const;
    const TInBitmap *LogoPreviewPicture() const;
    const TInBitmap *LogoImagePicture() const;
    const TInBitmap *LogoMaskPicture() const;

    TvrnMemTable DataSet;
    TDataSource DataSource{&DataSet};
    TvrnMemTable PlacesDataSet;     // Idx, Text: Top, Middle, Bottom
    TvrnMemTable AlignmentsDataSet; // Idx, Text: Left, Center, Right
    TDataSource PlacesDataSource{&PlacesDataSet};
    TDataSource AlignmentsDataSource{&AlignmentsDataSet};

    QTabWidget *PageControl;
    // "Settings"
    TDBEdit *FrameWidthDBEdit;
    TDBEdit *FrameHeightDBEdit;
    TDBCheckBox *InheritFrameSizeDBCheckBox;
    QComboBox *FrameSizeComboBox;
    TqxDBColor *FrameColorDBColor;
    TqxDBColor *BkgColorDBColor;
    // "Replayer"
    TDBCheckBox *UseTimeOutDBCheckBox;
    TDBEdit *TimeOutSecsDBEdit;
    TDBCheckBox *WaitForNarrationDBCheckBox;
    TDBCheckBox *IncludeWipeTimeDBCheckBox;
    TDBCheckBox *UseClicksDBCheckBox;
    TDBCheckBox *LoopDBCheckBox;
    TDBMemo *SplashNoteDBMemo;
    TDBCheckBox *DisablePrintDBCheckBox;
    TDBCheckBox *DisableSaveDBCheckBox;
    // "Replayer Special Settings"
    TTransitionSelectFrame *TransitionSelectFrame;
    QPushButton *PreviewTransitionsButton;
    TDBCheckBox *EnlargeToFitDBCheckBox;
    TDBCheckBox *ShrinkToFitDBCheckBox;
    TDBEdit *RandSeedDBEdit;
    QPushButton *NewRandSeedButton;
    TDBCheckBox *PauseMainChanneOnDBCheckBox;
    TDBEdit *FadeOutPreviousDurationSecsDBEdit;
    TDBEdit *LowerMainChannelVolumePercentDBEdit;
    // "Auto Texting"
    TDBCheckBox *ShowTextInImageSlidesDBCheckBox;
    TDBLookupComboBox *AutoTextPlaceDBLookupComboBox;
    TDBLookupComboBox *AutoTextAlignmentDBLookupComboBox;
    TDBEdit *AutoTextTopMarginDBEdit;
    TDBEdit *AutoTextBottomMarginDBEdit;
    TDBEdit *AutoTextLeftMarginDBEdit;
    TDBEdit *AutoTextRightMarginDBEdit;
    QLabel *FontLabel;
    QPushButton *SetFontButton;
    TqxDBTrackBar *AutoTextFontTranspDBTrackBar;
    TDBCheckBox *AutoTextTVTextEffectOnDBCheckBox;
    TqxDBColor *AutoTextTVTextBkgColorDBColor;
    TqxDBTrackBar *AutoTextTVTextBkgTranspDBTrackBar;
    TDBEdit *AutoTextTVTextExtraWidthDBEdit;
    TDBEdit *AutoTextTVTextExtraHeightDBEdit;
    TDBCheckBox *InheritAutoTextTVTextBkgColorDBCheckBox;
    TDBCheckBox *InheritAutoTextAllSettingsDBCheckBox;
    TPanel *CaptionPreviewPanel;
    QPushButton *CaptionPreviewViewButton;
    // "Copyright Logo"
    TDBLookupComboBox *LogoPlaceDBLookupComboBox;
    TDBLookupComboBox *LogoAlignmentDBLookupComboBox;
    TDBEdit *LogoTopMarginDBEdit;
    TDBEdit *LogoLeftMarginDBEdit;
    TDBEdit *LogoBottomMarginDBEdit;
    TDBEdit *LogoRightMarginDBEdit;
    TqxDBTrackBar *LogoTranspDBTrackBar;
    TPanel *LogoImagePanel;
    QPushButton *LogoImageViewButton;
    QPushButton *LogoImageBrowseButton;
    QPushButton *LogoImageClearButton;
    TPanel *LogoMaskPanel;
    QPushButton *LogoMaskViewButton;
    QPushButton *LogoMaskBrowseButton;
    QPushButton *LogoMaskClearButton;
    TPanel *LogoPreviewPanel;
    QPushButton *LogoPreviewViewButton;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Building the pages (PrjSettingsPages_Prj.cpp).
    void BuildFields();
    void BuildSettingsPage();
    void BuildReplayerPage();
    void BuildSpecialPage();
    void BuildAutoTextPage();
    void BuildLogoPage();
    TDBEdit *IntegerEdit(QWidget *parent, const char *name, const char *field);
    TDBCheckBox *CheckBox(QWidget *parent, const char *name, const char *field, const QString &caption);

    // The record.
    TField *Field(const char *name) const;
    void SetSizeCombo();
    void SizeChosen(int index);
    void SizeEdited();
    void InheritFrameSizeClicked();
    void GroupChanged();
    void NewRandSeed();
    void PreviewTransitionsClicked();
    void ChooseFont();
    void ShowLabelFont();

    // The previews (PrjSettingsPreview_Prj.cpp).
    bool Refreshing() const { return !m_loading && !m_closing; }
    void MakePreviewBackground();
    void DrawCaptionPreview();
    void DrawCaptionPicture();
    void BuildLogoDisplays();
    void LogoEnabling();
    void DrawLogoPreview();
    void DrawLogoPicture();
    void BrowseLogo(const char *field);
    void ClearLogo(const char *field);
    // Writes the edit's text into the record, then redraws.
    void EditChanged(void (TEditPrjSettings::*redraw)());
    void ViewPicture(const TInBitmap *picture);
    void FreeDisplays();

    TPropValueList *m_props = nullptr;
    // The preview label's font: the caption's font while the dialog is open.
    TFont m_labelFont;
    std::unique_ptr<TInBitmap> m_sample;
    std::unique_ptr<TBitmap> m_previewBackground;
    TNiceImageDisplay *m_captionDisplay = nullptr;
    TNiceImageDisplay *m_logoImageDisplay = nullptr;
    TNiceImageDisplay *m_logoMaskDisplay = nullptr;
    TNiceImageDisplay *m_logoPreviewDisplay = nullptr;
    bool m_loading = false;
    bool m_guard = false;
    bool m_closing = false;
};
