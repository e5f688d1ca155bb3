// The README and the developers' pages in docs/ name commands and places
// that must be there: every `pvtool NAME` is a subcommand of the probe, every
// `./build.sh NAME` a command of the build script, every path into the
// source tree a file or folder of it, every name of the program folder a
// file or folder the build put beside the editor (or, for what the programs
// make there while they run, a file their code names), and every link
// between the pages a page.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kRoot = QStringLiteral(PV_SOURCE_ROOT);

QString Read(const QString &path) { return QString::fromUtf8(TestEnv::ReadFile(path)); }

QStringList Documents()
{
    QStringList docs{QStringLiteral("README.md")};
    for (const QString &page : QDir(kRoot + "/docs").entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        docs << "docs/" + page;
    return docs;
}

// The spans in backticks of a Markdown text.
QStringList CodeSpans(const QString &text)
{
    static const QRegularExpression span(QStringLiteral("`([^`\\n]+)`"));
    QStringList spans;
    for (const auto &m : span.globalMatch(text)) spans << m.captured(1).trimmed();
    return spans;
}

// The subcommands the probe lists when run without one.
QSet<QString> PvToolCommands()
{
    int code = 0;
    QString listing;
    TestEnv::RunTool("pvtool", {}, &code, &listing);
    QSet<QString> names;
    static const QRegularExpression line(QStringLiteral("^  (\\S+)"), QRegularExpression::MultilineOption);
    for (const auto &m : line.globalMatch(listing)) names.insert(m.captured(1));
    return names;
}

// The commands of build.sh: the labels of its case over the first argument.
QSet<QString> BuildCommands()
{
    QSet<QString> names;
    static const QRegularExpression label(QStringLiteral("^  ([a-z]+)\\)"), QRegularExpression::MultilineOption);
    for (const auto &m : label.globalMatch(Read(kRoot + "/build.sh"))) names.insert(m.captured(1));
    return names;
}

// The folders the programs and the build make in the checkout (from the
// root's .gitignore): no file of the tree is there to find.
QStringList MadeFolders()
{
    QStringList made;
    for (const QString &line : Read(kRoot + "/.gitignore").split(u'\n'))
        if (line.startsWith(u'/') && line.endsWith(u'/')) made << line.mid(1);
    return made;
}

// What the programs make beside the editor while they run (docs/files.md):
// a path into one of these is no file the build puts there, and the tests
// leave the build's program folder as the build made it. Such a path holds
// when the programs' sources name its file.
const QStringList kMadeAtRunTime{QStringLiteral("Data"), QStringLiteral("Thumbnails"), QStringLiteral("Repository"),
                                 QStringLiteral("Windows Wallpapers"), QStringLiteral("JobLog.txt"),
                                 QStringLiteral("GlobalDefaults.dat")};

// Whether a string literal of the programs' code is that name.
bool ProgramsName(const QString &name)
{
    static QStringList sources;
    if (sources.isEmpty())
        for (const char *folder : {"Src", "platform", "kits"}) {
            QDirIterator it(kRoot + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) sources << Read(it.next());
        }
    const QString literal = u'"' + name + u'"';
    return std::any_of(sources.begin(), sources.end(), [&](const QString &text) { return text.contains(literal); });
}

bool Exists(const QString &path)
{
    // A unit is named without its extension ("platform/ui/TestScript").
    for (const char *ending : {"", ".h", ".cpp"})
        if (QFileInfo::exists(path + QLatin1String(ending))) return true;
    return false;
}

// Why a span that names a place does not hold, else empty.
QString Unfounded(const QString &spanText, const QSet<QString> &pvtool, const QSet<QString> &build,
                  const QStringList &made, const QString &programFolder)
{
    const QStringList words = spanText.split(u' ', Qt::SkipEmptyParts);
    const QString first = words.value(0);
    static const QRegularExpression placeholder(QStringLiteral("^[A-Z0-9_.]+$"));
    if (QFileInfo(first).fileName() == QLatin1String("pvtool") && words.size() > 1 &&
        !placeholder.match(words[1]).hasMatch())
        return pvtool.contains(words[1]) ? QString() : QStringLiteral("no such pvtool subcommand");
    if (first == QLatin1String("./build.sh") && words.size() > 1)
        return build.contains(words[1]) ? QString() : QStringLiteral("no such build.sh command");
    // A relative path: no blanks, no placeholders or patterns, a folder in
    // it (absolute ones are the machine's: /tmp).
    if (words.size() != 1 || !first.contains(u'/') || first.contains(u'<') || first.contains(u'*') ||
        first.contains(QLatin1String("...")) || first.startsWith(u'$') || first.startsWith(u'~') ||
        first.startsWith(u'/') || first.startsWith(QLatin1String("../")) || first.contains(QLatin1String("://")))
        return QString();
    QString path = first;
    if (path.startsWith(QLatin1String("./"))) path = path.mid(2);
    for (const QString &folder : made)
        if ((path + u'/').startsWith(folder)) return QString();
    const QString top = path.section(u'/', 0, 0);
    if (QFileInfo::exists(kRoot + u'/' + top)) return Exists(kRoot + u'/' + path) ? QString() : "not in the tree";
    if (kMadeAtRunTime.contains(top))
        return ProgramsName(path.section(u'/', -1)) ? QString() : "the programs make no file of that name";
    if (QFileInfo::exists(programFolder + u'/' + top))
        return Exists(programFolder + u'/' + path) ? QString() : "not beside the editor";
    return QString();
}

}

TEST(Docs, EveryCommandAndPathTheyNameIsThere)
{
    const QSet<QString> pvtool = PvToolCommands();
    ASSERT_TRUE(pvtool.contains("help-route")) << "the probe's listing was not read";
    const QSet<QString> build = BuildCommands();
    ASSERT_TRUE(build.contains("run") && build.contains("test"));
    const QStringList made = MadeFolders();
    // The build's program folder, where the editor stands with what it reads.
    const QString programFolder = QFileInfo(TestEnv::ToolPath("pvtool")).absolutePath() + "/../../bin";
    ASSERT_TRUE(QFileInfo(programFolder + "/Pictavio-help/index.html").isFile());
    int checked = 0;
    for (const QString &doc : Documents()) {
        SCOPED_TRACE(doc.toStdString());
        for (const QString &span : CodeSpans(Read(kRoot + u'/' + doc))) {
            ++checked;
            EXPECT_EQ(Unfounded(span, pvtool, build, made, programFolder), "") << span.toStdString();
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Docs, EveryLinkBetweenThePagesLeadsToAFile)
{
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)#\\s]+)(#[^)]*)?\\)"));
    for (const QString &doc : Documents()) {
        SCOPED_TRACE(doc.toStdString());
        const QString folder = QFileInfo(kRoot + u'/' + doc).absolutePath();
        for (const auto &m : link.globalMatch(Read(kRoot + u'/' + doc))) {
            if (m.captured(1).contains(QLatin1String("://"))) continue;
            EXPECT_TRUE(QFileInfo::exists(folder + u'/' + m.captured(1))) << m.captured(1).toStdString();
        }
    }
}
