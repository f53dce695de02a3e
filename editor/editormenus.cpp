// Form15's menu bar: File, Edit, Option and Information, each item one call.
#include "editor/routeeditor.h"
#include "platform/core/dialogs.h"
#include "platform/menus.h"
#include "state/appstate.h"
#include "state/versioninfo.h"
#include "state/windowhub.h"

#include <QAction>

namespace navello {

// Fills the menu bar from tables of entries, each with an object name, a caption, the code to run
// and a shortcut. The code runs when the entry is chosen: it opens a window through windows_,
// calls one of the editor's own methods, or shows a message. Undo and redo start out disabled and
// are looked up by object name, so that step has to follow the Edit menu.
void RouteEditor::buildMenus() {
    // Makes the handler for an information entry. Only the pointer to the text is captured, so
    // callers must pass string literals, which live as long as the program.
    auto info = [this](const char* request) {
        return [this, request] {
            windows_.showInformation(InformationRequest{QString::fromLatin1(request), 0});
        };
    };
    // The document path is copied while the menus are built; the two entries using it keep that
    // path, whereas the File entries read routeFileDir when chosen.
    auto viewer = [this](const QString& document, const char* mode) {
        return [this, document, mode] { windows_.openViewer(document, QString::fromLatin1(mode)); };
    };
    QMenuBar& bar = *menuBar();
    addMenu(bar, "menu_file", u"ファイル",
            {{"menu_open", u"他の航路ﾌｧｲﾙの編集",
              [this] { windows_.showEditRoute(state_.routeData.routeFileDir); }, "Ctrl+E"},
             {"menu_new", u"新しい航路",
              [this] { windows_.showNewRoute(state_.routeData.routeFileDir); }, "Ctrl+N"},
             {},
             {"menu_save2", u"上書き保存", [this] { saveInPlace(); }, "Ctrl+S"},
             {"manu_save1", u"名前を付けて保存", [this] { saveAs(); }, "Ctrl+A"},
             {},
             {"closeprogram", u"設定の終了",
              [this] {
                  // Cancel in the question: the monitor comes forward, the editor stays.
                  if (confirmAndReturn() == ReturnOutcome::Cancelled) {
                      windows_.showMonitor();
                  }
              },
              "Ctrl+Q"}});
    // The number selects the row operation: 0 inserts, 1 deletes, 2 inserts at the last row.
    // Ctrl+Z already belongs to the version entry, so undo has another key.
    addMenu(bar, "menu_edit", u"編集",
            {{"menu_lineins", u"行挿入", [this] { rowOperation(0); }, "Shift+Ins"},
             {"menu_linedel", u"行削除", [this] { rowOperation(1); }, "Shift+Del"},
             {"menu_lastlineins", u"最終行に挿入", [this] { rowOperation(2); }, "Ctrl+Ins"},
             {},
             {"menu_placexy", u"緯度・経度から位置を計算", [this] { placeRowsFromDegrees(); },
              "Ctrl+L"},
             {"menu_pattern", u"運航パターン", [this] { showTimetablePattern(); }, "Ctrl+P"},
             {},
             {"menu_undo", u"元に戻す", [this] { undo(); }, "Alt+Backspace"},
             {"menu_redo", u"やり直し", [this] { redo(); }, "Ctrl+Y"}});
    action("menu_undo")->setEnabled(false);
    action("menu_redo")->setEnabled(false);
    addMenu(
        bar, "menu_option", u"オプション",
        {{"MN_SCREEN", u"環境設定", [this] { windows_.showPreferences(); }, "Ctrl+T"},
         {"MN_ClickReff", u"ｸﾘｯｸﾚﾌｧﾚﾝｽ設定", [this] { windows_.showClickReference(); }, "Ctrl+F"},
         {"SetHTML", u"HTMLﾌﾞﾗｳｻﾞ設定",
          [this] {
              // Set before the chooser is shown, so that the mode is in place when it opens.
              state_.ViewerMode = QStringLiteral("SET");
              windows_.showViewerChooser();
          },
          "Ctrl+W"}});
    // The text given to info is the request and not the object name: BasicUse asks for "Basic".
    addMenu(
        bar, "menu_info", u"情報",
        {{"Welcome", u"ようこそ", info("Welcome"), "Shift+F1"},
         {"Topix", u"プログラムの特徴", info("Topix"), "Shift+F2"},
         {"Readme", u"インストールについて", info("Readme"), "Shift+F3"},
         {"BasicUse", u"基本操作説明", info("Basic"), "Shift+F4"},
         {"Suuround", u"環境設定説明", info("Surround"), "Shift+F5"},
         {},
         {"HTMLHelp", u"HTMLによるヘルプ", viewer(state_.paths.helpPage, "HLPOPEN"), "F1"},
         {"Releaseinfo", u"詳細リリース情報", viewer(state_.paths.releaseNotes, "DOCOPEN"), "F11"},
         {},
         {"CopyWr", u"著作権情報", info("CopyWr"), "Shift+F6"},
         {"menu_copywrite", u"ﾊﾞｰｼﾞｮﾝ情報",
          [this] {
              state_.dialogs.message(
                  versionBoxTitle(),
                  buildProgramVersionText(state_.paths.programDir, state_.messages));
          },
          "Ctrl+Z"}});
    // One letter for each menu, in the order of the bar: File, Edit, Option, Information.
    openMenusFromKeyboard(bar, "FEOI");
}

}  // namespace navello
