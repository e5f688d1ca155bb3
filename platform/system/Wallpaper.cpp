/*
 * Chooses and drives a wallpaper setter for the running desktop. DesktopSetter takes the first
 * colon-separated desktop name it knows: GNOME-like desktops, Cinnamon and MATE use gsettings,
 * XFCE uses xfconf-query, and Plasma, LXDE and LXQt use their own programs. With no known name it
 * uses feh when installed, else a setter that refuses, and MakeSetter wraps the choice in
 * TCheckedSetter. Every setter reaches the desktop only through TSystem's Run, Installed and Home,
 * so a test can supply its own. Styles are 0 centre, 1 tile and 2 stretch, any other number keeps
 * the desktop's own placing, and an empty path asks for no picture.
 */
#include "platform/system/Wallpaper.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/system/Processes.h"

#include "platform/base/NativeNames.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace Wallpaper {

namespace {

// Indexed by style (0 centre, 1 tile, 2 stretch): the picture-options value gsettings is given for
// each.
const char *const kStyleNames[] = {"centered", "wallpaper", "stretched"};

// The ways a desktop places its picture, by the names its settings give
// them (gsettings' picture-options, feh's --bg-), as the nearest of centre,
// tile and stretch: a picture scaled to the screen (filling it or not, cut or
// not, over one screen or all of them) is stretched.
int NearestStyle(const QString &name)
{
    static const struct {
        const char *name;
        int style;
    } styles[] = {{"centered", 0}, {"center", 0}, {"wallpaper", 1}, {"tile", 1}, {"stretched", 2}, {"scale", 2},
                  {"zoom", 2},     {"scaled", 2}, {"spanned", 2},   {"fill", 2}, {"max", 2}};
    // The match is exact and case-sensitive, so an unknown option such as "none", or an empty one,
    // gives -1, which callers read as no known style.
    for (const auto &s : styles)
        if (name == QLatin1String(s.name)) return s.style;
    return -1;
}

// A GVariant string as gsettings prints it: 'text' with backslash escapes.
QString GVariantString(const QByteArray &printed)
{
    QString s = QString::fromUtf8(printed).trimmed();
    // A leading "@s " type mark is dropped; text that is not quoted at both ends with the same
    // quote is returned as it stands.
    if (s.startsWith(QLatin1String("@s "))) s = s.mid(3);
    if (s.size() < 2 || (s.front() != u'\'' && s.front() != u'"') || s.back() != s.front()) return s;
    const QString body = s.mid(1, s.size() - 2);
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // A backslash takes the next character as it is, so 'it\'s' gives it's; a lone backslash
        // at the very end is kept.
        if (body[i] == u'\\' && i + 1 < body.size()) ++i;
        out += body[i];
    }
    return out;
}

// Quotes text for gsettings set: each backslash and single quote gets a backslash, so it's becomes
// 'it\'s', which GVariantString reads back.
QString GVariantQuoted(const QString &text)
{
    QString out = QStringLiteral("'");
    for (QChar c : text) {
        if (c == u'\\' || c == u'\'') out += u'\\';
        out += c;
    }
    return out + u'\'';
}

QString PathOfUri(const QString &uri)
{
    if (uri.isEmpty()) return QString();
    const QUrl url(uri);
    // The path's bytes, also those of a name that is no text.
    return url.isLocalFile() ? NativeNames::Decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
                             : uri;
}

// GNOME and its relatives: the background schema of gsettings.
class TGSettingsSetter : public TSetter {
public:
    // pictureKey names the schema's picture key, uri says that key holds a file URL rather than a
    // path, and darkToo also writes picture-uri-dark.
    TGSettingsSetter(QString name, QString schema, QString pictureKey, bool uri, bool darkToo, TSystem system)
        : m_name(std::move(name)), m_schema(std::move(schema)), m_key(std::move(pictureKey)), m_uri(uri),
          m_dark(darkToo), m_system(std::move(system))
    {
    }
    QString Name() const override { return m_name; }
    TCurrent Current() override
    {
        TCurrent current;
        QByteArray picture, options;
        // A failed get, for instance when gsettings or the schema is missing, returns the empty
        // TCurrent.
        if (Get(m_key, &picture) != 0) return current;
        Get(QStringLiteral("picture-options"), &options);
        const QString option = GVariantString(options);
        // An option of none means no picture is drawn, whatever the key still holds, so no path is
        // reported; a cleared desktop reads back this way.
        if (option == QLatin1String("none")) return current;
        const QString value = GVariantString(picture);
        current.Path = m_uri ? PathOfUri(value) : value;
        // The style is -1 when the option is unknown or could not be read, since GVariantString of
        // nothing gives an empty name.
        current.Style = NearestStyle(option);
        return current;
    }
    TSetResult Set(const QString &path, int style) override
    {
        // When clearing, only the picture-options write decides success; emptying the picture keys
        // afterwards is best effort.
        if (path.isEmpty()) {
            if (!Put(QStringLiteral("picture-options"), QStringLiteral("'none'")))
                return {false, Failed()};
            Put(m_key, QStringLiteral("''"));
            if (m_dark) Put(QStringLiteral("picture-uri-dark"), QStringLiteral("''"));
            return {true, QString()};
        }
        // GNOME and Cinnamon store a file URL here, MATE the plain path.
        const QString value = m_uri ? NativeNames::FileUrl(path) : path;
        if (!Put(m_key, GVariantQuoted(value))) return {false, Failed()};
        // Older schemas have no dark variant: only the light one counts.
        if (m_dark) Put(QStringLiteral("picture-uri-dark"), GVariantQuoted(value));
        // The desktop's own way of placing it, unless that shows no picture.
        if ((style < 0 || style > 2) && ShowsNone()) style = 0;
        // A style left outside 0..2 writes no option: style -1 keeps a current "zoom", but with
        // "none" it becomes 0 and writes "centered".
        if (style >= 0 && style <= 2 &&
            !Put(QStringLiteral("picture-options"), GVariantQuoted(QString::fromLatin1(kStyleNames[style]))))
            return {false, Failed()};
        return {true, QString()};
    }

    // gsettings values can be read back, so TCheckedSetter checks each set of these setters.
    bool CanReadBack() const override { return true; }

private:
    // The result of TSystem::Run; callers take 0 as success, and out receives the printed value.
    int Get(const QString &key, QByteArray *out)
    {
        return m_system.Run(QStringLiteral("gsettings"), {QStringLiteral("get"), m_schema, key}, out);
    }
    bool ShowsNone()
    {
        QByteArray options;
        // An option that cannot be read counts as none, so Set then picks centre rather than leave
        // the new picture possibly hidden.
        return Get(QStringLiteral("picture-options"), &options) != 0 || GVariantString(options) == QLatin1String("none");
    }
    bool Put(const QString &key, const QString &value)
    {
        return m_system.Run(QStringLiteral("gsettings"), {QStringLiteral("set"), m_schema, key, value}, nullptr) == 0;
    }
    QString Failed() const { return QStringLiteral("The desktop settings (%1) could not be changed.").arg(m_schema); }

    QString m_name, m_schema, m_key;
    bool m_uri, m_dark;
    TSystem m_system;
};

// XFCE: every monitor's and workspace's last-image of xfce4-desktop.
class TXfceSetter : public TSetter {
public:
    explicit TXfceSetter(TSystem system) : m_system(std::move(system)) {}
    QString Name() const override { return QStringLiteral("xfce"); }
    TCurrent Current() override
    {
        TCurrent current;
        // Only the first listed last-image property and its image-style stand for the whole
        // desktop.
        const QStringList images = Images();
        if (images.isEmpty()) return current;
        QByteArray path, style;
        Query({QStringLiteral("-p"), images.first()}, &path);
        Query({QStringLiteral("-p"), StyleProperty(images.first())}, &style);
        bool ok = false;
        const int xfce = QString::fromUtf8(style).trimmed().toInt(&ok);
        // An image-style of 0 shows no image, so it reads back as no wallpaper, like gsettings'
        // none.
        if (ok && xfce == 0) return current;
        current.Path = QString::fromUtf8(path).trimmed();
        // 1 centred, 2 tiled, 3 stretched, 4 scaled, 5 zoomed, 6 spanning
        // screens: the nearest of centre, tile and stretch, as NearestStyle.
        static const int xfceStyles[] = {0, 1, 2, 2, 2, 2};
        // For example xfce style 4 (scaled) maps to 2; a style that cannot be parsed or lies
        // outside 1..6 gives -1.
        current.Style = ok && xfce >= 1 && xfce <= 6 ? xfceStyles[xfce - 1] : -1;
        return current;
    }
    TSetResult Set(const QString &path, int style) override
    {
        const QStringList images = Images();
        if (images.isEmpty()) return {false, QStringLiteral("The XFCE desktop has no backdrop settings.")};
        // Every monitor and workspace gets the same picture and style; the first failed write ends
        // the loop with a failure, and writes already made stay.
        for (const QString &image : images) {
            if (path.isEmpty()) {
                // Clearing only sets image-style 0; the image path is left as it is.
                if (!Put(StyleProperty(image), QStringLiteral("0"))) return {false, Failed()};
                continue;
            }
            if (!Put(image, path)) return {false, Failed()};
            int shown = style;
            // The backdrop's own way of placing it, unless that shows no picture.
            if (shown < 0 || shown > 2) {
                QByteArray current;
                bool ok = false;
                // A style that cannot be read or parsed, or 0 (no image), becomes centre; an
                // existing 1..6 leaves shown at -1, so no style is written.
                const int xfce = Query({QStringLiteral("-p"), StyleProperty(image)}, &current) == 0
                                     ? QString::fromUtf8(current).trimmed().toInt(&ok)
                                     : 0;
                if (!ok || xfce == 0) shown = 0;
            }
            // Styles 0..2 are written as xfce's 1..3 (centred, tiled, stretched), hence shown + 1.
            if (shown >= 0 && shown <= 2 && !Put(StyleProperty(image), QString::number(shown + 1))) return {false, Failed()};
        }
        return {true, QString()};
    }
    bool CanReadBack() const override { return true; }

private:
    // The image-style sibling of a last-image property: .../workspace0/last-image gives
    // .../workspace0/image-style.
    static QString StyleProperty(const QString &image) { return image.left(image.lastIndexOf(u'/')) + QStringLiteral("/image-style"); }
    int Query(QStringList args, QByteArray *out)
    {
        // Prepended in reverse order so that the call runs as xfconf-query -c xfce4-desktop
        // followed by the given arguments.
        args.prepend(QStringLiteral("xfce4-desktop"));
        args.prepend(QStringLiteral("-c"));
        return m_system.Run(QStringLiteral("xfconf-query"), args, out);
    }
    QStringList Images()
    {
        QByteArray listed;
        if (Query({QStringLiteral("-l")}, &listed) != 0) return {};
        QStringList images;
        // Lists every property of the channel and keeps those ending in /last-image; a failed
        // listing gives none, which Set reports as no backdrop settings.
        for (const QString &line : QString::fromUtf8(listed).split(u'\n', Qt::SkipEmptyParts))
            if (line.trimmed().endsWith(QLatin1String("/last-image"))) images << line.trimmed();
        return images;
    }
    bool Put(const QString &property, const QString &value)
    {
        return Query({QStringLiteral("-p"), property, QStringLiteral("-s"), value}, nullptr) == 0;
    }
    static QString Failed() { return QStringLiteral("The XFCE desktop settings could not be changed."); }
    TSystem m_system;
};

// Plasma takes a picture and nothing else.
class TPlasmaSetter : public TSetter {
public:
    explicit TPlasmaSetter(TSystem system) : m_system(std::move(system)) {}
    QString Name() const override { return QStringLiteral("kde"); }
    TCurrent Current() override { return {}; }
    TSetResult Set(const QString &path, int style) override
    {
        // Clearing is refused, since the program is only given a picture.
        if (path.isEmpty()) return {false, QStringLiteral("Plasma cannot be left without a wallpaper by Pictavio.")};
        if (m_system.Run(QStringLiteral("plasma-apply-wallpaperimage"), {path}, nullptr) != 0)
            return {false, QStringLiteral("Plasma did not take the picture as its wallpaper.")};
        // A requested style is not passed on, so success comes with a note saying so.
        if (style >= 0)
            return {true, QStringLiteral("The picture is the wallpaper; Plasma keeps its own way of placing it.")};
        return {true, QString()};
    }

private:
    TSystem m_system;
};

// LXDE's and LXQt's file managers draw the desktop.
class TPcmanfmSetter : public TSetter {
public:
    TPcmanfmSetter(QString program, TSystem system) : m_program(std::move(program)), m_system(std::move(system)) {}
    QString Name() const override { return m_program; }
    TCurrent Current() override { return {}; }
    TSetResult Set(const QString &path, int style) override
    {
        if (path.isEmpty()) return {false, QStringLiteral("This desktop cannot be left without a wallpaper by Pictavio.")};
        static const char *const modes[] = {"center", "tile", "stretch"};
        QStringList args{QStringLiteral("--set-wallpaper=") + path};
        // The mode argument is added only for 0..2; any other style passes the picture alone.
        if (style >= 0 && style <= 2) args << QStringLiteral("--wallpaper-mode=") + QLatin1String(modes[style]);
        if (m_system.Run(m_program, args, nullptr) != 0)
            return {false, QStringLiteral("%1 did not take the picture as the wallpaper.").arg(m_program)};
        return {true, QString()};
    }

private:
    QString m_program;
    TSystem m_system;
};

// feh draws the root window and remembers its call in ~/.fehbg.
class TFehSetter : public TSetter {
public:
    explicit TFehSetter(TSystem system) : m_system(std::move(system)) {}
    QString Name() const override { return QStringLiteral("feh"); }
    TCurrent Current() override
    {
        TCurrent current;
        QFile file;
        try {
            // A missing or unopenable ~/.fehbg reads as no wallpaper.
            FileSystem::OpenForReading(file, m_system.Home + QStringLiteral("/.fehbg"));
        } catch (const EFOpenError &) {
            return current;
        }
        // Matches the first --bg-MODE 'PATH' in the script, where a quote inside the path is
        // written '\''; for example --bg-fill '/p/it'\''s.jpg' gives /p/it's.jpg and style 2.
        static const QRegularExpression call(QStringLiteral("--bg-(center|tile|scale|fill|max)\\s+'((?:[^']|'\\\\'')*)'"));
        // Only the first 64 KiB of the script are searched.
        const QRegularExpressionMatch m = call.match(QString::fromUtf8(file.read(64 * 1024)));
        if (!m.hasMatch()) return current;
        current.Path = m.captured(2).replace(QStringLiteral("'\\''"), QStringLiteral("'"));
        current.Style = NearestStyle(m.captured(1));
        return current;
    }
    TSetResult Set(const QString &path, int style) override
    {
        if (path.isEmpty()) return {false, QStringLiteral("feh cannot leave the desktop without a wallpaper.")};
        // A negative style reuses the mode read from ~/.fehbg, which may itself be -1.
        if (style < 0) style = Current().Style;
        static const char *const modes[] = {"--bg-center", "--bg-tile", "--bg-scale"};
        // Any style still outside 0..2 becomes --bg-scale.
        const QString mode = QLatin1String(style >= 0 && style <= 2 ? modes[style] : modes[2]);
        // The path follows --, the usual end of options, so a path beginning with a dash is still
        // taken as the path.
        if (m_system.Run(QStringLiteral("feh"), {mode, QStringLiteral("--"), path}, nullptr) != 0)
            return {false, QStringLiteral("feh did not take the picture as the wallpaper.")};
        return {true, QString()};
    }
    bool CanReadBack() const override { return true; }

private:
    TSystem m_system;
};

class TNoSetter : public TSetter {
public:
    QString Name() const override { return QStringLiteral("none"); }
    TCurrent Current() override { return {}; }
    // Always refuses, with the shared CannotChangeText message.
    TSetResult Set(const QString &, int) override { return {false, CannotChangeText()}; }
};

// A desktop tool can end without an error and change nothing (gsettings
// without a session bus): what the desktop reads back after a set decides.
class TCheckedSetter : public TSetter {
public:
    explicit TCheckedSetter(std::unique_ptr<TSetter> inner) : m_inner(std::move(inner)) {}
    QString Name() const override { return m_inner->Name(); }
    TCurrent Current() override { return m_inner->Current(); }
    bool CanReadBack() const override { return m_inner->CanReadBack(); }
    TSetResult Set(const QString &path, int style) override
    {
        TSetResult result = m_inner->Set(path, style);
        // A failed set, or one whose setter cannot read back, is returned as the setter gave it.
        if (!result.Ok || !m_inner->CanReadBack()) return result;
        const TCurrent now = m_inner->Current();
        // A clear counts only when no path reads back; a picture counts when both cleaned paths
        // match, so /a//b.jpg equals /a/b.jpg, and an empty read-back never matches.
        const bool pictureTaken = path.isEmpty() ? now.Path.isEmpty() : SamePath(now.Path, path);
        // A desktop that shows no picture reads back no path.
        const bool styleTaken = path.isEmpty() || style < 0 || style > 2 || now.Style == style;
        // The style is checked only when one of 0..2 was asked for: asking for tile (1) and
        // reading back 2 fails the set.
        if (pictureTaken && styleTaken) return result;
        const QString shown = now.Path.isEmpty() ? QStringLiteral("no wallpaper") : QStringLiteral("\"%1\"").arg(now.Path);
        // The failure names the setter and what the desktop still shows, for example: the desktop
        // (gnome) still shows "/old.jpg".
        return {false, QStringLiteral("The wallpaper could not be changed: the desktop (%1) still shows %2.").arg(Name(), shown)};
    }

private:
    static bool SamePath(const QString &a, const QString &b) { return !a.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b); }
    std::unique_ptr<TSetter> m_inner;
};

std::unique_ptr<TSetter> DesktopSetter(const QString &desktopNames, const TSystem &system)
{
    // Names are trimmed and upper-cased and unknown ones are skipped, so "ubuntu:GNOME" passes
    // over UBUNTU and picks the gsettings GNOME setter.
    for (const QString &raw : desktopNames.split(u':', Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toUpper();
        if (name == QLatin1String("GNOME") || name == QLatin1String("UNITY") || name == QLatin1String("BUDGIE") ||
            name == QLatin1String("PANTHEON") || name == QLatin1String("GNOME-FLASHBACK"))
            return std::make_unique<TGSettingsSetter>(QStringLiteral("gnome"), QStringLiteral("org.gnome.desktop.background"),
                                                      QStringLiteral("picture-uri"), true, true, system);
        if (name == QLatin1String("X-CINNAMON") || name == QLatin1String("CINNAMON"))
            return std::make_unique<TGSettingsSetter>(QStringLiteral("cinnamon"), QStringLiteral("org.cinnamon.desktop.background"),
                                                      QStringLiteral("picture-uri"), true, false, system);
        if (name == QLatin1String("MATE"))
            return std::make_unique<TGSettingsSetter>(QStringLiteral("mate"), QStringLiteral("org.mate.background"),
                                                      QStringLiteral("picture-filename"), false, false, system);
        if (name == QLatin1String("XFCE")) return std::make_unique<TXfceSetter>(system);
        if (name == QLatin1String("KDE")) return std::make_unique<TPlasmaSetter>(system);
        if (name == QLatin1String("LXDE")) return std::make_unique<TPcmanfmSetter>(QStringLiteral("pcmanfm"), system);
        if (name == QLatin1String("LXQT")) return std::make_unique<TPcmanfmSetter>(QStringLiteral("pcmanfm-qt"), system);
    }
    // Without a known desktop, feh is used only when Installed is set and finds it.
    if (system.Installed && system.Installed(QStringLiteral("feh"))) return std::make_unique<TFehSetter>(system);
    return std::make_unique<TNoSetter>();
}

} // namespace

// Wires the real process runner, program lookup and home folder into the TSystem that every setter
// uses.
TSystem TSystem::Real()
{
    TSystem system;
    system.Run = [](const QString &program, const QStringList &args, QByteArray *output) {
        return Processes::RunAndWait(program, args, output, 15000);
    };
    system.Installed = [](const QString &program) { return !Processes::FindProgram(program).isEmpty(); };
    system.Home = Folders::HomeDir();
    return system;
}

QString CannotChangeText() { return QStringLiteral("The wallpaper of this desktop cannot be changed by Pictavio."); }

// Every setter made here is wrapped, so a set is checked whenever its setter can read back.
std::unique_ptr<TSetter> MakeSetter(const QString &desktopNames, const TSystem &system)
{
    return std::make_unique<TCheckedSetter>(DesktopSetter(desktopNames, system));
}

std::unique_ptr<TSetter> MakeSetter()
{
    // The desktop names come from XDG_CURRENT_DESKTOP; when it is unset the list is empty, leaving
    // only feh or the refusing setter.
    return MakeSetter(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), TSystem::Real());
}

} // namespace Wallpaper
