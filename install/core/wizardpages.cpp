// The installer's page table and fixed texts.
#include "install/core/wizardpages.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "install/core/filetable.h"

#include <QDir>
#include <QFileInfo>

namespace navello {
namespace {

// Joins the items with CR LF after each one, the last included. An empty QString as an item
// therefore gives a blank line in the guide.
QString lines(std::initializer_list<QString> items) {
    QString text;
    for (const QString& line : items) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

// A label and a path on one line when they fit the guide box, else the path
// on a line of its own, so that the box never breaks it inside.
QString labelledPath(const QString& label, const QString& path) {
    // The limit counts UTF-16 units, and the tab counts as one. The installation label has 15, so
    // with the tab a path of up to 24 stays beside it (15 + 1 + 24 = 40) and one of 25 moves to
    // its own line.
    const QString line = label + QLatin1Char('\t') + path;
    return line.size() > 40 ? label + QStringLiteral("\r\n") + path : line;
}

}  // namespace

// Returns the page as plain data and touches no widget; InstallerWindow::showPage applies it. The
// struct's defaults show both buttons and hide the directory box, so each case sets just what
// differs. The directories appear in the texts of pages 4 and 6, and notInstalled matters on the
// last page alone.
WizardPage wizardPage(int page, const QString& installDir, const QString& windowsDir,
                      int notInstalled) {
    WizardPage p;
    p.pageLabel = QStringLiteral("Page %1/6").arg(page);
    switch (page) {
        case 1:
            p.title = QStringLiteral("WELCOME!");
            p.guide = lines({QStringLiteral("ようこそ") + kProduct + QLatin1Char(' ') + kVersion +
                             QStringLiteral("へ。ｲﾝｽﾄｰﾙを始めるには「次へ」をｸﾘｯｸして下さい。")});
            // Back stays visible but greyed here, since there is no page before this one.
            p.backEnabled = false;
            break;
        case 2:
            p.title = QStringLiteral("PLEASE ENTER DIRECTORY FOR INSTALLING.");
            p.guide = lines(
                {QStringLiteral("NAVELLOをｲﾝｽﾄｰﾙするﾃﾞｨﾚｸﾄﾘを指定して「次へ」をｸﾘｯｸして下さい。")});
            p.directoryShown = true;
            break;
        case 3:
            p.title = QStringLiteral("PLEASE ENTER YOUR WINDOWS'S DIRECTORY.");
            p.guide = lines(
                {QStringLiteral("Windows がｲﾝｽﾄｰﾙされているﾃﾞｨﾚｸﾄﾘを指定して「次へ」をｸﾘｯｸして"
                                "下さい。"),
                 QString(), QStringLiteral("通常 Windows は下記のﾃﾞｨﾚｸﾄﾘにｲﾝｽﾄｰﾙされています。"),
                 QStringLiteral("DOS/Vマシンの場合\t\t\tC:\\Windows"),
                 QStringLiteral("NECの9801,9821ｼﾘｰｽﾞの場合\t\tA:\\Windows")});
            p.directoryShown = true;
            break;
        case 4:
            p.title = QStringLiteral("PLEASE CHECK AGAIN!");
            p.guide = lines(
                {QStringLiteral("下記の設定でｲﾝｽﾄｰﾙします。よろしいですか？"), QString(),
                 labelledPath(QStringLiteral("ｲﾝｽﾄｰﾙ先ﾃﾞｨﾚｸﾄﾘ："), installDir),
                 labelledPath(QStringLiteral("Windows ﾃﾞｨﾚｸﾄﾘ："), windowsDir),
                 QStringLiteral("上記の設定でｺﾋﾟｰを開始する場合は「次へ」をｸﾘｯｸして下さい。設定を"
                                "やり直すには「戻る」をｸﾘｯｸして下さい。")});
            break;
        case 5:
            p.title = QStringLiteral("COPYING...");
            // The guide is left empty: during the copy the window fills it from the progress
            // callback. With both buttons hidden the user cannot change pages while files are
            // being written.
            p.backShown = p.nextShown = false;
            break;
        // Any number outside 1 to 5 lands here; the window passes 6.
        default:
            p.title = QStringLiteral("INSTALLING HAS DONE. ENJOY YOUR NAVELLO!");
            // The program by the name it is installed under (slot 1's), the one the user starts.
            p.guide =
                lines({QStringLiteral("ｲﾝｽﾄｰﾙは正常に終了しました。ｲﾝｽﾄｰﾙしたﾃﾞｨﾚｸﾄﾘ"), installDir,
                       QStringLiteral("から ") + fileTable().front().destination +
                           QStringLiteral(" をﾀﾞﾌﾞﾙｸﾘｯｸしてﾅﾍﾞﾛをお楽しみ下さい。"),
                       QString(), QStringLiteral("  Have a Nice Voyage! Enjoy Your Navello!")});
            // With failures the title and guide just set are replaced, while the hidden buttons
            // below apply to both outcomes. The count goes in through arg, but installDir is a
            // separate item, so a percent sign in the path is not taken for a place marker.
            if (notInstalled > 0) {
                p.title = QStringLiteral("INSTALLING HAS ENDED WITH ERRORS.");
                p.guide =
                    lines({QStringLiteral("ｲﾝｽﾄｰﾙは終了しましたが、%1個のﾌｧｲﾙをｲﾝｽﾄｰﾙできません"
                                          "でした。ｲﾝｽﾄｰﾙしたﾃﾞｨﾚｸﾄﾘ")
                               .arg(notInstalled),
                           installDir,
                           QStringLiteral("の書き込みの許可とﾃﾞｨｽｸを確認して、もういちどｲﾝｽﾄｰﾙ"
                                          "ﾌﾟﾛｸﾞﾗﾑを起動してみて下さい。")});
            }
            p.backShown = p.nextShown = false;
            break;
    }
    return p;
}

// Gives the path only and creates nothing. The folder name is the same one chooserText appends, so
// the two must change together.
QString defaultInstallDir() {
    return joinPath(QDir::homePath(), QStringLiteral("nav121"));
}

QString versionStamp(const QString& path) {
    const QFileInfo info(path);
    // A missing file has no modification time to format, so the stamp is left empty and the rights
    // notice shows nothing in its place.
    if (!info.exists()) {
        return {};
    }
    return formatInstant(instantOf(info.lastModified()), QStringLiteral("yyyymmddhhmmss"));
}

// Takes finished stamps rather than paths; the window reads both once at start and shows the
// result in Label4, from where the version box reuses it.
QString rightsNotice(const QString& installerStamp, const QString& programStamp) {
    return QStringLiteral("Copyright (C) NAVELLO project. All rights reserved.") +
           QStringLiteral("  INSTPG: ") + installerStamp + QStringLiteral(" / ") +
           QStringLiteral("MAINPG: ") + programStamp;
}

// The date and size are read from the file at each call, while the notice comes ready-made from
// the caller and is put last.
QString versionBoxText(const QString& installerPath, const QString& notice) {
    const QFileInfo info(installerPath);
    return kProduct + QLatin1Char(' ') + kVersion + QLatin1Char('\r') + kTitle +
           QStringLiteral("\r\rVersion Information -install.exe-\rLast Updated on ") +
           dateTimeText(instantOf(info.lastModified())) + QStringLiteral("   ") +
           QString::number(info.size()) + QStringLiteral("bytes\r\r") + notice;
}

QString chooserText(const QString& listDir, bool installMode) {
    QString dir = listDir;
    // Stops at one character so that the root keeps its slash: "/home/a/" becomes "/home/a", and
    // "//" becomes "/".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) {
        dir.chop(1);
    }
    // The root is turned into an empty string so that the suffix below gives "/nav121" and not
    // "//nav121". In the Windows mode the empty string is turned back into "/".
    if (dir == QLatin1String("/")) {
        dir.clear();
    }
    return installMode ? dir + QStringLiteral("/nav121")
                       : (dir.isEmpty() ? QStringLiteral("/") : dir);
}

}  // namespace navello
