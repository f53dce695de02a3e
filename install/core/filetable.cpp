// The file table of the distribution set.
#include "install/core/filetable.h"

#include <QDir>

namespace navello {

QVector<FileSlot> fileTable() {
    struct Entry {
        int number;
        const char* source;
        const char* destination;  // nullptr: the same name
    };
    static const Entry programs[] = {
        {1, "navello.ex_", "navello"},
        {2, "navello.ini", "NAVELLO.INI"},
        {3, "sunset.bmp", nullptr},
        {4, "woodboad.bmp", nullptr},
        {5, "release.doc", nullptr},
        {21, "basic.txt", "Basic.txt"},
        {22, "copywr.txt", "Copywr.txt"},
        {23, "readme.txt", "Readme.txt"},
        {24, "surround.txt", "Surround.txt"},
        {25, "topix.txt", "Topix.txt"},
        {26, "welcome.txt", nullptr},
        {31, "navbasic.htm", nullptr},
        {32, "navcpwr.htm", nullptr},
        {33, "navdownl.htm", nullptr},
        {34, "navdtl.htm", nullptr},
        {35, "navedit.htm", nullptr},
        {36, "navhlp.htm", nullptr},
        {37, "navmore.htm", nullptr},
        {38, "navtrb.htm", nullptr},
        {39, "navver.htm", nullptr},
        {40, "navwel.htm", nullptr},
        // The help pages' style sheet, in a free slot: the pages link it.
        {41, "navello.css", nullptr},
        {51, "nvdedit1.jpg", nullptr},
        {52, "nvdedit2.jpg", nullptr},
        {53, "infob1.jpg", nullptr},
        {54, "infob2.jpg", nullptr},
        {55, "welcome.jpg", nullptr},
    };
    // The window toolkit's run-time library and the library that holds the
    // editor's grid, as the built program loads them.
    static const char* const systems[] = {"libQt6Core.so.6", "libQt6Widgets.so.6"};
    QVector<FileSlot> table;
    for (const Entry& e : programs) {
        const QString source = QString::fromLatin1(e.source);
        table.append(
            {e.number, false, source, e.destination ? QString::fromLatin1(e.destination) : source});
    }
    for (int i = 0; i < int(std::size(systems)); ++i) {
        const QString name = QString::fromLatin1(systems[i]);
        table.append({i + 1, true, name, name});
    }
    return table;
}

QStringList sampleFiles(const QString& sourceDir) {
    return QDir(QDir(sourceDir).filePath(QStringLiteral("sample")))
        .entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

}  // namespace navello
