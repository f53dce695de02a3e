// The temporary directory search of the installer.
#include "install/core/tempdir.h"

#include "base/wholefile.h"
#include "platform/core/dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace navello {
namespace {

// Builds the message that createTemporaryDirectory shows in each round of its question loop. The
// adjacent literals form one string, \r breaks its lines, and the single %1 takes the last path
// tried.
QString explanation(const QString& tried) {
    return QStringLiteral(
               "ｲﾝｽﾄｰﾗｰﾌﾟﾛｸﾞﾗﾑはｲﾝｽﾄｰﾙｶﾞｲﾄﾞ用ﾃﾝﾎﾟﾗﾘﾌｧｲﾙを格納するﾃﾞｨﾚｸﾄﾘとして\r%1\r"
               "を選択しましたが、下記のいずれかの理由により実行できませんでした。\r"
               "　なおﾃﾞﾌｫﾙﾄで指定された、c:\\nav_temp / c:\\temp_nav / a:\\nav_temp / "
               "a:\\temp_nav "
               "はすでに検索済です。\r\r"
               "1) "
               "パスが通っていない、もしくは書き込み禁止のメディアであるため。処理を一旦停止した。"
               "\r"
               "2) "
               "すでに同名のﾃﾞｨﾚｸﾄﾘがあるため、予期せぬﾌｧｲﾙ削除が起きてしまわないよう処理を一旦停止"
               "した。 \r\r"
               "ｲﾝｽﾄｰﾙを進行するためためには、ﾃﾞｨｽｸ上に現時点で存在していない、新しいﾃﾞｨﾚｸﾄﾘを作成"
               "す"
               "る必要があります。\r"
               "OK をｸﾘｯｸして、ﾃﾝﾎﾟﾗﾘﾌｧｲﾙを格納するための新しいﾃﾞｨﾚｸﾄﾘ名を指定してください。\r"
               "ｲﾝｽﾄｰﾙが正常に終了すると、新しく作成されたﾃﾝﾎﾟﾗﾘﾃﾞｨﾚｸﾄﾘは自動的に削除されます。\r\r"
               "ｷｬﾝｾﾙをｸﾘｯｸするとｲﾝｽﾄｰﾗｰﾌﾟﾛｸﾞﾗﾑは終了されます。")
        .arg(tried);
}

}  // namespace

// Works in two stages: a silent search through four fixed names, then a dialog loop that ends with
// a directory created here or with nullopt when the user cancels the explanation.
std::optional<QString> createTemporaryDirectory(const QString& systemTemp, const QString& sourceDir,
                                                Dialogs& dialogs) {
    const QString candidates[] = {joinPath(systemTemp, QStringLiteral("nav_temp")),
                                  joinPath(systemTemp, QStringLiteral("temp_nav")),
                                  joinPath(sourceDir, QStringLiteral("nav_temp")),
                                  joinPath(sourceDir, QStringLiteral("temp_nav"))};
    // Holds the last name tried beyond the search: with all four taken it is temp_nav in
    // sourceDir, which the explanation names and the input box offers as its starting text.
    QString tried;
    for (const QString& c : candidates) {
        tried = c;
        if (QFileInfo::exists(c)) {
            continue;
        }
        QDir().mkdir(c);
        return c;
    }
    for (;;) {
        // This message is the loop's one way to give up; any answer but Ok reports the failed
        // installation and returns nullopt.
        if (dialogs.message(QStringLiteral("ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞを指定してください。"), explanation(tried),
                            Buttons::OkCancel, Answer::Ok) != Answer::Ok) {
            dialogs.message(programTitle(),
                            QStringLiteral("ｲﾝｽﾄｰﾙは失敗しました。ｲﾝｽﾄｰﾙするにはもう一度 "
                                           "Install.exe を実行し直してください。"));
            return std::nullopt;
        }
        const auto name = dialogs.input(
            QStringLiteral("ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞの指定"),
            QStringLiteral(
                "ｲﾝｽﾄｰﾙｶﾞｲﾄﾞ用ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞを指定してください。\r"
                "ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞについての説明を見たいときはいったんｷｬﾝｾﾙをｸﾘｯｸしてください。"),
            tried);
        // Cancelling the input box, or leaving it empty, does not end the installer. It leads back
        // to the explanation, as the box's own text promises, with tried unchanged.
        if (!name || name->isEmpty()) {
            continue;
        }
        tried = absoluteAgainst(systemTemp, *name);
        // An existing file or directory of that name is refused, because the caller will later
        // remove what it gets from here. The next round shows the refused name.
        if (QFileInfo::exists(tried)) {
            continue;
        }
        // mkdir makes one level only, so a name whose parent is missing fails here and the user is
        // asked again.
        if (QDir().mkdir(tried)) {
            return tried;
        }
    }
}

void removeTemporaryDirectory(const QString& dir) {
    // An empty name stands for no directory and is passed over. The result of rmdir is not looked
    // at, so a directory that still has contents stays without a message.
    if (!dir.isEmpty()) {
        QDir().rmdir(dir);
    }
}

}  // namespace navello
