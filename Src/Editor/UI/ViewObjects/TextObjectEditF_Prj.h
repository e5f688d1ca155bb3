#pragma once
// The dialog of a text object: the text, its font and the letters'
// transparency above the shared settings.
#include "Src/Editor/UI/ViewObjects/MediaObjectEditF_Prj.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"
#include "platform/graphics/Font.h"

class QLabel;
class TDBMemo;
class TqxDBTrackBar;

class TTextObjectEditForm : public TMediaObjectEditForm {
    Q_OBJECT
public:
    explicit TTextObjectEditForm(QWidget *parent = nullptr);

    void Load() override;
    void SaveTo(TPropValueList &list) override;

    // "Set &Font...": the font dialog on the preview's font.
    void SetFontButtonClick();
    const TFont &PreviewFont() const { return m_font; }

    TvrnMemTable MemTable; // Text, FontTransp
    TDataSource DataSource{&MemTable};
    TDBMemo *TextDBMemo;
    TqxDBTrackBar *FontTranspDBTrackBar;
    QLabel *FontLabel;
    QPushButton *SetFontButton;

protected:
    void ListRestored() override;

private:
    void ShowFont();

    TFont m_font;
};
