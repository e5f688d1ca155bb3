// The project settings dialog's record and its five pages of controls.
#include "Src/Editor/UI/FrameSizeBox_QV.h"
#include "Src/Editor/UI/PrjSettingsEdit_Prj.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "kits/controls/quorixDBAware.h"
#include "kits/controls/quorixFlexGroupBox.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/ui/Panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Each of these sixteen names becomes a Boolean field of the one-record table in BuildFields; the
// DB check boxes below bind to them by name, and "UseCustomLogo" gets no control on these pages.
const char *const kBooleans[] = {"InheritFrameSize", "UseTimeOut", "WaitForNarration", "IncludeWipeTime", "UseClicks",
                                 "Loop", "DisablePrint", "DisableSave", "EnlargeToFit", "ShrinkToFit",
                                 "PauseMainChanneOn", "ShowTextInImageSlides", "AutoTextTVTextEffectOn",
                                 "UseCustomLogo", "InheritAutoTextTVTextBkgColor", "InheritAutoTextAllSettings"};
// Integers and colours (a colour is an integer in the record).
const char *const kIntegers[] = {"FrameWidth", "FrameHeight", "FrameColor", "BkgColor", "TimeOutSecs",
                                 "WipeGroupIdx", "WipeIdx", "RandSeed", "AutoTextPlace", "AutoTextAlignment",
                                 "AutoTextTopMargin", "AutoTextBottomMargin", "AutoTextLeftMargin",
                                 "AutoTextRightMargin", "AutoTextTVTextBkgColor", "AutoTextTVTextExtraWidth",
                                 "AutoTextTVTextExtraHeight", "LogoPlace", "LogoAlignment", "LogoTopMargin",
                                 "LogoLeftMargin", "LogoBottomMargin", "LogoRightMargin", "AlternateTextType"};
// A field name paired with the largest value that field accepts. BuildFields turns each entry into
// a required TIntegerField whose MaxValue is Max.
struct TRanged {
    const char *Name;
    int Max;
};
// Required, from 0 to Max.
const TRanged kRanged[] = {{"AutoTextFontTransp", 99}, {"AutoTextTVTextBkgTransp", 99}, {"LogoTransp", 99},
                           {"FadeOutPreviousDurationSecs", 60}, {"LowerMainChannelVolumePercent", 100}};

// Makes one tab of the page control and gives it a vertical layout. Columns and the page builders
// cast page->layout() to QVBoxLayout, so every page they touch must come from here.
QWidget *SettingsPage(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    // Constructing the layout with page as parent installs it as page's layout. The pointer is not
    // kept because page->layout() finds it again.
    new QVBoxLayout(page);
    return page;
}

// A page's two columns, side by side.
std::pair<QVBoxLayout *, QVBoxLayout *> Columns(QWidget *page)
{
    // Appends a horizontal row to the page's vertical layout and puts two vertical layouts into
    // it. Widgets added to left and right then sit side by side. The row owns both layouts, so the
    // caller frees nothing.
    auto *columns = new QHBoxLayout;
    // The cast assumes a page made by SettingsPage, whose layout is a QVBoxLayout.
    static_cast<QVBoxLayout *>(page->layout())->addLayout(columns);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    return {left, right};
}

// Adds a framed group box to the end of parent's layout. Parent must already have a layout,
// because layout() returns null otherwise; pages from SettingsPage have one.
TqxFlexGroupBox *Group(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new TqxFlexGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(box);
    return box;
}

QPushButton *SettingsButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, Enter would otherwise press whichever of these buttons has focus. With
    // auto-default off, Enter goes to the dialog's default button instead.
    b->setAutoDefault(false);
    return b;
}

TqxDBTrackBar *SettingsTrackBar(QWidget *parent, const char *name, const char *field, TDataSource *source)
{
    auto *bar = new TqxDBTrackBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    // Page Up, Page Down and clicks in the groove move the bar by ten.
    bar->setPageStep(10);
    bar->SetDataSource(source);
    bar->SetDataField(QString::fromLatin1(field));
    return bar;
}

TqxDBColor *ColourButton(QWidget *parent, const char *name, const char *field, TDataSource *source)
{
    auto *c = new TqxDBColor(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Fixing the button to its size hint keeps the grid columns from stretching it.
    c->setFixedSize(c->sizeHint());
    c->SetDataSource(source);
    c->SetDataField(QString::fromLatin1(field));
    return c;
}

// The record field holds an Idx of the list table, and the combo shows that row's Text. For
// example, AutoTextPlace = 2 shows the Text of the PlacesDataSet row whose Idx is 2.
TDBLookupComboBox *Lookup(QWidget *parent, const char *name, const char *field, TDataSource *list, TDataSource *source)
{
    auto *combo = new TDBLookupComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // These names must match the two columns that BuildFields defines on both lookup tables.
    combo->KeyField = QStringLiteral("Idx");
    combo->ListField = QStringLiteral("Text");
    combo->SetListSource(list);
    combo->SetDataSource(source);
    combo->SetDataField(QString::fromLatin1(field));
    return combo;
}

// A picture panel: the panel, and beside it the buttons.
TPanel *PicturePanel(QWidget *parent, const char *name, int width, int height)
{
    // A fixed-size sunken panel with a vertical layout and one-pixel margins, so a display added
    // later fills the panel inside its bevel. The caller places any buttons itself.
    auto *panel = new TPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->SetBevelOuter(TPanel::bvLowered);
    // 260 by 170 for the two previews, 80 by 60 for the logo image and mask thumbnails.
    panel->setFixedSize(width, height);
    (new QVBoxLayout(panel))->setContentsMargins(1, 1, 1, 1);
    return panel;
}

}

// Defines every field before any control binds to it by name. The name lists become Boolean,
// integer and bounded integer fields, then come three strings of up to 255 characters and the
// memo. Last, the two lookup tables get their Idx and Text columns.
void TEditPrjSettings::BuildFields()
{
    // Names the field, hands it to DataSet through TField::AddTo and returns the added field. The
    // ranged loop needs that pointer to set the field's limits.
    const auto add = [this](std::unique_ptr<TField> f, const char *name) {
        f->SetFieldName(QString::fromLatin1(name));
        return TField::AddTo(std::move(f), &DataSet);
    };
    for (const char *name : kBooleans) add(std::make_unique<TBooleanField>(), name);
    for (const char *name : kIntegers) add(std::make_unique<TIntegerField>(), name);
    for (const TRanged &r : kRanged) {
        // The cast holds because the field was made as a TIntegerField one call earlier. This
        // gives LogoTransp the limit 99 and LowerMainChannelVolumePercent the limit 100, and both
        // must have a value.
        auto *f = static_cast<TIntegerField *>(add(std::make_unique<TIntegerField>(), r.Name));
        f->SetRequired(true);
        f->MaxValue = r.Max;
    }
    add(std::make_unique<TStringField>(255), "LogoImageFileName");
    add(std::make_unique<TStringField>(255), "LogoMaskFileName");
    add(std::make_unique<TStringField>(255), "AlternateTextCustom");
    add(std::make_unique<TMemoField>(), "SplashNote");
    // Field can find WipeGroupIdx only because the integer loop has already added it. Each change
    // of that field then calls GroupChanged.
    Field("WipeGroupIdx")->OnChange = [this](TField &) { GroupChanged(); };

    // Both lookup tables get the same columns: an integer key and a text of up to 20 characters,
    // which Lookup uses as KeyField and ListField.
    for (TvrnMemTable *lookup : {&PlacesDataSet, &AlignmentsDataSet}) {
        lookup->FieldDefs().Add(QStringLiteral("Idx"), ftInteger);
        lookup->FieldDefs().Add(QStringLiteral("Text"), ftString, 20);
    }
}

// A narrow edit bound by name to one of DataSet's integer fields, through DataSource.
TDBEdit *TEditPrjSettings::IntegerEdit(QWidget *parent, const char *name, const char *field)
{
    // Nine digits cap the magnitude at 999999999, below the 32-bit limit of 2147483647, so typed
    // text cannot overflow the field. An empty text or a lone minus still matches, so the edit can
    // be cleared during typing. Being static, the pattern is built once and shared by all edits.
    static const QRegularExpression number(QStringLiteral("-?[0-9]{0,9}"));
    auto *e = new TDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Only whole numbers reach the integer fields, as the framework's numeric
    // fields allow.
    e->setValidator(new QRegularExpressionValidator(number, e));
    e->setMaximumWidth(90);
    e->SetDataSource(&DataSource);
    e->SetDataField(QString::fromLatin1(field));
    return e;
}

// Binds a captioned check box to a Boolean field of the record through DataSource.
TDBCheckBox *TEditPrjSettings::CheckBox(QWidget *parent, const char *name, const char *field, const QString &caption)
{
    auto *box = new TDBCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setText(caption);
    box->SetDataSource(&DataSource);
    box->SetDataField(QString::fromLatin1(field));
    return box;
}

// Builds the frame size group (width, height, preset combo, inherit box) and the colours group.
// The size controls are wired to one another through SizeChosen, SizeEdited and
// InheritFrameSizeClicked.
void TEditPrjSettings::BuildSettingsPage()
{
    QWidget *page = SettingsPage(PageControl, "SettingsTabSheet", QStringLiteral("Settings"));
    auto *size = Group(page, "FrameSizeGroupBox", QStringLiteral("Frame Size"));
    auto *rows = new QGridLayout(size);
    FrameWidthDBEdit = IntegerEdit(size, "FrameWidthDBEdit", "FrameWidth");
    FrameHeightDBEdit = IntegerEdit(size, "FrameHeightDBEdit", "FrameHeight");
    rows->addWidget(new QLabel(QStringLiteral("Width"), size), 0, 0);
    rows->addWidget(FrameWidthDBEdit, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Height"), size), 1, 0);
    rows->addWidget(FrameHeightDBEdit, 1, 1);
    FrameSizeComboBox = new QComboBox(size);
    FrameSizeComboBox->setObjectName(QStringLiteral("FrameSizeComboBox"));
    // The presets go into a plain combo that is not bound to the record; it sits at row 0, column
    // 2, beside the width.
    FrameSizeBox::Fill(*FrameSizeComboBox);
    rows->addWidget(FrameSizeComboBox, 0, 2);
    InheritFrameSizeDBCheckBox = CheckBox(size, "InheritFrameSizeDBCheckBox", "InheritFrameSize",
                                          QStringLiteral("Use the global slide show setting (inherit)"));
    // The inherit box spans all three columns of row 2.
    rows->addWidget(InheritFrameSizeDBCheckBox, 2, 0, 1, 3);
    // activated, textEdited and clicked fire only on user action, not when code sets the control.
    // Loading the record into the controls therefore does not call these handlers.
    connect(FrameSizeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int i) { SizeChosen(i); });
    for (TDBEdit *e : {FrameWidthDBEdit, FrameHeightDBEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { SizeEdited(); });
    connect(InheritFrameSizeDBCheckBox, &QCheckBox::clicked, this, [this] { InheritFrameSizeClicked(); });

    auto *colours = Group(page, "ColorsGroupBox", QStringLiteral("Colors"));
    auto *c = new QGridLayout(colours);
    FrameColorDBColor = ColourButton(colours, "FrameColorDBColor", "FrameColor", &DataSource);
    BkgColorDBColor = ColourButton(colours, "BkgColorDBColor", "BkgColor", &DataSource);
    c->addWidget(FrameColorDBColor, 0, 0);
    c->addWidget(new QLabel(QStringLiteral("Frame Border Color"), colours), 0, 1);
    c->addWidget(new QLabel(QStringLiteral("- visible only if the computer's screen size is bigger than the frame size"),
                            colours),
                 1, 1);
    c->addWidget(BkgColorDBColor, 2, 0);
    c->addWidget(new QLabel(QStringLiteral("Frame Background Color"), colours), 2, 1);
    c->addWidget(new QLabel(QStringLiteral("- visible only if the image is smaller than the frame"), colours), 3, 1);
    // Column 1 takes the spare width, so the labels grow and the colour buttons keep their fixed
    // size.
    c->setColumnStretch(1, 1);
    // The expanding spacer pushes the groups to the top of the page.
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Builds the time-out group, the click and loop boxes, the splash text memo and the advanced
// group, all bound to the record.
void TEditPrjSettings::BuildReplayerPage()
{
    QWidget *page = SettingsPage(PageControl, "ReplayerTabSheet", QStringLiteral("Replayer"));
    auto *timeOut = Group(page, "TimeOutGroupBox", QStringLiteral("Auto Advance to Next Slide (Time Out)"));
    auto *t = new QGridLayout(timeOut);
    UseTimeOutDBCheckBox = CheckBox(timeOut, "UseTimeOutDBCheckBox", "UseTimeOut", QStringLiteral("Enabled"));
    TimeOutSecsDBEdit = IntegerEdit(timeOut, "TimeOutSecsDBEdit", "TimeOutSecs");
    TimeOutSecsDBEdit->setToolTip(QStringLiteral("Time out after seconds"));
    WaitForNarrationDBCheckBox =
        CheckBox(timeOut, "WaitForNarrationDBCheckBox", "WaitForNarration", QStringLiteral("Wait for audio to finish"));
    IncludeWipeTimeDBCheckBox =
        CheckBox(timeOut, "IncludeWipeTimeDBCheckBox", "IncludeWipeTime", QStringLiteral("Include transition time"));
    t->addWidget(UseTimeOutDBCheckBox, 0, 0);
    t->addWidget(new QLabel(QStringLiteral("Seconds between slides"), timeOut), 1, 0);
    t->addWidget(TimeOutSecsDBEdit, 1, 1);
    // Both boxes span the two grid columns under the seconds row.
    t->addWidget(WaitForNarrationDBCheckBox, 2, 0, 1, 2);
    t->addWidget(IncludeWipeTimeDBCheckBox, 3, 0, 1, 2);
    UseClicksDBCheckBox =
        CheckBox(page, "UseClicksDBCheckBox", "UseClicks", QStringLiteral("&Respond to keyboard and mouse"));
    LoopDBCheckBox = CheckBox(page, "LoopDBCheckBox", "Loop", QStringLiteral("&Loop show (repeat infinite)"));
    page->layout()->addWidget(UseClicksDBCheckBox);
    page->layout()->addWidget(LoopDBCheckBox);
    page->layout()->addWidget(
        new QLabel(QStringLiteral("Start screen - text (text on splash screen with Pictavio logo)"), page));
    SplashNoteDBMemo = new TDBMemo(page);
    SplashNoteDBMemo->setObjectName(QStringLiteral("SplashNoteDBMemo"));
    SplashNoteDBMemo->setToolTip(QStringLiteral("This text is displayed on the splash screen, shown before the slide "
                                                "show displays it's first slide"));
    SplashNoteDBMemo->SetDataSource(&DataSource);
    SplashNoteDBMemo->SetDataField(QStringLiteral("SplashNote"));
    // The memo is capped at 60 pixels high, so the advanced group stays in view below it.
    SplashNoteDBMemo->setMaximumHeight(60);
    page->layout()->addWidget(SplashNoteDBMemo);
    auto *advanced = Group(page, "AdvancedGroupBox", QStringLiteral("Advanced"));
    auto *a = new QVBoxLayout(advanced);
    DisablePrintDBCheckBox =
        CheckBox(advanced, "DisablePrintDBCheckBox", "DisablePrint", QStringLiteral("Disable Print functionality"));
    DisableSaveDBCheckBox = CheckBox(advanced, "DisableSaveDBCheckBox", "DisableSave",
                                     QStringLiteral("Disable 'Save Slide Image' functionality"));
    a->addWidget(DisablePrintDBCheckBox);
    a->addWidget(DisableSaveDBCheckBox);
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Builds the default transition group, the scaling boxes, the random seed row and the audio group.
void TEditPrjSettings::BuildSpecialPage()
{
    QWidget *page = SettingsPage(PageControl, "ReplayerSpecialTabSheet", QStringLiteral("Replayer Special Settings"));
    auto *transition = Group(page, "TransitionGroupBox", QStringLiteral("Default Transition"));
    auto *tr = new QHBoxLayout(transition);
    TransitionSelectFrame = new TTransitionSelectFrame(transition);
    // Only the data source is set on the frame's two combos; their data fields are not set here.
    TransitionSelectFrame->TransitionGroupDBLookupComboBox->SetDataSource(&DataSource);
    TransitionSelectFrame->TransitionDBLookupComboBox->SetDataSource(&DataSource);
    // The project's own choice inherits from nothing here.
    TransitionSelectFrame->InheritTransitionDBCheckBox->hide();
    // Stretch 1 gives the frame the spare width, and the button stays its own size at the top.
    tr->addWidget(TransitionSelectFrame, 1);
    PreviewTransitionsButton = SettingsButton(transition, "PreviewTransitionsButton", QStringLiteral("Preview Transitions"));
    tr->addWidget(PreviewTransitionsButton, 0, Qt::AlignTop);
    connect(PreviewTransitionsButton, &QPushButton::clicked, this, [this] { PreviewTransitionsClicked(); });

    auto *scaling = Group(page, "ScalingGroupBox", QStringLiteral("Frame Size Scaling"));
    auto *s = new QVBoxLayout(scaling);
    EnlargeToFitDBCheckBox = CheckBox(scaling, "EnlargeToFitDBCheckBox", "EnlargeToFit",
                                      QStringLiteral("Enlarge frame, including graphics, to fit screen (only Image Slides). "));
    ShrinkToFitDBCheckBox = CheckBox(scaling, "ShrinkToFitDBCheckBox", "ShrinkToFit",
                                     QStringLiteral("Shrink frame to fit screen (only Image Slides)"));
    s->addWidget(EnlargeToFitDBCheckBox);
    s->addWidget(ShrinkToFitDBCheckBox);

    // The seed row goes straight into the page's vertical layout, not into a group, so the cast
    // below relies on SettingsPage.
    auto *random = new QHBoxLayout;
    random->addWidget(new QLabel(QStringLiteral("Random Sequence Number"), page));
    RandSeedDBEdit = IntegerEdit(page, "RandSeedDBEdit", "RandSeed");
    random->addWidget(RandSeedDBEdit);
    NewRandSeedButton = SettingsButton(page, "NewRandSeedButton", QStringLiteral("New"));
    random->addWidget(NewRandSeedButton);
    random->addStretch();
    static_cast<QVBoxLayout *>(page->layout())->addLayout(random);
    connect(NewRandSeedButton, &QPushButton::clicked, this, [this] { NewRandSeed(); });

    auto *audio = Group(page, "AudioGroupBox", QStringLiteral("Audio"));
    auto *au = new QVBoxLayout(audio);
    au->addWidget(new QLabel(QStringLiteral("If second channel is used:"), audio));
    PauseMainChanneOnDBCheckBox =
        CheckBox(audio, "PauseMainChanneOnDBCheckBox", "PauseMainChanneOn", QStringLiteral("Pause main channel"));
    au->addWidget(PauseMainChanneOnDBCheckBox);
    FadeOutPreviousDurationSecsDBEdit =
        IntegerEdit(audio, "FadeOutPreviousDurationSecsDBEdit", "FadeOutPreviousDurationSecs");
    LowerMainChannelVolumePercentDBEdit =
        IntegerEdit(audio, "LowerMainChannelVolumePercentDBEdit", "LowerMainChannelVolumePercent");
    // Both edits stay bound to their required fields, limited to 60 and 100, but they are hidden.
    // A hidden widget takes no room in its layout, so only the pause box shows under the label.
    for (TDBEdit *hidden : {FadeOutPreviousDurationSecsDBEdit, LowerMainChannelVolumePercentDBEdit}) {
        au->addWidget(hidden);
        hidden->hide();
    }
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The left column holds the caption settings; the right column holds the live preview of the
// caption.
void TEditPrjSettings::BuildAutoTextPage()
{
    QWidget *page = SettingsPage(PageControl, "AutoTextTabSheet", QStringLiteral("Auto Texting"));
    const auto [left, right] = Columns(page);

    ShowTextInImageSlidesDBCheckBox =
        CheckBox(page, "ShowTextInImageSlidesDBCheckBox", "ShowTextInImageSlides", QStringLiteral("Enabled"));
    ShowTextInImageSlidesDBCheckBox->setToolTip(
        QStringLiteral("Show Caption text from Slide Properties dialog in the replayer (only Image Slides)"));
    left->addWidget(ShowTextInImageSlidesDBCheckBox);
    auto *place = new QGridLayout;
    left->addLayout(place);
    AutoTextPlaceDBLookupComboBox =
        Lookup(page, "AutoTextPlaceDBLookupComboBox", "AutoTextPlace", &PlacesDataSource, &DataSource);
    AutoTextAlignmentDBLookupComboBox =
        Lookup(page, "AutoTextAlignmentDBLookupComboBox", "AutoTextAlignment", &AlignmentsDataSource, &DataSource);
    AutoTextTopMarginDBEdit = IntegerEdit(page, "AutoTextTopMarginDBEdit", "AutoTextTopMargin");
    AutoTextBottomMarginDBEdit = IntegerEdit(page, "AutoTextBottomMarginDBEdit", "AutoTextBottomMargin");
    AutoTextLeftMarginDBEdit = IntegerEdit(page, "AutoTextLeftMarginDBEdit", "AutoTextLeftMargin");
    AutoTextRightMarginDBEdit = IntegerEdit(page, "AutoTextRightMarginDBEdit", "AutoTextRightMargin");
    const std::pair<QString, QWidget *> placeRows[] = {
        {QStringLiteral("Place"), AutoTextPlaceDBLookupComboBox},
        {QStringLiteral("Top Margin"), AutoTextTopMarginDBEdit},
        {QStringLiteral("Bottom Margin"), AutoTextBottomMarginDBEdit},
        {QStringLiteral("Alignment"), AutoTextAlignmentDBLookupComboBox},
        {QStringLiteral("Left Margin"), AutoTextLeftMarginDBEdit},
        {QStringLiteral("Right Margin"), AutoTextRightMarginDBEdit}};
    // i % 3 gives the row and (i / 3) * 2 the label column. The first three entries fill columns 0
    // and 1, the rest fill 2 and 3. For example, i = 4 (Left Margin) lands in row 1, with its
    // label in column 2 and its edit in column 3.
    for (int i = 0; i < 6; ++i) {
        place->addWidget(new QLabel(placeRows[i].first, page), i % 3, (i / 3) * 2);
        place->addWidget(placeRows[i].second, i % 3, (i / 3) * 2 + 1);
    }

    auto *font = Group(page, "FontGroupBox", QStringLiteral("Font"));
    left->addWidget(font);
    auto *f = new QGridLayout(font);
    FontLabel = new QLabel(QStringLiteral("Font preview."), font);
    FontLabel->setObjectName(QStringLiteral("FontLabel"));
    // Auto-fill makes a background colour set on the label's palette show behind the sample text.
    FontLabel->setAutoFillBackground(true);
    SetFontButton = SettingsButton(font, "SetFontButton", QStringLiteral("Set &Font..."));
    connect(SetFontButton, &QPushButton::clicked, this, [this] { ChooseFont(); });
    AutoTextFontTranspDBTrackBar = SettingsTrackBar(font, "AutoTextFontTranspDBTrackBar", "AutoTextFontTransp", &DataSource);
    f->addWidget(FontLabel, 0, 0, 1, 2);
    f->addWidget(SetFontButton, 0, 2);
    f->addWidget(new QLabel(QStringLiteral("Transparency"), font), 1, 0);
    f->addWidget(AutoTextFontTranspDBTrackBar, 1, 1, 1, 2);

    auto *effects = Group(page, "EffectsGroupBox", QStringLiteral("Effects"));
    left->addWidget(effects);
    auto *e = new QGridLayout(effects);
    AutoTextTVTextEffectOnDBCheckBox = CheckBox(effects, "AutoTextTVTextEffectOnDBCheckBox", "AutoTextTVTextEffectOn",
                                                QStringLiteral("TV Text Background Filling"));
    AutoTextTVTextBkgColorDBColor =
        ColourButton(effects, "AutoTextTVTextBkgColorDBColor", "AutoTextTVTextBkgColor", &DataSource);
    AutoTextTVTextBkgTranspDBTrackBar =
        SettingsTrackBar(effects, "AutoTextTVTextBkgTranspDBTrackBar", "AutoTextTVTextBkgTransp", &DataSource);
    AutoTextTVTextExtraWidthDBEdit = IntegerEdit(effects, "AutoTextTVTextExtraWidthDBEdit", "AutoTextTVTextExtraWidth");
    AutoTextTVTextExtraHeightDBEdit =
        IntegerEdit(effects, "AutoTextTVTextExtraHeightDBEdit", "AutoTextTVTextExtraHeight");
    InheritAutoTextTVTextBkgColorDBCheckBox = CheckBox(effects, "InheritAutoTextTVTextBkgColorDBCheckBox",
                                                       "InheritAutoTextTVTextBkgColor", QStringLiteral("Inherit"));
    InheritAutoTextAllSettingsDBCheckBox = CheckBox(effects, "InheritAutoTextAllSettingsDBCheckBox",
                                                    "InheritAutoTextAllSettings", QStringLiteral("Inherit"));
    e->addWidget(AutoTextTVTextEffectOnDBCheckBox, 0, 0, 1, 3);
    e->addWidget(new QLabel(QStringLiteral("Color"), effects), 1, 0);
    e->addWidget(AutoTextTVTextBkgColorDBColor, 1, 1);
    e->addWidget(new QLabel(QStringLiteral("Transparency"), effects), 2, 0);
    e->addWidget(AutoTextTVTextBkgTranspDBTrackBar, 2, 1, 1, 2);
    e->addWidget(new QLabel(QStringLiteral("Extra Width (pixels)"), effects), 3, 0);
    e->addWidget(AutoTextTVTextExtraWidthDBEdit, 3, 1);
    e->addWidget(new QLabel(QStringLiteral("Extra Height (pixels)"), effects), 4, 0);
    e->addWidget(AutoTextTVTextExtraHeightDBEdit, 4, 1);
    // Rows 0 to 4 hold the visible effect controls. The four hidden boxes take rows 5 to 8, which
    // leaves row at 9 for the first inherit box and 10 for the second.
    int row = 5;
    // Effects the replayer does not draw: their boxes exist but stay hidden.
    for (const auto &[name, caption] : {std::pair{"EmbosCheckBox", "Embos"}, {"InnerGlowCheckBox", "Inner Glow"},
                                        {"OuterGlowCheckBox", "Outer Glow"}, {"DropShadowCheckBox", "Drop Shadow"}}) {
        // Plain QCheckBoxes, not bound to any field of the record.
        auto *box = new QCheckBox(QString::fromLatin1(caption), effects);
        box->setObjectName(QString::fromLatin1(name));
        e->addWidget(box, row++, 0);
        box->hide();
    }
    // Bound to fields this dialog neither loads nor stores.
    e->addWidget(InheritAutoTextTVTextBkgColorDBCheckBox, row++, 0);
    e->addWidget(InheritAutoTextAllSettingsDBCheckBox, row, 0);
    InheritAutoTextTVTextBkgColorDBCheckBox->hide();
    InheritAutoTextAllSettingsDBCheckBox->hide();

    CaptionPreviewPanel = PicturePanel(page, "CaptionPreviewPanel", 260, 170);
    CaptionPreviewViewButton = SettingsButton(page, "CaptionPreviewViewButton", QStringLiteral("View"));
    right->addWidget(new QLabel(QStringLiteral("Preview"), page));
    right->addWidget(CaptionPreviewPanel);
    right->addWidget(CaptionPreviewViewButton, 0, Qt::AlignLeft);
    right->addStretch();
    // CaptionPreviewPicture may give no picture, while the dialog is hidden or nothing is drawn;
    // it is passed to ViewPicture as it is.
    connect(CaptionPreviewViewButton, &QPushButton::clicked, this, [this] { ViewPicture(CaptionPreviewPicture()); });

    // Refreshing is false while the record loads or the dialog closes, so changes made then redraw
    // nothing. UpdateRecord runs first so the preview draws with the box's new state.
    connect(AutoTextTVTextEffectOnDBCheckBox, &QCheckBox::clicked, this, [this] {
        if (!Refreshing()) return;
        DataSet.UpdateRecord();
        DrawCaptionPreview();
    });
    // The track bars and the colour button only redraw, and they are guarded by Refreshing in the
    // same way.
    for (TqxDBTrackBar *bar : {AutoTextFontTranspDBTrackBar, AutoTextTVTextBkgTranspDBTrackBar})
        bar->OnChange = [this](TqxDBTrackBar &) {
            if (Refreshing()) DrawCaptionPreview();
        };
    AutoTextTVTextBkgColorDBColor->OnColorChange = [this](TColorButton &) {
        if (Refreshing()) DrawCaptionPreview();
    };
    // EditChanged writes the typed text into the record and then calls the member function passed
    // to it, here the caption redraw.
    for (TDBEdit *extra : {AutoTextTVTextExtraWidthDBEdit, AutoTextTVTextExtraHeightDBEdit})
        connect(extra, &QLineEdit::textEdited, this, [this] { EditChanged(&TEditPrjSettings::DrawCaptionPreview); });
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Laid out like the auto text page: placement, margins, transparency, and the image and mask rows
// on the left, with the logo preview on the right.
void TEditPrjSettings::BuildLogoPage()
{
    QWidget *page = SettingsPage(PageControl, "LogoTabSheet", QStringLiteral("Copyright Logo"));
    const auto [left, right] = Columns(page);

    auto *place = new QGridLayout;
    left->addLayout(place);
    LogoPlaceDBLookupComboBox = Lookup(page, "LogoPlaceDBLookupComboBox", "LogoPlace", &PlacesDataSource, &DataSource);
    LogoAlignmentDBLookupComboBox =
        Lookup(page, "LogoAlignmentDBLookupComboBox", "LogoAlignment", &AlignmentsDataSource, &DataSource);
    LogoTopMarginDBEdit = IntegerEdit(page, "LogoTopMarginDBEdit", "LogoTopMargin");
    LogoLeftMarginDBEdit = IntegerEdit(page, "LogoLeftMarginDBEdit", "LogoLeftMargin");
    LogoBottomMarginDBEdit = IntegerEdit(page, "LogoBottomMarginDBEdit", "LogoBottomMargin");
    LogoRightMarginDBEdit = IntegerEdit(page, "LogoRightMarginDBEdit", "LogoRightMargin");
    const std::pair<QString, QWidget *> placeRows[] = {{QStringLiteral("Place"), LogoPlaceDBLookupComboBox},
                                                       {QStringLiteral("Top Margin"), LogoTopMarginDBEdit},
                                                       {QStringLiteral("Bottom Margin"), LogoBottomMarginDBEdit},
                                                       {QStringLiteral("Alignment"), LogoAlignmentDBLookupComboBox},
                                                       {QStringLiteral("Left Margin"), LogoLeftMarginDBEdit},
                                                       {QStringLiteral("Right Margin"), LogoRightMarginDBEdit}};
    // The same grid as the caption page: labels in columns 0 and 2, controls in columns 1 and 3.
    for (int i = 0; i < 6; ++i) {
        place->addWidget(new QLabel(placeRows[i].first, page), i % 3, (i / 3) * 2);
        place->addWidget(placeRows[i].second, i % 3, (i / 3) * 2 + 1);
    }
    auto *transp = new QHBoxLayout;
    left->addLayout(transp);
    transp->addWidget(new QLabel(QStringLiteral("Transparency"), page));
    LogoTranspDBTrackBar = SettingsTrackBar(page, "LogoTranspDBTrackBar", "LogoTransp", &DataSource);
    transp->addWidget(LogoTranspDBTrackBar);

    // Builds one group with an 80 by 60 picture panel and View, Browse and Clear buttons. It
    // writes the new widgets through the reference parameters into the members, so the connections
    // below can use them.
    const auto pictureRow = [&](const char *group, const QString &caption, const char *panelName, const char *view,
                                const char *browse, const char *clear, TPanel *&panel, QPushButton *&viewButton,
                                QPushButton *&browseButton, QPushButton *&clearButton) {
        auto *box = Group(page, group, caption);
        left->addWidget(box);
        auto *row = new QHBoxLayout(box);
        panel = PicturePanel(box, panelName, 80, 60);
        row->addWidget(panel);
        auto *buttons = new QVBoxLayout;
        row->addLayout(buttons);
        viewButton = SettingsButton(box, view, QStringLiteral("View"));
        browseButton = SettingsButton(box, browse, QStringLiteral("Bro&wse..."));
        clearButton = SettingsButton(box, clear, QStringLiteral("Clear"));
        for (QPushButton *b : {viewButton, browseButton, clearButton}) buttons->addWidget(b);
        row->addStretch();
    };
    pictureRow("LogoImageGroupBox", QStringLiteral("Image"), "LogoImagePanel", "LogoImageViewButton",
               "LogoImageBrowseButton", "LogoImageClearButton", LogoImagePanel, LogoImageViewButton,
               LogoImageBrowseButton, LogoImageClearButton);
    pictureRow("LogoMaskGroupBox", QStringLiteral("Mask"), "LogoMaskPanel", "LogoMaskViewButton", "LogoMaskBrowseButton",
               "LogoMaskClearButton", LogoMaskPanel, LogoMaskViewButton, LogoMaskBrowseButton, LogoMaskClearButton);
    // Browse and Clear take the field name, so the image and the mask share one code path that
    // differs only by that field.
    connect(LogoImageBrowseButton, &QPushButton::clicked, this, [this] { BrowseLogo("LogoImageFileName"); });
    connect(LogoMaskBrowseButton, &QPushButton::clicked, this, [this] { BrowseLogo("LogoMaskFileName"); });
    connect(LogoImageClearButton, &QPushButton::clicked, this, [this] { ClearLogo("LogoImageFileName"); });
    connect(LogoMaskClearButton, &QPushButton::clicked, this, [this] { ClearLogo("LogoMaskFileName"); });
    // Each View button passes the picture as it is shown now, which may be none.
    connect(LogoImageViewButton, &QPushButton::clicked, this, [this] { ViewPicture(LogoImagePicture()); });
    connect(LogoMaskViewButton, &QPushButton::clicked, this, [this] { ViewPicture(LogoMaskPicture()); });

    LogoPreviewPanel = PicturePanel(page, "LogoPreviewPanel", 260, 170);
    LogoPreviewViewButton = SettingsButton(page, "LogoPreviewViewButton", QStringLiteral("View"));
    right->addWidget(new QLabel(QStringLiteral("Preview"), page));
    right->addWidget(LogoPreviewPanel);
    right->addWidget(LogoPreviewViewButton, 0, Qt::AlignLeft);
    right->addStretch();
    connect(LogoPreviewViewButton, &QPushButton::clicked, this, [this] { ViewPicture(LogoPreviewPicture()); });

    // A transparency change redraws the preview and reruns LogoEnabling, but only while Refreshing
    // is true.
    LogoTranspDBTrackBar->OnChange = [this](TqxDBTrackBar &) {
        if (!Refreshing()) return;
        DrawLogoPreview();
        LogoEnabling();
    };
    // The combos redraw on user choice only, since activated does not fire when code sets the
    // combo.
    for (TDBLookupComboBox *combo : {LogoPlaceDBLookupComboBox, LogoAlignmentDBLookupComboBox})
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] {
            if (Refreshing()) DrawLogoPreview();
        });
    // Each margin edit goes through EditChanged, which writes its text into the record before
    // redrawing the logo preview.
    for (TDBEdit *margin : {LogoTopMarginDBEdit, LogoLeftMarginDBEdit, LogoBottomMarginDBEdit, LogoRightMarginDBEdit})
        connect(margin, &QLineEdit::textEdited, this, [this] { EditChanged(&TEditPrjSettings::DrawLogoPreview); });
    // The expanding spacer keeps both columns at the top of the page.
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}
