// The layers hold: every include and every link follows the table of allowed edges in
// tests/layers.txt, includes are written from the repository root, and nothing forms a cycle.
#include "base/wholefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace navello {
namespace {

// The table: for each module the modules it may use directly.
struct Layers {
    // Keyed by module name as the table writes it, a folder such as "monitor/core" or a single
    // file such as "app/navroute.cpp". The value lists direct edges only; reach() follows them
    // further. An entry "*" stands for every module of the table.
    QHash<QString, QStringList> uses;
    // Filled from the "@qtcore" line. It bears on links only: linkViolations refuses these modules
    // any Qt6:: library but Qt6::Core, while includes in angle brackets are not looked at.
    QSet<QString> qtCoreOnly;
    QString error;  // what is wrong with the table itself

    // The module of a path from the repository root: the longest module that
    // is the path itself or a folder holding it; empty when none is.
    QString moduleOf(const QString& path) const {
        // "monitor/core/shiptrack.h" matches both "monitor" and "monitor/core", and the longer
        // name wins whatever order the hash gives them in. The slash added before comparing keeps
        // a folder "monitorx" from counting as part of "monitor".
        QString best;
        for (auto it = uses.constBegin(); it != uses.constEnd(); ++it) {
            const QString& m = it.key();
            if ((path == m || path.startsWith(m + QLatin1Char('/'))) && m.size() > best.size()) {
                best = m;
            }
        }
        return best;
    }

    // Every module the module may use, itself included.
    QSet<QString> reach(const QString& module) const {
        // The set is both the result and the record of visited modules. A module is queued only
        // when first seen, so the loop ends even on a table with a cycle; parseLayers depends on
        // that, since it calls this to find cycles.
        QSet<QString> seen{module};
        QStringList todo{module};
        while (!todo.isEmpty()) {
            const QString m = todo.takeLast();
            for (const QString& next : uses.value(m)) {
                // One "*" anywhere along the way opens the whole table, so the walk can stop here.
                // The answer is made of the table's names and does not hold "*" itself.
                if (next == QLatin1String("*")) {
                    return QSet<QString>(uses.keyBegin(), uses.keyEnd());
                }
                if (!seen.contains(next)) {
                    seen.insert(next);
                    todo.append(next);
                }
            }
        }
        return seen;
    }

    // What a file may include: its module's reach; a test beside a module's
    // sources may use the test support and the reference implementations as well.
    QSet<QString> allowedFor(const QString& file) const {
        const QString module = moduleOf(file);
        QSet<QString> allowed = reach(module);
        // The module's own folder must come directly before "tests/": for module "monitor",
        // "monitor/tests/x.cpp" qualifies and "monitor/x.cpp" does not. The union takes the full
        // reach of both test modules, so whatever they may use is open to the test as well.
        if (file.startsWith(module + QStringLiteral("/tests/"))) {
            allowed.unite(reach(QStringLiteral("tests/support")));
            allowed.unite(reach(QStringLiteral("tests/reference")));
        }
        return allowed;
    }
};

// Reads lines of the form "module: used used", then checks the names and the edges. The first
// fault found is put in error and ends the parse, which can leave the table incomplete, so callers
// test error before using the rest.
Layers parseLayers(const QString& text) {
    Layers layers;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Everything from the first # on is a comment, so a line holding only a comment becomes
        // empty and is skipped below.
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            layers.error = QStringLiteral("no colon: ") + line;
            return layers;
        }
        const QString name = line.left(colon).trimmed();
        // Names are separated by spaces, and runs of them count as one. "a:" gives an empty list:
        // a module that may use only itself.
        const QStringList others = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (name == QLatin1String("@qtcore")) {
            layers.qtCoreOnly = QSet<QString>(others.begin(), others.end());
        } else {
            // A later line for the same name replaces the earlier one.
            layers.uses.insert(name, others);
        }
    }
    // The hash has no fixed order. Sorting makes the error reported the same on each run when the
    // table has several, and the tests compare its exact text.
    QStringList modules = layers.uses.keys();
    modules.sort();
    for (const QString& module : std::as_const(modules)) {
        for (const QString& other : layers.uses.value(module)) {
            // "*" names no module, so there is nothing to look up, and its owner is not held to be
            // in a cycle on its account.
            if (other == QLatin1String("*")) {
                continue;
            }
            if (!layers.uses.contains(other)) {
                layers.error = module + QStringLiteral(" uses unknown module ") + other;
                return layers;
            }
            // An edge closes a cycle when the module can be reached again from the other end. For
            // "a: b" and "b: a", module a comes first, reach(b) is {b, a}, and the error reads
            // "cycle: a <-> b". A module that names itself is caught too, and so is one that names
            // a module holding "*", because that reaches everything.
            if (layers.reach(other).contains(module)) {
                layers.error = QStringLiteral("cycle: ") + module + QStringLiteral(" <-> ") + other;
                return layers;
            }
        }
    }
    return layers;
}

Layers readLayers() {
    return parseLayers(QString::fromUtf8(
        readWholeFile(QStringLiteral(NAVELLO_SOURCE_DIR "/tests/layers.txt")).bytes));
}

// Every quoted include of our sources under root that names no file from the
// root, or a module the including file may not use.
QStringList includeViolations(const QString& root, const Layers& layers) {
    // Multiline mode lets ^ match at the start of each line, not just of the file. Blanks are
    // accepted before and after the #, and only the quoted form matches, so system and Qt headers
    // in angle brackets pass unseen.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList problems;
    const QDir top(root);
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.inc")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = top.relativeFilePath(it.next());
        // Build trees kept inside the root and hidden folders are not our sources. The test is on
        // the start of the relative path, so "build-debug/..." is left out as well.
        if (file.startsWith(QLatin1String("build")) || file.startsWith(QLatin1Char('.'))) {
            continue;
        }
        const QString module = layers.moduleOf(file);
        // A file outside the table is itself a problem, so a new folder has to be entered there
        // before its sources pass.
        if (module.isEmpty()) {
            problems.append(file + QStringLiteral(": in no module of the table"));
            continue;
        }
        const QSet<QString> allowed = layers.allowedFor(file);
        const QString text = QString::fromUtf8(readWholeFile(it.filePath()).bytes);
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            // The name is resolved against the root alone, not the including file's folder, so a
            // header lying right beside the source still fails if named without its path. The
            // module check is then skipped, as there is no file to place.
            if (!QFileInfo(top.filePath(target)).isFile()) {
                problems.append(file + QStringLiteral(": \"") + target +
                                QStringLiteral("\" is not written from the repository root"));
                continue;
            }
            const QString used = layers.moduleOf(target);
            // A target in no module gives an empty name, which the allowed set does not hold, so
            // it is reported with empty brackets.
            if (!allowed.contains(used)) {
                problems.append(file + QStringLiteral(" (") + module +
                                QStringLiteral(") may not include ") + target +
                                QStringLiteral(" (") + used + QStringLiteral(")"));
            }
        }
    }
    // Directory iteration has no promised order; sorting lets the tests compare whole lists.
    problems.sort();
    return problems;
}

// Lines "target TAB type TAB source dir TAB sources TAB links", as the build writes them.
struct Target {
    // Taken from where the target's sources lie, not from its name; empty when no module holds
    // them.
    QString module;
    // As the build lists them, our own targets mixed with outside libraries.
    QStringList links;
};

// Makes two checks on the target list: each link against the table, then the graph of our targets
// for a cycle. It works on path text alone and opens no file, so the root need not exist.
QStringList linkViolations(const QString& targetsText, const QString& root, const Layers& layers) {
    const QDir top(root);
    QHash<QString, Target> targets;
    for (const QString& line : targetsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 5 || f[0].endsWith(QLatin1String("_tests"))) {
            continue;  // test programs link what they test
        }
        // The source directory is the fallback, used when no source of the target lies in the
        // tree.
        QString place = top.relativeFilePath(f[2]) + QStringLiteral("/");
        // The first source inside the root and outside a build folder decides the module, because
        // one directory may declare targets for several. With the root "/src", "core/a.cpp"
        // declared in "/src/monitor" becomes "monitor/core/a.cpp" and belongs to monitor/core,
        // while "/build/x_autogen/mocs.cpp" becomes a path starting with ".." and is passed over.
        for (const QString& source : f[3].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString path = top.relativeFilePath(QDir(f[2]).absoluteFilePath(source));
            if (!path.startsWith(QLatin1String("..")) && !path.startsWith(QLatin1String("build"))) {
                place = path;
                break;
            }
        }
        targets.insert(f[0],
                       {layers.moduleOf(place), f[4].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    }
    QStringList problems;
    for (auto it = targets.constBegin(); it != targets.constEnd(); ++it) {
        const QSet<QString> allowed = layers.reach(it->module);
        for (const QString& link : it->links) {
            // Only links between targets in the list are held to the table. Other names are
            // outside libraries, and of those just the Qt ones are judged, for the modules in
            // qtCoreOnly.
            if (targets.contains(link)) {
                const QString used = targets.value(link).module;
                if (!allowed.contains(used)) {
                    problems.append(it.key() + QStringLiteral(" (") + it->module +
                                    QStringLiteral(") may not link ") + link +
                                    QStringLiteral(" (") + used + QStringLiteral(")"));
                }
            } else if (layers.qtCoreOnly.contains(it->module) &&
                       link.startsWith(QLatin1String("Qt6::")) &&
                       link != QLatin1String("Qt6::Core")) {
                problems.append(it.key() + QStringLiteral(" (") + it->module +
                                QStringLiteral(") may link Qt Core only, not ") + link);
            }
        }
    }
    // A cycle among our own targets, found by a depth-first walk.
    QHash<QString, int> state;  // 1 on the walk, 2 done
    // Returns true as soon as a cycle is found, leaving path ending in the repeated target. It is
    // a std::function because the lambda has to call itself by name.
    std::function<bool(const QString&, QStringList&)> walk = [&](const QString& t,
                                                                 QStringList& path) {
        state[t] = 1;
        path.append(t);
        for (const QString& link : targets.value(t).links) {
            // Outside libraries and the test programs dropped above have no entry, so they cannot
            // be part of a cycle.
            if (!targets.contains(link)) {
                continue;
            }
            // A link to a target still on the walk closes a loop. One in state 2 was fully
            // explored without finding any and is not entered again; a target not yet met reads as
            // 0.
            if (state.value(link) == 1) {
                path.append(link);
                return true;
            }
            if (state.value(link) == 0 && walk(link, path)) {
                return true;
            }
        }
        path.removeLast();
        state[t] = 2;
        return false;
    };
    for (auto it = targets.constBegin(); it != targets.constEnd(); ++it) {
        QStringList path;
        if (state.value(it.key()) == 0 && walk(it.key(), path)) {
            // The cycle alone, told from its first name in order.
            QStringList cycle = path.mid(path.indexOf(path.last()));
            // The last name repeats the first. It is dropped so that the names can be rotated, and
            // put back at the end.
            cycle.removeLast();
            // Where the walk enters the loop depends on hash order, so the loop is turned to start
            // at its smallest name. Found as navello_state, core, it has first = 1 and is told as
            // "core -> navello_state -> core".
            const qsizetype first = cycle.indexOf(*std::min_element(cycle.begin(), cycle.end()));
            path = cycle.mid(first) + cycle.mid(0, first);
            const QString start = path.first();  // not a reference into the list it grows
            path.append(start);
            problems.append(QStringLiteral("link cycle: ") + path.join(QStringLiteral(" -> ")));
            break;  // the walk stopped half-way: one cycle is told
        }
    }
    problems.sort();
    return problems;
}

TEST(Layering, TheTreeFollowsTheTable) {
    const Layers layers = readLayers();
    // A faulty table stops the test here, since its edges would give misleading violations below.
    ASSERT_TRUE(layers.error.isEmpty()) << layers.error.toStdString();
    EXPECT_EQ(includeViolations(QStringLiteral(NAVELLO_SOURCE_DIR), layers), QStringList());
    const FileReadResult targets =
        readWholeFile(QStringLiteral(NAVELLO_BINARY_DIR "/layering/targets.txt"));
    ASSERT_TRUE(targets.exists);
    const QStringList links = linkViolations(QString::fromUtf8(targets.bytes),
                                             QStringLiteral(NAVELLO_SOURCE_DIR), layers);
    EXPECT_EQ(links, QStringList());
    // The check saw the real graph: the main program reaches the hub.
    EXPECT_TRUE(targets.bytes.contains("navello\tEXECUTABLE"));
}

// Each library of ours was linked whole, alone with what it states it needs,
// into a program of its own: the build proves that each links alone.
TEST(Layering, EveryLibraryLinksAlone) {
    const FileReadResult targets =
        readWholeFile(QStringLiteral(NAVELLO_BINARY_DIR "/layering/targets.txt"));
    ASSERT_TRUE(targets.exists);
    int libraries = 0;
    for (const QString& line : QString::fromUtf8(targets.bytes).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // The text ends in a line break and empty parts are kept by this split, so short lines
        // have to be passed over before f[1] is read.
        if (f.size() < 2 || f[1] != QLatin1String("STATIC_LIBRARY") ||
            !f[0].startsWith(QLatin1String("navello_"))) {
            continue;
        }
        ++libraries;
        EXPECT_TRUE(
            QFileInfo(QStringLiteral(NAVELLO_BINARY_DIR "/layering/linkalone/linkalone_") + f[0])
                .isExecutable())
            << f[0].toStdString();
    }
    // Without a lower bound, a list that matched no library would pass with nothing checked.
    EXPECT_GT(libraries, 10);
}

// The path is relative to root and its folders are made as needed. A failed ASSERT leaves only
// this helper, not the calling test, though the test is still marked as failed.
void writeFile(const QDir& root, const QString& path, const QByteArray& text) {
    ASSERT_TRUE(root.mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(writeWholeFile(root.filePath(path), text).ok());
}

// Runs the real table over a small made-up tree, so a change to the edges in tests/layers.txt can
// change what is expected here.
TEST(Layering, ProbeIncludesAreCaught) {
    const Layers layers = readLayers();
    QTemporaryDir dir;
    const QDir root(dir.path());
    writeFile(root, QStringLiteral("monitor/mainwindow.h"), "#pragma once\n");
    writeFile(root, QStringLiteral("monitor/core/shiptrack.h"), "#pragma once\n");
    writeFile(root, QStringLiteral("routedata/routedata.h"), "#pragma once\n");
    writeFile(root, QStringLiteral("infowindows/infowindow.h"), "#pragma once\n");
    // Allowed: a window its own core, a core the records below it.
    writeFile(root, QStringLiteral("monitor/chartscene.cpp"),
              "#include \"monitor/core/shiptrack.h\"\n");
    writeFile(root, QStringLiteral("monitor/core/chartlayout.cpp"),
              "#include \"routedata/routedata.h\"\n#include <QString>\n");
    writeFile(root, QStringLiteral("gtfs/core/gtfsexport.cpp"),
              "#include \"monitor/core/shiptrack.h\"\n");
    // Refused: each of these.
    writeFile(root, QStringLiteral("monitor/core/probe.cpp"),
              "#include \"monitor/mainwindow.h\"\n");
    // shiptrack.h does exist in this same folder; the refusal is for the way it is named.
    writeFile(root, QStringLiteral("monitor/core/relative.cpp"), "#include \"shiptrack.h\"\n");
    writeFile(root, QStringLiteral("gtfs/core/probe.cpp"), "#include \"monitor/mainwindow.h\"\n");
    // The odd spacing checks that the include pattern allows blanks around the #.
    writeFile(root, QStringLiteral("routedata/upward.cpp"),
              "  #  include \"monitor/core/shiptrack.h\"\n");
    writeFile(root, QStringLiteral("app/navroute.cpp"), "#include \"monitor/mainwindow.h\"\n");
    writeFile(root, QStringLiteral("install/main.cpp"), "#include \"routedata/routedata.h\"\n");
    writeFile(root, QStringLiteral("monitor/mainwindow.cpp"),
              "#include \"infowindows/infowindow.h\"\n");
    writeFile(root, QStringLiteral("stray/file.cpp"), "\n");

    const QStringList problems = includeViolations(dir.path(), layers);
    // In sorted order and compared as a whole, so the list also proves that the three allowed
    // files above raise nothing.
    const QStringList expected{
        QStringLiteral(
            "app/navroute.cpp (app/navroute.cpp) may not include monitor/mainwindow.h (monitor)"),
        QStringLiteral(
            "gtfs/core/probe.cpp (gtfs/core) may not include monitor/mainwindow.h (monitor)"),
        QStringLiteral(
            "install/main.cpp (install) may not include routedata/routedata.h (routedata)"),
        QStringLiteral(
            "monitor/core/probe.cpp (monitor/core) may not include monitor/mainwindow.h (monitor)"),
        QStringLiteral(
            "monitor/core/relative.cpp: \"shiptrack.h\" is not written from the repository root"),
        QStringLiteral("monitor/mainwindow.cpp (monitor) may not include infowindows/infowindow.h "
                       "(infowindows)"),
        QStringLiteral("routedata/upward.cpp (routedata) may not include monitor/core/shiptrack.h "
                       "(monitor/core)"),
        QStringLiteral("stray/file.cpp: in no module of the table"),
    };
    EXPECT_EQ(problems, expected);
}

TEST(Layering, ProbeLinksAndCyclesAreCaught) {
    const Layers layers = readLayers();
    const QString root = QStringLiteral("/src");
    // The windows target links Qt6::Widgets and is not reported, as the Qt Core limit covers
    // core's module but not monitor. some_tests links two programs' worth of targets and is left
    // out by its suffix.
    const QString targets = QStringLiteral(
        "core\tSTATIC_LIBRARY\t/src/monitor\tcore/a.cpp;/build/x_autogen/"
        "mocs.cpp\tnavello_state;Qt6::Widgets\n"
        "navello_state\tSTATIC_LIBRARY\t/src/state\tappstate.cpp\tcore\n"
        "windows\tSTATIC_LIBRARY\t/src/monitor\tmainwindow.cpp\tcore;Qt6::Widgets\n"
        "navroute\tEXECUTABLE\t/src/app\tnavroute.cpp\twindows\n"
        "some_tests\tEXECUTABLE\t/src/monitor\ttests/t.cpp\twindows;navroute\n");
    // The link from navello_state to core counts twice, once as an edge the table refuses and once
    // as part of the cycle. The opposite link, from core to navello_state, is allowed and appears
    // only in the cycle.
    const QStringList expected{
        QStringLiteral("core (monitor/core) may link Qt Core only, not Qt6::Widgets"),
        QStringLiteral("link cycle: core -> navello_state -> core"),
        QStringLiteral("navello_state (state) may not link core (monitor/core)"),
        QStringLiteral("navroute (app/navroute.cpp) may not link windows (monitor)"),
    };
    EXPECT_EQ(linkViolations(targets, root, layers), expected);

    EXPECT_EQ(parseLayers(QStringLiteral("a: b\nb: a\n")).error, QStringLiteral("cycle: a <-> b"));
    EXPECT_EQ(parseLayers(QStringLiteral("a: c\n")).error,
              QStringLiteral("a uses unknown module c"));
}

}  // namespace
}  // namespace navello
