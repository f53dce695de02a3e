// form1's menu bar: the File, Option and Information menus, each item one call.
#include "base/wholefile.h"
#include "monitor/mainwindow.h"
#include "platform/core/dialogs.h"
#include "platform/menus.h"
#include "platform/printing.h"
#include "state/appstate.h"
#include "state/versioninfo.h"
#include "state/windowhub.h"

#include <QAction>
#include <QDir>

namespace navello {
// Fills the menu bar once, from the constructor and before the first load(), so the items outlive
// every rebuild of the client area. Most items call a window method or the window hub directly;
// the information texts go through requestInformation(), and the boxes are built from the state as
// it is at the click.
void MainWindow::buildMenus() {
    // Each item's work is one call: the windows, the viewer and the dialogs do the rest.
    auto info = [this](const char* request) {
        // Capturing the bare pointer is sound only because every caller passes a string literal. A
        // click on mn_welcome stores {"Welcome", 0} in state_.informationRequest, then emits
        // informationRequested.
        return [this, request] {
            requestInformation(InformationRequest{QString::fromLatin1(request), 0});
        };
    };
    auto viewer = [this](const QString& document, const char* mode) {
        // The document path is copied when the menu is built, so a later change to state_.paths
        // does not reach these items.
        return [this, document, mode] { windows_.openViewer(document, QString::fromLatin1(mode)); };
    };
    QMenuBar& bar = *menuBar();
    // MN_CrVer must keep its name: load() and both screen builders look the action up by it to
    // switch it on for the monitor and off for the title screen.
    addMenu(bar, "mn_file", u"ファイル",
            {{"mn_openroute", u"航路ﾌｧｲﾙを開く", [this] { openRoute(); }},
             {"mn_editroute", u"航路ﾌｧｲﾙの編集", [this] { editRoute(); }},
             {"mn_newroute", u"新しい航路", [this] { newRoute(); }, "Ctrl+N"},
             {"MN_CrVer", u"航路ﾌｧｲﾙのﾊﾞｰｼﾞｮﾝ情報",
              [this] {
                  state_.dialogs.message(
                      versionBoxTitle(),
                      buildRouteFileInfoText(state_.routeData, state_.chartState));
              }},
             {},
             {"mn_backtotitle", u"最初の画面に戻る", [this] { backToTitle(); }},
             {},
             {"mn_print", u"印刷",
              [this] {
                  printWindowImage(*this, state_.dialogs,
                                   joinPath(QDir::homePath(), QStringLiteral("navello.pdf")));
              }},
             {},
             {"mn_end", u"終了", [this] { exitProgram(); }}});
    addMenu(bar, "mn_option", u"オプション",
            {{"MN_SCREEN", u"環境設定", [this] { windows_.showPreferences(); }},
             {"MN_ClickReff", u"ｸﾘｯｸﾚﾌｧﾚﾝｽ設定", [this] { windows_.showClickReference(); }},
             {"mn_browser", u"HTMLﾌﾞﾗｳｻﾞ設定",
              [this] {
                  // The mode travels through the shared state, not as an argument, so it has to be
                  // set before the call.
                  state_.ViewerMode = QStringLiteral("SET");
                  windows_.showViewerChooser();
              }},
             {},
             {"mn_playback", u"再生", [this] { windows_.showPlayback(); }, "Ctrl+P"},
             {"mn_findship", u"船を探す", [this] { windows_.showShipSearch(); }, "Ctrl+F"},
             {},
             {"mn_operations", u"運航情報(&U)", [this] { windows_.showOperations(); }, "Ctrl+U"}});
    addMenu(bar, "mn_info", u"情報",
            {{"mn_welcome", u"ようこそ", info("Welcome")},
             {"mn_topix", u"プログラムの特徴", info("Topix")},
             {"mn_readme", u"インストールについて", info("Readme")},
             {"mn_basic", u"基本操作説明", info("Basic")},
             {"mn_surround", u"環境設定説明", info("Surround")},
             {},
             {"mn_htmlhelp", u"HTMLによるヘルプ", viewer(state_.paths.helpPage, "HLPOPEN")},
             {"mn_release", u"詳細リリース情報", viewer(state_.paths.releaseNotes, "DOCOPEN")},
             {},
             {"mn_copyright", u"著作権情報", info("CopyWr")},
             {"mn_version", u"バージョン情報", [this] {
                  state_.dialogs.message(
                      versionBoxTitle(),
                      buildProgramVersionText(state_.paths.programDir, state_.messages));
              }}});
    // Also carries the requests from chart and board clicks. Connected here and not in load(),
    // which runs again on each reload and would add a duplicate connection every time.
    connect(this, &MainWindow::informationRequested, &windows_, &WindowHub::showInformation);
    // Needs the three menus already on the bar.
    openMenusFromKeyboard(bar, "FOI");
}

}  // namespace navello
