// The wizard's explanation texts: the rich-text subset read into paragraphs
// of styled runs, held against unrtf for the shipped files, and any bytes
// read without a failure.
#include "Src/Editor/System/ExtraObjects/RtfText_QV.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <random>

namespace {

// "text" for a plain run, "*text*" bold, "/text/" italic, "*/text/*" both;
// runs joined by "|", paragraphs by "¶".
std::string Shape(const TRtfDocument &doc)
{
    // Each run is marked up on its own, the runs of a paragraph are joined by a bar, and the
    // paragraphs are joined by a pilcrow, so a document with no paragraphs gives an empty string.
    QStringList paragraphs;
    for (const TRtfParagraph &p : doc.Paragraphs) {
        QStringList runs;
        for (const TRtfRun &r : p.Runs) {
            QString t = r.Text;
            if (r.Italic) t = "/" + t + "/";
            if (r.Bold) t = "*" + t + "*";
            runs << t;
        }
        paragraphs << runs.join('|');
    }
    return paragraphs.join(QString::fromUtf8("¶")).toStdString();
}

// The literal goes through QByteArray's C-string constructor, so a table row cannot carry a zero
// byte; the hostile inputs build theirs with an explicit length instead.
std::string ShapeOf(const char *rtf) { return Shape(RtfText::Read(QByteArray(rtf))); }

// This is the rule every hostile input must keep: no run is empty, and no run holds a lone
// surrogate or a control character below 0x20 other than tab, so a newline inside a run also
// fails.
bool WellFormed(const TRtfDocument &doc)
{
    for (const TRtfParagraph &p : doc.Paragraphs)
        for (const TRtfRun &r : p.Runs) {
            if (r.Text.isEmpty()) return false;
            for (qsizetype i = 0; i < r.Text.size(); ++i) {
                const QChar c = r.Text[i];
                // A high surrogate followed by a low one is a valid pair, and both units are
                // stepped over together; a high surrogate at the very end, or a low one on its
                // own, falls through to the failing branch.
                if (c.isHighSurrogate() && i + 1 < r.Text.size() && r.Text[i + 1].isLowSurrogate()) ++i;
                else if (c.isSurrogate() || (c.unicode() < 0x20 && c != u'\t')) return false;
            }
        }
    return true;
}

// These are the shipped files compared against unrtf, each looked for under PV_WIZARD_TEXTS.
const QStringList kFiles{"Step2.1.rtf", "Step2.2.rtf", "Step2.3.rtf", "Step2.4.rtf", "Step2.5.rtf"};

}

TEST(RtfText, TheSubset)
{
    const struct {
        const char *rtf, *shape;
    } rows[] = {
        {"{\\rtf1\\ansi plain\\par second}", "plain¶second"},
        {"{\\rtf1 a {\\b bold} b {\\i it\\b both} c}", "a |*bold*| b |/it/|*/both/*| c"},
        {"{\\rtf1 \\b on\\b0 off \\i x\\plain y}", "*on*|off |/x/|y"},
        {"{\\rtf1 caf\\'e9 \\'93q\\'94 \\'96}", "café “q” –"},
        {"{\\rtf1 \\u8212?x \\uc2\\u8364\\'80\\'80y \\uc0\\u169 z}", "—x €y ©z"},
        {"{\\rtf1 \\u-4064?}", "\xef\x80\xa0"}, // -4064 + 65536 = U+F020
        {"{\\rtf1 \\\\ \\{ \\} a\\~b c\\-d}", "\\ { } a\xc2\xa0""b cd"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator x;}"
         "{\\info{\\title T}}text\\par}",
         "text"},
        {"{\\rtf1 {\\*\\unknown skipped {nested} too}after \\unknownword42 word}", "after word"},
        {"{\\rtf1 line\\line break\\tab tab}", "line\xe2\x80\xa8" "break\ttab"},
        {"{\\rtf1 a\\\nb}", "a¶b"},
        {"{\\rtf1 \\bin5 {}\\b x}", "x"},
    };
    // In the \bin row, the five bytes after "\bin5 " are "{}\b " and are skipped as data, so the x
    // that follows is not bold.
    for (const auto &r : rows) EXPECT_EQ(ShapeOf(r.rtf), r.shape) << r.rtf;
}

TEST(RtfText, HostileInputsReadWithoutFailure)
{
    QList<QByteArray> inputs{"", "{", "}", "\\", "\\'", "\\'4", "\\'zz", "{\\rtf1 \\u", "\\u99999999999999999999 x",
                             "\\u-99999 x", "\\uc99999 \\u65 abcdefghijklmnopqrstuvwxyz", "\\bin999999999 x",
                             "\\bin-5 x", "\\u55357?\\u56832? ok", "\\u55357? alone", "\\u56832? low",
                             QByteArray("a\0b\x01\x1f" "c", 6), "}}}}}}}}}} text {{{{", "\\" + QByteArray(100000, 'a'),
                             "\\b" + QByteArray(1000, '9') + " x", QByteArray(1 << 20, '{') + "deep" + QByteArray(1 << 20, '}')};
    // Every cut of a shipped file.
    const QByteArray shipped = TestEnv::ReadFile(QStringLiteral(PV_WIZARD_TEXTS) + "/Step2.4.rtf");
    // The prefixes below need a nonempty file; with an empty one the loop would add no inputs.
    ASSERT_FALSE(shipped.isEmpty());
    // Prefixes run from empty to one byte short of the whole file, so every escape, control word
    // and group is cut at every point.
    for (int n = 0; n < shipped.size(); ++n) inputs << shipped.left(n);
    // Random bytes, and random bytes from the subset's own alphabet.
    std::mt19937 random(62);
    // Bytes drawn from the subset's own characters form control words, groups and escapes far more
    // often than fully random bytes do.
    const QByteArray alphabet = "{}\\'*abiuplrc0123456789- \n?";
    for (int i = 0; i < 300; ++i) {
        // Lengths range from 0 to 2999; even-numbered inputs take alphabet bytes and odd-numbered
        // ones take any byte.
        QByteArray bytes(int(random() % 3000), '\0');
        for (char &b : bytes) b = i % 2 ? char(random()) : alphabet[int(random() % alphabet.size())];
        inputs << bytes;
    }
    for (const QByteArray &input : inputs) {
        const TRtfDocument doc = RtfText::Read(input);
        EXPECT_TRUE(WellFormed(doc)) << input.left(80).toStdString();
    }
    EXPECT_EQ(RtfText::Read("\\u55357?\\u56832? ok").PlainText(), QString::fromUtf8("😀 ok"));
    EXPECT_EQ(RtfText::Read("\\u55357? alone").PlainText(), QString::fromUtf8("\xef\xbf\xbd alone"));
    // Bold is switched on in the innermost of a million nested groups, and the text still comes
    // through.
    EXPECT_EQ(RtfText::Read(QByteArray(1 << 20, '{') + "\\b deep" + QByteArray(1 << 20, '}')).PlainText(), "deep");
    // Closing braces with no open group are ignored, the spaces around the text are kept, and the
    // unclosed groups at the end add nothing.
    EXPECT_EQ(RtfText::Read("}}}}}}}}}} text {{{{").PlainText(), " text ");
}

TEST(RtfText, TheShippedFilesReadAsUnrtfReadsThem)
{
    const QString unrtf = QStandardPaths::findExecutable("unrtf");
    // A missing unrtf fails the test rather than skipping it.
    ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is one of the packages the tests need";
    for (const QString &name : kFiles) {
        SCOPED_TRACE(name.toStdString());
        const QString file = QStringLiteral(PV_WIZARD_TEXTS) + "/" + name;
        const TRtfDocument doc = RtfText::ReadFile(file);
        ASSERT_GE(doc.Paragraphs.size(), 2u);
        // unrtf writes one line per paragraph, ending in <br>, bold as <b>.
        const QString html = RunProgram(unrtf, {"--html", file});
        // section(..., 1) takes everything after the first <body>, and the second call cuts it at
        // the first </body>.
        const QString body = html.section("<body>", 1).section("</body>", 0, 0);
        QStringList lines = body.split("<br>");
        // unrtf also ends the last paragraph with <br>, which leaves one blank piece after the
        // split; it is dropped so the counts can match.
        if (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
        ASSERT_EQ(lines.size(), qsizetype(doc.Paragraphs.size())) << body.toStdString();
        for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
            const QString line = lines[qsizetype(i)].trimmed();
            // unrtf's HTML is turned back into plain text, entities included, before both sides
            // are trimmed and compared.
            EXPECT_EQ(doc.Paragraphs[i].PlainText().trimmed().toStdString(),
                      QTextDocumentFragment::fromHtml(line).toPlainText().trimmed().toStdString());
            QStringList ourBold, theirBold;
            for (const TRtfRun &r : doc.Paragraphs[i].Runs)
                if (r.Bold) ourBold << r.Text.trimmed();
            // The match is non-greedy so that two bold spans on one line are taken separately, not
            // as one span from the first <b> to the last </b>.
            const QRegularExpression b("<b>(.*?)</b>");
            for (auto m = b.globalMatch(line); m.hasNext();)
                theirBold << QTextDocumentFragment::fromHtml(m.next().captured(1)).toPlainText().trimmed();
            // The bold texts must match in number and in order, paragraph by paragraph.
            EXPECT_EQ(ourBold, theirBold);
        }
    }
}

TEST(RtfText, MissingAndOversizedFilesAreNamed)
{
    const QString dir = TestEnv::MakeTempDir();
    try {
        RtfText::ReadFile(dir + "/Step2.3.rtf");
        ADD_FAILURE() << "a missing file was read";
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(e.Message().contains(dir + "/Step2.3.rtf")) << e.Message().toStdString();
    }
    QDir().mkpath(dir + "/folder.rtf");
    EXPECT_THROW(RtfText::ReadFile(dir + "/folder.rtf"), EFOpenError);
    // The x run alone is (1 << 20) + 1 bytes, so with its wrapping the file is just over one MiB.
    const QString big = TestEnv::WriteFile(dir + "/big.rtf", "{\\rtf1 " + QByteArray((1 << 20) + 1, 'x') + "}");
    try {
        RtfText::ReadFile(big);
        ADD_FAILURE() << "an oversized file was read";
    } catch (const EReadError &e) {
        EXPECT_TRUE(e.Message().contains(big));
    }
}
