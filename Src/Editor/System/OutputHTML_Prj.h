#pragma once
// Publishing a project as static web pages ("Internet (as HTML)"): one page
// per slide showing the slide as one flat picture that links to the next
// page, an optional navigator bar of picture buttons (exit, previous, next,
// back to the menu), and for each menu a page with a table of thumbnails
// that link to the slides it lists. A slide with a time-out turns its page
// by itself. No sound, no transitions and no project file are written.
//
// The run is the output visitor's (copy, image slides made complex slides,
// names, warnings, sounds removed, the navigator pictures copied, logo,
// scaling); this visitor builds the pages with the HTML object model.
//
// Every page is plain ASCII with CR LF line ends. Texts of the project are
// escaped where they go (HTMLText); our own file names go into links
// percent-encoded, the exit page as the user gave it.
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"

#include <QString>

#include <cstdint>
#include <memory>

class IHTMLProducer;
class THTMLDocument;
class THTMLTableDetail;
class TMenuNodeData;

enum TNavigatorPosition : uint8_t { npTopLeft, npTopCenter, npTopRight, npBottomLeft, npBottomCenter, npBottomRight };
enum TAlternateTextType : uint8_t { atCustom, atCaption, atDescription, atFileName, atNone };

class TPrjVisitorOutputHTML : public TPrjVisitorOutput {
public:
    TPrjVisitorOutputHTML();
    ~TPrjVisitorOutputHTML() override;

    // The options of the output dialog's "Internet" and "Navigator" pages,
    // given after ProduceVisitor and before Setup (the dialog also sets
    // ExitPage).
    void SetHTMLOptions(bool navigatorVisible, int navigatorPosition, bool navigatorNearFrame, int alternateTextType,
                        const QString &alternateTextCustom, bool centerSlides);

    // The file name of the page written last.
    QString PrevPage;
    // The link of the page being built to the next one.
    QString NextPage;
    // Where the last page and the exit button lead: the user's URL.
    QString ExitPage = QStringLiteral("../index.html");
    bool NavigatorVisible = false;
    uint8_t NavigatorPosition = npTopLeft;
    // Carried; the pages do not use it.
    bool NavigatorNearFrame = false;
    uint8_t AlternateTextType = atCustom;
    QString AlternateTextCustom;
    bool CenterSlides = false;
    // The page under construction.
    std::unique_ptr<THTMLDocument> Document;

    void BeginVisit() override;
    // Never reached: image slides arrive as complex slides.
    void VisitImageNode(TQVNodeData &node) override;
    void VisitMenuNode(TQVNodeData &node) override;
    void VisitFrameNode(TQVNodeData &node) override;

    // The start page as a "file:///" address, for the browser.
    static QString StartPageUrl(const QString &startPage);

private:
    // Runs build between BeginPage and EndPage; the page built so far is
    // written also when building fails.
    template <class Build> void WritePage(TQVNodeData &node, Build build);
    void BeginPage(TQVNodeData &node);
    void EndPage(TQVNodeData &node);
    void AddNavigatorBar(TQVNodeData &node, bool top);
    // The picture's alternate text; picture: the slide's picture file.
    QString AlternateText(TQVNodeData &node, const QString &picture);
    void AddMenuTable(TMenuNodeData &menu, int cellSize);
    void FillCell(THTMLTableDetail &cell, TMenuNodeData &menu, int listedIndex, int cellSize);
    std::unique_ptr<IHTMLProducer> TemplateCell(TMenuNodeData &menu, int listedIndex, int cellSize,
                                                const QString &thumbnail, int width, int height);
};
