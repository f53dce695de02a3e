// The fonts the build's pictures are drawn with: a fontconfig file of the
// build's own that offers the named font files and nothing else.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace navello {

// What is wrong with a fontconfig file for the pictures: a font file it offers
// that is not one of the named ones, a named one it does not offer, or the
// file itself unreadable. Empty when it offers exactly the named files.
QStringList renderFontProblems(const QString& configFile, const QStringList& namedFiles);

// Makes the build's fontconfig file the one of this process, before any
// application or font exists; says why on stderr and returns false when it
// offers other fonts than the build names.
bool useRenderFonts(const char* tool);

// Every requested family resolves to the expected one (after the program's
// substitutions); says which does not on stderr. Needs the application.
bool familiesResolve(const char* tool,
                     std::initializer_list<std::pair<const char*, const char*>> expected);

}  // namespace navello
