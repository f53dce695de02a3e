// Comments in the program's own words: no step numbers and no section
// references of an outside document, in any source file of ours.
#include "base/wholefile.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace navello {
namespace {

// What a comment must not say, as mature projects keep such a list.
const QRegularExpression kBanned[] = {
    QRegularExpression(QStringLiteral("\\b[Ss]teps? \\d")),  // a step's number
    QRegularExpression(
        QStringLiteral("^\\d{1,2}[a-z]?(?:-\\d{1,2}[a-z]?)?\\.(?:\\s|$)")),  // "2-4."
    // A numbered section of an outside document.
    QRegularExpression(QStringLiteral("\\b(?:Part|Section|Chapter) \\d+\\.\\d+")),
    QRegularExpression(QStringLiteral("\\b[Ss]pec(?:ification)?s?\\b")),
    QRegularExpression(QStringLiteral("\u00a7")),
};

// The text of a line's comment, if it has one.
QString commentOf(const QString& line) {
    static const QRegularExpression slashes(QStringLiteral("(?:^|\\s)//+\\s?(.*)$"));
    static const QRegularExpression block(QStringLiteral("^\\s*/?\\*+\\s?(.*)$"));
    if (const auto m = slashes.match(line); m.hasMatch()) {
        return m.captured(1);
    }
    if (const auto m = block.match(line); m.hasMatch()) {
        return m.captured(1);
    }
    return {};
}

// "file:line: comment" for every banned comment under the root.
QStringList bannedComments(const QString& root) {
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("build")) ||
            relative == QLatin1String("tests/comments_test.cpp")) {
            continue;
        }
        const QStringList lines = QString::fromUtf8(readWholeFile(path).bytes).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString comment = commentOf(lines[i]).trimmed();
            for (const QRegularExpression& banned : kBanned) {
                if (!comment.isEmpty() && banned.match(comment).hasMatch()) {
                    found.append(QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(comment));
                    break;
                }
            }
        }
    }
    found.sort();
    return found;
}

TEST(Comments, SayWhatTheCodeDoesInTheProgramsOwnWords) {
    EXPECT_EQ(bannedComments(QStringLiteral(NAVELLO_SOURCE_DIR)), QStringList());
}

TEST(Comments, ProbeStepNumbersAndReferencesAreCaught) {
    QTemporaryDir dir;
    const QString text = QStringLiteral(
        "// The ship's place.\n"
        // The banned texts are split here so that this file says none of them.
        "int a;  // Ste"
        "p 5b: the extremes\n"
        "    // 2-4.\n"
        "/* see Sect"
        "ion 4.1 */\n"
        "const char* url = \"http://example.invalid/step 1\";\n"
        "// 3 ships, 2.5 knots, timetables through\n"
        "// 2026.\n");
    ASSERT_EQ(writeWholeFile(dir.filePath(QStringLiteral("probe.cpp")), text.toUtf8()).error(),
              QString());
    EXPECT_EQ(bannedComments(dir.path()), (QStringList{QStringLiteral("probe.cpp:2: Ste"
                                                                      "p 5b: the extremes"),
                                                       QStringLiteral("probe.cpp:3: 2-4."),
                                                       QStringLiteral("probe.cpp:4: see Sect"
                                                                      "ion 4.1 */")}));
}

}  // namespace
}  // namespace navello
