/*
 * Turns a font-family value into the name of one installed family. The value is split into names,
 * which are tried in order, a generic one through the setting that stands for it, until an
 * installed font satisfies one; after the list come a standard font and then a face the
 * configuration may pick freely. The test for an installed family has two builds, one asking
 * fontconfig and one asking Qt's font database, and both use the same metric classes. Answers are
 * kept in one table for the process, guarded by a mutex.
 */
#include "rendering/fontchoice.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#ifdef TINYSVG_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Families drawn to the same metrics: one stands for another.
const char *const MetricClasses[][3] = {
    {"arial", "arimo", "liberation sans"},
    {"times new roman", "tinos", "liberation serif"},
    {"courier new", "cousine", "liberation mono"},
    {"calibri", "carlito", nullptr},
    {"cambria", "caladea", nullptr},
    {"symbol", "symbol neu", nullptr},
};

// Gives the row of the table that holds the name, in any case, or -1. Unused places in a row are
// null and have to be skipped before the comparison.
int metricClass(const QString &family)
{
    const QByteArray name = family.toLower().toUtf8();
    for (int c = 0; c < int(sizeof(MetricClasses) / sizeof(MetricClasses[0])); ++c) {
        for (const char *member : MetricClasses[c]) {
            if (member && name == member)
                return c;
        }
    }
    return -1;
}

bool metricCompatible(const QString &asked, const QString &found)
{
    const int c = metricClass(asked);
    return c >= 0 && c == metricClass(found);
}

// Names every browser also tries under their other spelling.
QString alternateName(const QString &family)
{
    const QString name = family.toLower();
    if (name == QLatin1String("arial"))
        return QStringLiteral("Helvetica");
    if (name == QLatin1String("helvetica"))
        return QStringLiteral("Arial");
    if (name == QLatin1String("courier"))
        return QStringLiteral("Courier New");
    if (name == QLatin1String("courier new"))
        return QStringLiteral("Courier");
    if (name == QLatin1String("times"))
        return QStringLiteral("Times New Roman");
    if (name == QLatin1String("times new roman"))
        return QStringLiteral("Times");
    return QString();
}

// Names that may resolve to any face: the configuration's own generic names.
bool fallbackAllowed(const QString &family)
{
    const QString name = family.toLower();
    return name == QLatin1String("sans") || name == QLatin1String("serif") || name == QLatin1String("monospace");
}

#ifdef TINYSVG_HAVE_FONTCONFIG

// The string fontconfig hands out belongs to the pattern, so it is copied here and outlives it. An
// empty result also tells the caller that there is no value at this index.
QString fcString(FcPattern *pattern, const char *object, int id)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, id, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// The family fontconfig gives for \a family, when a browser takes it.
QString installedFamily(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // Read after the substitutions, which may put another family in front of the requested one; a
    // match for that family counts below as a match for the request.
    const QString configured = fcString(pattern, FC_FAMILY, 0);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return QString();
    const QString found = fcString(match, FC_FAMILY, 0);
    // FcFontMatch gives the nearest font even when the family is missing, so its answer has to be
    // checked. A font can carry several family names, and they are compared until one fits or the
    // index runs out: asked for Arial, a font named Liberation Sans passes through their shared
    // metric class. What is returned is still the font's first name.
    bool accepted = fallbackAllowed(family);
    for (int id = 0; !accepted; ++id) {
        const QString matched = fcString(match, FC_FAMILY, id);
        if (matched.isEmpty())
            break;
        accepted = matched.compare(configured, Qt::CaseInsensitive) == 0
            || matched.compare(family, Qt::CaseInsensitive) == 0 || metricCompatible(family, matched);
    }
    FcPatternDestroy(match);
    return accepted ? found : QString();
}

#else

QString installedFamily(const QString &family)
{
    if (fallbackAllowed(family)) {
        QFont font;
        const QString name = family.toLower();
        font.setStyleHint(name == QLatin1String("serif")       ? QFont::Serif
                              : name == QLatin1String("monospace") ? QFont::Monospace
                                                                   : QFont::SansSerif);
        // The style hint has to be set before this, as defaultFamily() answers for the current
        // hint.
        font.setFamily(font.defaultFamily());
        return QFontInfo(font).family();
    }
    const QStringList installed = QFontDatabase().families();
    for (const QString &candidate : installed) {
        if (candidate.compare(family, Qt::CaseInsensitive) == 0 || metricCompatible(family, candidate))
            return candidate;
    }
    return QString();
}

#endif

QString namedFamily(const QString &family)
{
    QString found = installedFamily(family);
    if (found.isEmpty()) {
        // One step only, because the alternate names come in pairs that lead back to each other.
        // Helvetica can reach Liberation Sans this way, through Arial.
        const QString other = alternateName(family);
        if (!other.isEmpty())
            found = installedFamily(other);
    }
    return found;
}

// What a browser's settings put in place of a generic family; empty for
// one it passes over.
QString genericSetting(const QString &generic)
{
    if (generic == QLatin1String("serif"))
        return QStringLiteral("Times New Roman");
    if (generic == QLatin1String("sans-serif"))
        return QStringLiteral("Arial");
    if (generic == QLatin1String("monospace"))
        return QStringLiteral("Monospace");
    if (generic == QLatin1String("cursive"))
        return QStringLiteral("Comic Sans MS");
    if (generic == QLatin1String("fantasy"))
        return QStringLiteral("Impact");
    if (generic == QLatin1String("system-ui"))
        return QStringLiteral("sans");
    return QString();
}

QString choose(const QString &fontFamily)
{
    QString firstGeneric;
    const QStringList list = FontChoice::families(fontFamily);
    for (const QString &family : list) {
        QString found;
        if (FontChoice::isGeneric(family)) {
            // The ui-* families mean nothing off macOS: passed over as unknown names.
            const QString generic = family.toLower();
            const QString setting = genericSetting(generic);
            if (!setting.isEmpty()) {
                // Only a generic name with a setting is remembered, so "ui-serif, monospace"
                // leaves monospace here for the last resort.
                if (firstGeneric.isEmpty())
                    firstGeneric = generic;
                found = namedFamily(setting);
            }
        } else {
            found = namedFamily(family);
        }
        if (!found.isEmpty())
            return found;
    }
    QString found = namedFamily(QStringLiteral("Times New Roman"));
    if (found.isEmpty()) {
        // The last resort has to be a name that is accepted with whatever face is found. The name
        // sans-serif is not one of these, so it becomes sans, as do cursive, fantasy, system-ui
        // and a list without generic names.
        const QString last = firstGeneric == QLatin1String("serif") || firstGeneric == QLatin1String("monospace")
            ? firstGeneric
            : QStringLiteral("sans");
        found = installedFamily(last);
    }
    return found;
}

} // namespace

QStringList FontChoice::families(const QString &fontFamily)
{
    QStringList list;
    QString current;
    QChar quote;
    bool quoted = false;
    // Ends a name at a comma or at the end of the value. Quoted text is kept exactly, unquoted
    // text has its spaces trimmed and collapsed, and an empty name is dropped, so a doubled or
    // trailing comma adds nothing.
    const auto finish = [&]() {
        const QString name = quoted ? current : current.simplified();
        if (!name.isEmpty())
            list.append(name);
        current.clear();
        quoted = false;
    };
    for (const QChar c : fontFamily) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                current.append(c);
        } else if (c == QLatin1Char(',')) {
            finish();
        } else if (quoted) {
            continue; // what follows a quoted name up to the comma
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            quoted = true;
            current.clear();
        } else {
            current.append(c);
        }
    }
    finish();
    return list;
}

bool FontChoice::isGeneric(const QString &family)
{
    static const char *const Generic[] = {"serif",        "sans-serif", "monospace",     "cursive",
                                          "fantasy",      "system-ui",  "ui-serif",      "ui-sans-serif",
                                          "ui-monospace", "ui-rounded", "math",          "emoji",
                                          "fangsong"};
    const QByteArray name = family.toLower().toUtf8();
    for (const char *generic : Generic) {
        if (name == generic)
            return true;
    }
    return false;
}

QString FontChoice::resolve(const QString &fontFamily)
{
    static QMutex mutex;
    static QHash<QString, QString> chosen;
    const QString key = fontFamily.trimmed();
    {
        QMutexLocker lock(&mutex);
        const auto it = chosen.constFind(key);
        if (it != chosen.constEnd())
            return it.value();
    }
    // The lock is not held during the search, so other lookups need not wait for it. Two threads
    // may then work out the same key, and the later insert simply replaces the earlier entry.
    const QString family = choose(key);
    QMutexLocker lock(&mutex);
    chosen.insert(key, family);
    return family;
}
