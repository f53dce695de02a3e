// The build's fonts for its pictures, loaded and checked through fontconfig.
#include "tools/renderfonts.h"

#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>

namespace navello {

namespace {

// Loads a fontconfig file of its own and compares the fonts it offers with a list of named files.
// loadConfig builds the configuration, problemsOf does the comparison, and renderFontProblems and
// useRenderFonts both go through the two. Only useRenderFonts makes the configuration the current
// one, and only when there are no problems. familiesResolve is the later step: it asks Qt which
// family it really draws with, so it needs a running application.
struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// The configuration of the file with its fonts scanned, or none when it does not parse.
Config loadConfig(const QString& configFile) {
    // Starts from an empty configuration, not the system's default, so the fonts come from what
    // the file names.
    Config config(FcConfigCreate());
    if (!config ||
        !FcConfigParseAndLoad(
            config.get(), reinterpret_cast<const FcChar8*>(configFile.toLocal8Bit().constData()),
            FcTrue) ||
        !FcConfigBuildFonts(config.get())) {
        return nullptr;
    }
    return config;
}

// A file that does not exist has no canonical path; its own path is kept so that it can still be
// compared and reported.
QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

// Checks both directions. With A and B named and A and C offered, it reports C as not named and B
// as not offered.
QStringList problemsOf(FcConfig* config, const QStringList& namedFiles) {
    QSet<QString> named;
    for (const QString& file : namedFiles) {
        named.insert(canonical(file));
    }
    QSet<QString> offered;
    QStringList problems;
    if (FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem)) {
        for (int i = 0; i < fonts->nfont; ++i) {
            // The string belongs to the pattern and must not be freed.
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
                continue;
            }
            const QString path = canonical(QString::fromLocal8Bit(reinterpret_cast<char*>(file)));
            // One file can hold several faces and so turn up more than once; offered keeps it from
            // being reported twice.
            if (!named.contains(path) && !offered.contains(path)) {
                problems.append(QStringLiteral("offers a font the build does not name: ") + path);
            }
            offered.insert(path);
        }
    }
    for (const QString& file : namedFiles) {
        if (!offered.contains(canonical(file))) {
            problems.append(QStringLiteral("does not offer the named font ") + file);
        }
    }
    return problems;
}

}  // namespace

QStringList renderFontProblems(const QString& configFile, const QStringList& namedFiles) {
    const Config config = loadConfig(configFile);
    if (!config) {
        return {QStringLiteral("cannot read ") + configFile};
    }
    return problemsOf(config.get(), namedFiles);
}

bool useRenderFonts(const char* tool) {
    const QString file = QStringLiteral(NAVELLO_FONTCONFIG_FILE);
    // The build passes the font files as one string, separated by bars.
    const QStringList named = QStringLiteral(NAVELLO_RENDER_FONT_FILES).split(u'|');
    const Config config = loadConfig(file);
    const QStringList problems =
        config ? problemsOf(config.get(), named) : QStringList{QStringLiteral("cannot read it")};
    for (const QString& problem : problems) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, qPrintable(file), qPrintable(problem));
    }
    if (!problems.isEmpty()) {
        return false;
    }
    // Fontconfig keeps a reference of its own: the configuration stays for Qt.
    return FcConfigSetCurrent(config.get());
}

bool familiesResolve(const char* tool,
                     std::initializer_list<std::pair<const char*, const char*>> expected) {
    bool ok = true;
    // Goes on after a mismatch, so one run reports each wrong family.
    for (const auto& [requested, family] : expected) {
        const QString resolved = QFontInfo(QFont(QString::fromUtf8(requested))).family();
        if (resolved != QString::fromUtf8(family)) {
            std::fprintf(stderr, "%s: the font %s is drawn with %s, not %s\n", tool, requested,
                         qPrintable(resolved), family);
            ok = false;
        }
    }
    return ok;
}

}  // namespace navello
