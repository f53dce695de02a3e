// Form18: the edit-box position, images, screen switches and the time difference.
#include "settings/windows/preferenceswindow.h"

#include "base/instant.h"
#include "platform/buttonrow.h"
#include "platform/clicklabel.h"
#include "platform/closing.h"
#include "platform/core/dialogs.h"
#include "platform/filelists.h"
#include "platform/placement.h"
#include "settings/core/preferences.h"
#include "state/appstate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace navello {
namespace {

// Shows and edits the shared preferences record, and saves it to the preferences file. The
// constructor assembles four groups and a button row; each builder loads its controls from the
// record and connects their handlers. Images, auto edit and photo sync are written to the record
// when clicked, while the edit box position and the two name switches are read in accept(). Every
// save goes through savePreferencesReporting(), which writes the whole record, so a save made for
// the time difference also carries the changes already clicked.
const char* const kHorizontal[] = {"AT", "LFT", "WRT"};
// Entry i belongs to radio button Option(4 + i), and entry i of the horizontal codes to Option(1 +
// i). The captions in buildEditBoxGroup() follow the same order.
const char* const kVertical[] = {"AT", "TOP", "BTM"};

QString timeDifferencePrompt() {
    return QStringLiteral(
        "プログラム上での時差を +- 符号と半角数値で入力してください。\r\r"
        "設定例\r時刻を進めたい場合\r+7:00:00\r時刻を遅らせたい場合\r-7:00:00");
}

}  // namespace

// Writes what the record holds at this moment. On failure the user gets the error text and the
// record is left alone, so the caller can offer another try.
bool savePreferencesReporting(AppState& state) {
    const WriteResult saved =
        SavePreferences(state.paths.preferencesFile, BuildPreferenceText(state.preferences));
    if (!saved.ok()) {
        state.dialogs.message(
            programTitle(), QStringLiteral("環境設定ファイルを保存できません。\r") + saved.error());
        return false;
    }
    return true;
}

// Loops until the input is usable or the user stops, changing the record only on valid input.
// Every way out of the loop leads to the same save at the end, so the result says whether the file
// was written and not whether the time difference changed.
bool askTimeDifference(AppState& state) {
    Preferences& p = state.preferences;
    for (;;) {
        // The dialog opens with the current sign and time joined, the same form in which the
        // answer is taken apart below.
        const auto answer =
            state.dialogs.input(QStringLiteral("時差の設定"), timeDifferencePrompt(),
                                p.timeChangeSign + timeText(p.timeChange));
        // A cancelled dialog and an emptied field are treated alike: the old time difference
        // stays.
        if (!answer || answer->isEmpty()) {
            break;
        }
        // The first character is the sign and the rest is the time: -7:00:00 gives - and 7:00:00.
        // Without a sign, 7:00:00 gives 7 as the sign and is refused.
        const QString sign = answer->left(1);
        const auto time = parseTimeText(answer->mid(1));
        if ((sign == QLatin1String("+") || sign == QLatin1String("-")) && time) {
            // Sign and time are stored together, only after both have passed, so the record cannot
            // end up with a new sign and an old time.
            p.timeChangeSign = sign;
            p.timeChange = *time;
            break;
        }
        const Answer again = state.dialogs.message(
            QStringLiteral("設定が正しくありません"),
            QStringLiteral("入力が正しくありません。以下の点を確認してみてください。\r\r"
                           "+-符号が左端につけられていますか？\r"
                           "数値は時刻を表す半角数値で入力されていますか？\r\r"
                           "もういちど設定画面に戻りますか？"),
            Buttons::YesNo, Answer::Yes);
        // Yes goes round again with the stored value in the field, not the rejected text.
        if (again != Answer::Yes) {
            break;
        }
    }
    return savePreferencesReporting(state);
}

// The builders only create and connect; their groups become part of this window through the
// layouts here. The size is adjusted after everything is in place, because centring uses the final
// size.
PreferencesWindow::PreferencesWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("環境設定"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QGroupBox(QStringLiteral("環境設定"));
    auto* outerLayout = new QGridLayout(outer);
    outerLayout->addWidget(buildEditBoxGroup(), 0, 0);
    outerLayout->addWidget(buildScreenGroup(), 0, 1);
    outerLayout->addWidget(buildStartImageGroup(), 1, 0);
    outerLayout->addWidget(buildBoardGroup(), 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outer, 1);
    layout->addLayout(buildButtons());
    closeOnEscape(*this);
    adjustSize();
    centreOnScreen(*this, size());
}

QGroupBox* PreferencesWindow::buildEditBoxGroup() {
    const Preferences& p = state_.preferences;
    // The edit box's position: two groups of three options.
    auto* editBox = new QGroupBox(QStringLiteral("編集ﾎﾞｯｸｽの表示位置"));
    // Makes three radio buttons numbered from first, so the horizontal frame holds Option1 to
    // Option3 and the vertical one Option4 to Option6. Each frame is its own parent, which lets
    // one button be checked in each direction.
    auto optionFrame = [&](const char16_t* title, int first, const char* const* codes,
                           const QString& value, const char16_t* const* captions) {
        auto* frame = new QGroupBox(QString::fromUtf16(title));
        auto* column = new QVBoxLayout(frame);
        for (int i = 0; i < 3; ++i) {
            auto* o = new QRadioButton(QString::fromUtf16(captions[i]));
            o->setObjectName(QStringLiteral("Option%1").arg(first + i));
            // A stored value that matches no code leaves the three buttons unchecked; accept()
            // then falls back to AT.
            o->setChecked(value == QLatin1String(codes[i]));
            column->addWidget(o);
        }
        return frame;
    };
    const char16_t* const horizontalCaptions[] = {u"マウスに追従", u"左端", u"右端"};
    const char16_t* const verticalCaptions[] = {u"マウスに追従", u"上端", u"下端"};
    auto* editRow = new QHBoxLayout(editBox);
    editRow->addWidget(
        optionFrame(u"横方向", 1, kHorizontal, p.etxlHorizontal, horizontalCaptions));
    editRow->addWidget(optionFrame(u"縦方向", 4, kVertical, p.etxlVertical, verticalCaptions));
    return editBox;
}

// Lists the bitmaps of the program directory and stores a clicked one by name. The labels beside
// the list only explain, through message boxes, that the directory is fixed and that the choice is
// made in the list.
QGroupBox* PreferencesWindow::buildStartImageGroup() {
    // The start screen's picture, from the program directory.
    auto* start = new QGroupBox(QStringLiteral("初期画面のイメージ"));
    file1_ = named(new FileList, "File1");
    file1_->setPattern(QStringLiteral("*.bmp"));
    file1_->setPath(state_.paths.programDir);
    auto* label1 = named(new ClickLabel(QStringLiteral("指定できるﾌｧｲﾙﾊﾟｽ:")), "Label1");
    auto* label3 = named(new ClickLabel(state_.paths.programDir), "Label3");
    auto* label2 = named(new ClickLabel(QStringLiteral("選択されている画像ﾌｧｲﾙ:")), "Label2");
    auto* startChosen = named(new ClickLabel(state_.preferences.firstImage), "SLCT_STRTBMP");
    label3->setWordWrap(true);
    auto* startGrid = new QGridLayout(start);
    startGrid->addWidget(label1, 0, 0);
    startGrid->addWidget(label3, 1, 0);
    startGrid->addWidget(label2, 2, 0);
    startGrid->addWidget(startChosen, 3, 0);
    startGrid->addWidget(file1_, 0, 1, 4, 1);

    connect(file1_, &FileList::fileClicked, this, [this, startChosen](const QString& name) {
        // Changes the record at once, but reaches the file only with the next save.
        state_.preferences.firstImage = name;
        startChosen->setText(name);
    });
    const auto explain = [this] {
        state_.dialogs.message(QStringLiteral("説明"),
                               QStringLiteral("画像ﾌｧｲﾙのﾊﾟｽは変更できません。"));
    };
    connect(label1, &ClickLabel::clicked, this, explain);
    connect(label3, &ClickLabel::clicked, this, explain);
    connect(label2, &ClickLabel::clicked, this, [this] {
        state_.dialogs.message(programTitle(),
                               QStringLiteral("右のﾌｧｲﾙﾘｽﾄからﾌｧｲﾙを選択してください。"));
    });
    connect(startChosen, &ClickLabel::clicked, this, [this] {
        state_.dialogs.message(programTitle(), state_.messages[msg::kChooseFromTheFileList]);
    });
    return start;
}

// Loads four switches, of which only the first two get handlers. The port and sight name boxes are
// read by accept(), which finds them by their names, so CANCEL drops changes to those two.
QGroupBox* PreferencesWindow::buildScreenGroup() {
    const Preferences& p = state_.preferences;
    // Switches of the main screen.
    auto* screen = new QGroupBox(QStringLiteral("ナベロ画面の設定"));
    auto* autoEdit = named(new QCheckBox(QStringLiteral("ｵｰﾄｴﾃﾞｨｯﾄ")), "CK_AUTOEDIT");
    auto* photoSync = named(new QCheckBox(QStringLiteral("写真ｼﾝｸﾛ表示")), "PhotoSync");
    auto* portNames = named(new QCheckBox(QStringLiteral("港名表示")), "P_OnOff");
    auto* sightNames = named(new QCheckBox(QStringLiteral("名所表示")), "SG_OnOff");
    // The on state is stored as a message text, so this comparison and the handler below must use
    // the same message; any other text counts as off.
    autoEdit->setChecked(p.autoEdit == state_.messages[msg::kAutoEditOn]);
    photoSync->setChecked(p.photoSyncro);
    // Only OFF clears the box; an empty or unknown value shows the names.
    portNames->setChecked(p.plOnOff != QLatin1String("OFF"));
    sightNames->setChecked(p.sglOnOff != QLatin1String("OFF"));
    auto* screenGrid = new QGridLayout(screen);
    screenGrid->addWidget(autoEdit, 0, 0);
    screenGrid->addWidget(photoSync, 0, 1);
    screenGrid->addWidget(portNames, 1, 0);
    screenGrid->addWidget(sightNames, 1, 1);

    // Effective at once; CANCEL does not undo them.
    connect(autoEdit, &QCheckBox::clicked, this, [this](bool on) {
        state_.preferences.autoEdit = on ? state_.messages[msg::kAutoEditOn] : QStringLiteral("NO");
    });
    connect(photoSync, &QCheckBox::clicked, this,
            [this](bool on) { state_.preferences.photoSyncro = on; });
    return screen;
}

// Keeps the check box, the name label and the stored image in step. The record has no separate
// switch for the background: the value NONE means there is none, and any other text is the image's
// file name.
QGroupBox* PreferencesWindow::buildBoardGroup() {
    const Preferences& p = state_.preferences;
    // The information board's background.
    auto* board = new QGroupBox(QStringLiteral("ｲﾝﾌｫﾒｰｼｮﾝﾎﾞｰﾄﾞ"));
    auto* check2 = named(new QCheckBox(QStringLiteral("ﾎﾞｰﾄﾞの背景ｲﾒｰｼﾞ")), "Check2");
    file2_ = named(new FileList, "File2");
    file2_->setPattern(QStringLiteral("*.BMP"));
    file2_->setPath(state_.paths.programDir);
    auto* label4 = named(new ClickLabel(QStringLiteral("ﾎﾞｰﾄﾞの背景ﾌｧｲﾙ:")), "Label4");
    const bool noBoard = p.infoBoardImage == QLatin1String("NONE");
    auto* boardChosen = named(new ClickLabel(noBoard ? QStringLiteral("なし") : p.infoBoardImage),
                              "SLCT_INFOBOADBMP");
    check2->setChecked(!noBoard);
    auto* boardGrid = new QGridLayout(board);
    boardGrid->addWidget(check2, 0, 0);
    boardGrid->addWidget(label4, 1, 0);
    boardGrid->addWidget(boardChosen, 2, 0);
    boardGrid->addWidget(file2_, 0, 1, 3, 1);

    connect(file2_, &FileList::fileClicked, this, [this, check2, boardChosen](const QString& name) {
        // setChecked() does not emit clicked, so the check box handler below stays out of it and
        // only this handler sets the image and the label.
        check2->setChecked(true);
        state_.preferences.infoBoardImage = name;
        boardChosen->setText(name);
    });
    connect(check2, &QCheckBox::clicked, this, [this, boardChosen](bool on) {
        if (!on) {
            state_.preferences.infoBoardImage = QStringLiteral("NONE");
            boardChosen->setText(QStringLiteral("なし"));
        } else {
            boardChosen->setText(state_.preferences.infoBoardImage);
        }
    });
    return board;
}

QHBoxLayout* PreferencesWindow::buildButtons() {
    auto* buttons = new QHBoxLayout;
    // Adds each button to the row as it is created, so the order of the calls is the order on
    // screen.
    auto button = [&](const char* name, const char16_t* caption) {
        auto* b = named(new QPushButton(QString::fromUtf16(caption)), name);
        buttons->addWidget(b);
        return b;
    };
    auto* html = button("HTML_Pref_Cm", u"HTMLﾌﾞﾗｳｻﾞ設定");
    auto* time = button("TimeChnge_Cm", u"時差の設定");
    auto* click = button("ClickRef_Cm", u"ｸﾘｯｸﾚﾌｧﾚﾝｽ設定");
    // Takes up the free width, which keeps OK and CANCEL at the right end, apart from the three
    // buttons that open other dialogs.
    buttons->addStretch(1);
    auto* ok = button("Command1", u"OK");
    auto* cancel = button("Command2", u"CANCEL");

    connect(html, &QPushButton::clicked, this, [this] {
        // Set before the signal, so the chooser finds the mode in place. With SET,
        // confirmViewerChoice() saves the program and closes without opening a document.
        state_.ViewerMode = QStringLiteral("SET");
        Q_EMIT viewerChooserRequested();
    });
    connect(click, &QPushButton::clicked, this, &PreferencesWindow::clickReferenceRequested);
    // Saves straight away, independent of this window's OK. saved() is emitted whenever the file
    // was written, even if the user left the time difference as it was.
    connect(time, &QPushButton::clicked, this, [this] {
        if (askTimeDifference(state_)) {
            Q_EMIT saved();
        }
    });
    connect(ok, &QPushButton::clicked, this, &PreferencesWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

// Builds the object name from the number, so 4 looks up Option4, the first vertical choice.
QRadioButton* PreferencesWindow::option(int n) const {
    return control<QRadioButton>(QByteArray("Option" + QByteArray::number(n)).constData());
}

// Collects the settings that have no handler of their own and then saves the record. They are in
// memory before the save, so after a failed write they stay changed even if the user then cancels.
void PreferencesWindow::accept() {
    Preferences& p = state_.preferences;
    // Returns the code of the first checked button among three, counting from first: with first 4
    // and Option5 checked, i is 1 and the vertical result is TOP.
    auto chosen = [this](int first, const char* const* codes) {
        for (int i = 0; i < 3; ++i) {
            if (option(first + i)->isChecked()) {
                return QString::fromLatin1(codes[i]);
            }
        }
        return QStringLiteral("AT");
    };
    p.etxlHorizontal = chosen(1, kHorizontal);
    p.etxlVertical = chosen(4, kVertical);
    p.plOnOff = check("P_OnOff")->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF");
    p.sglOnOff = check("SG_OnOff")->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF");
    // A file that could not be written is reported; the window stays for another try.
    if (savePreferencesReporting(state_)) {
        Q_EMIT saved();
        close();
    }
}

}  // namespace navello
