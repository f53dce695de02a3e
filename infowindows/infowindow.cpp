// InfoForm: contents, layout on every resize, menus and the title click.
#include "infowindows/infowindow.h"

#include "base/instant.h"
#include "base/wholefile.h"
#include "infowindows/core/information.h"
#include "infowindows/timetablepage.h"
#include "monitor/core/programclock.h"
#include "platform/clicklabel.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/menus.h"
#include "platform/placement.h"
#include "platform/printing.h"
#include "state/appstate.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>

namespace navello {

// Shows one information request at a time in a window whose labels and text box are placed by
// hand. The constructor only builds the widgets and menus; fill() then stores the request, gets
// its contents from informationFor() and ends in layOut(), which resizeEvent() runs again for each
// new size. The stored request also steers the title click and the timetable printing, so both
// follow what is on show. The window's own help menu refills it through request(), while pictures
// and documents are asked for by signals that others have to handle.
InfoWindow::InfoWindow(AppState& state, std::function<const ShipTrack*(int)> trackOf,
                       QWidget* parent)
    : QMainWindow(parent), state_(state), trackOf_(std::move(trackOf)) {
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("情報"));
    // Closing deletes the window, so a pointer kept elsewhere has to be a guarded one such as
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The client has no layout manager: its three children get their geometry from layOut() alone.
    auto* client = new QWidget(this);
    setCentralWidget(client);
    title_ = new ClickLabel(client);
    title_->setObjectName(QStringLiteral("Label1"));
    title_->setWordWrap(true);
    subtitle_ = new QLabel(client);
    subtitle_->setObjectName(QStringLiteral("Label2"));
    subtitle_->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    text_ = new QPlainTextEdit(client);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setReadOnly(true);
    // Sets printTimetable_, which fill() uses without a null check, so the menus must exist before
    // the first fill.
    buildMenus();
    // Connected once for the window's whole life, so the request is looked up at the time of the
    // click; on anything but a ship the click does nothing.
    connect(title_, &ClickLabel::clicked, this, [this] {
        if (request_.request == QLatin1String("ShipInfo")) {
            Q_EMIT pictureRequested(request_.index);
        }
    });
    resize(520, 420);
}

QLabel* InfoWindow::titleLabel() const {
    return title_;
}

// The help entries fall into two kinds: program texts, which replace the contents of this window,
// and documents, which leave it as it is and go out through viewerRequested.
void InfoWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル"));
    printTimetable_ =
        file->addAction(QStringLiteral("時刻表の印刷"), this, &InfoWindow::printShipTimetable);
    printTimetable_->setObjectName(QStringLiteral("PrintTimetable"));
    file->addSeparator();
    file->addAction(QStringLiteral("情報を閉じる"), QKeySequence(QStringLiteral("Ctrl+Q")), this,
                    &QWidget::close);
    QMenu* help = menuBar()->addMenu(QStringLiteral("説明"));
    const struct {
        const char16_t* caption;
        const char* key;
        const char* request;
    } texts[] = {{u"ようこそ", "Shift+F1", "Welcome"},
                 {u"プログラムの特徴", "Shift+F2", "Topix"},
                 {u"インストールについて", "Shift+F3", "Readme"},
                 {u"基本操作説明", "Shift+F4", "Basic"},
                 {u"環境設定説明", "Shift+F5", "Surround"}};
    for (const auto& t : texts) {
        // The lambda keeps its own copy of the string, as the loop variable is gone when the menu
        // is used. Inside it the captured name hides the method, hence the explicit this->.
        const QString request = QString::fromLatin1(t.request);
        help->addAction(QString::fromUtf16(t.caption), QKeySequence(QString::fromLatin1(t.key)),
                        this, [this, request] { this->request(request); });
    }
    help->addSeparator();
    help->addAction(QStringLiteral("HTMLヘルプ"), QKeySequence(QStringLiteral("F1")), this, [this] {
        Q_EMIT viewerRequested(state_.paths.helpPage, QStringLiteral("HLPOPEN"));
    });
    help->addAction(
        QStringLiteral("詳細リリース情報"), QKeySequence(QStringLiteral("F11")), this,
        [this] { Q_EMIT viewerRequested(state_.paths.releaseNotes, QStringLiteral("DOCOPEN")); });
    help->addSeparator();
    help->addAction(QStringLiteral("著作権情報"), QKeySequence(QStringLiteral("Shift+F6")), this,
                    [this] { request(QStringLiteral("CopyWr")); });
    help->addAction(QStringLiteral("バージョン情報"), QKeySequence(QStringLiteral("Ctrl+Z")), this,
                    &InfoWindow::showVersionBox);
    openMenusFromKeyboard(*menuBar(), "FH");
}

// The day asked for (the program clock's by default), drawn as a page and
// printed through the program's printing, with the PDF when there is no printer.
void InfoWindow::printShipTimetable() {
    const int ship = request_.index;
    // The same condition enables the action in fill(), but it is tested again here against the
    // present MAX_SHIP, because the route data is shared and the action's state dates from the
    // last fill.
    if (request_.request != QLatin1String("ShipInfo") || ship < 1 ||
        ship > state_.routeData.MAX_SHIP) {
        return;
    }
    const Instant now = monitorInstant(state_);
    QString initial = dateText(instantDate(now));
    // Asks until the answer reads as a date or the input is cancelled; only a readable date leads
    // to printing.
    for (;;) {
        const auto answer = state_.dialogs.input(
            QStringLiteral("時刻表の印刷"),
            QStringLiteral("印刷する日付を入力してください。（例 2027/03/10）"), initial);
        if (!answer) {
            return;
        }
        const auto day = parseDateText(answer->trimmed(), instantDate(now).year());
        if (day) {
            const DayTimetable table = shipTimetable(state_.routeData, state_.messages, ship, *day);
            // The drawing holds a reference to the local table, so it has to be finished before
            // this method returns.
            printDrawing([&table](QPainter& p) { drawTimetablePage(p, table); }, kTimetablePageSize,
                         QStringLiteral("%1 時刻表 %2").arg(table.shipName, dateText(table.day)),
                         QPrinterInfo::defaultPrinter(), state_.dialogs,
                         joinPath(QDir::homePath(), QStringLiteral("navello-timetable.pdf")),
                         QStringLiteral("時刻表"));
            return;
        }
        state_.dialogs.message(programTitle(), state_.messages[msg::kDateForm]);
        // The rejected answer comes back as the proposal, so the user can correct it instead of
        // typing the date again.
        initial = *answer;
    }
}

// For the program texts of the help menu, which need no index; 0 is outside the range of every
// route table.
void InfoWindow::request(const QString& request) {
    fill({request, 0});
    raise();
    activateWindow();
}

// The calculation is done in twips and its result turned back to pixels. The frame's width is used
// so that the border, not just the client area, ends at the screen's edge.
void InfoWindow::place() {
    const QScreen* screen = this->screen();
    if (!screen) {
        return;
    }
    const auto at = informationWindowPlace(state_.routeData.INFOBOADLOCATE,
                                           pixelsToTwips(screen->size().width()),
                                           pixelsToTwips(frameGeometry().width()));
    if (at) {
        // The calculated place is relative to the screen, so the screen's own origin is added; on
        // a second screen it need not be 0, 0.
        placeFrame(*this, screen->geometry().topLeft() + twipsToPixels(*at));
    }
}

// Replaces everything on show. The request is stored first because the title click and the
// printing read it, and the layout comes last because it depends on the title height, the
// subtitle's text and twoLines_ set on the way.
void InfoWindow::fill(const InformationRequest& request) {
    request_ = request;
    const InformationRequest& r = request_;
    const ShipTrack* track = nullptr;
    // Only these two requests take the index as a ship to track. Without a lookup function, or
    // when it returns null, the contents come back empty and the not-available line appears.
    if (r.request == QLatin1String("NavelloLocInfo") ||
        r.request == QLatin1String("NavelloPortInfo")) {
        track = trackOf_ ? trackOf_(r.index) : nullptr;
    }
    printTimetable_->setEnabled(r.request == QLatin1String("ShipInfo") && r.index >= 1 &&
                                r.index <= state_.routeData.MAX_SHIP);
    const InformationContent c = informationFor(r.request, r.index, state_.routeData,
                                                state_.informationTexts, state_.messages, track);
    twoLines_ = c.twoLines;
    title_->setText(c.title);
    subtitle_->setText(c.subtitle);
    // The contents use CR LF, but a line feed alone is enough for QPlainTextEdit to break a line.
    // The replacement works on a copy, as c is const.
    text_->setPlainText(
        c.text.isEmpty() ? notAvailableText()
                         : QString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const TitleSize size = titleSizeFor(c.title);
    QFont font(QStringLiteral("ＭＳ Ｐ明朝"), size.points);
    font.setBold(true);
    title_->setFont(font);
    // Kept on the label so that a later resize can lay out the window without working out the
    // title size again.
    title_->setProperty("heightTwips", size.height);
    // The hand appears for the same request that the click handler accepts; the two conditions
    // have to stay alike.
    title_->setCursor(r.request == QLatin1String("ShipInfo") ? Qt::PointingHandCursor
                                                             : Qt::ArrowCursor);
    // New contents need not change the window's size, so no resize event can be relied on to do
    // this.
    layOut();
}

void InfoWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A minimised window keeps its last geometry.
    if (!isMinimized()) {
        layOut();
    }
}

// The title's height is the fixed one from titleSizeFor(), while the subtitle's is measured from
// its present text and font. Pixels become twips for the calculation and are turned back for the
// widgets.
void InfoWindow::layOut() {
    const int titleHeight = title_->property("heightTwips").toInt();
    const int subtitleHeight = pixelsToTwips(subtitle_->sizeHint().height());
    const InformationLayout l = layOutInformation(pixelsToTwips(centralWidget()->size()), twoLines_,
                                                  titleHeight, subtitleHeight);
    title_->setGeometry(twipsToPixels(l.title));
    // Visibility is set on each pass, as a request with a subtitle can follow one without and the
    // other way round.
    subtitle_->setVisible(twoLines_);
    if (twoLines_) {
        subtitle_->setGeometry(twipsToPixels(l.subtitle));
    }
    text_->setGeometry(twipsToPixels(l.text));
}

// Describes the program file by its date and size. When that file is absent from the program
// directory, the text turns to the navello.ex_ copy, and to "---" in place of date and size if
// that is absent too.
void InfoWindow::showVersionBox() {
    const QChar cr(u'\r');
    const MessageTable& m = state_.messages;
    QString text = m[msg::kProgramCaption] + cr + cr;
    auto described = [](const QFileInfo& f) {
        return dateTimeText(instantOf(f.lastModified())) + QStringLiteral("   ") +
               QString::number(f.size()) + QStringLiteral("bytes");
    };
    const QFileInfo program(joinPath(state_.paths.programDir, QStringLiteral("navello")));
    if (program.exists()) {
        text += QStringLiteral("Information about Main Program -navello.exe-") + cr +
                QStringLiteral("Last Updated on ") + described(program);
    } else {
        const QFileInfo copy(joinPath(state_.paths.programDir, QStringLiteral("navello.ex_")));
        text += QStringLiteral("Information about Main Program -navello.ex_-") + cr +
                QStringLiteral("ｲﾝｽﾄｰﾙ直後に実行されています。") + cr +
                QStringLiteral("正式なﾊﾞｰｼﾞｮﾝは再起動後に確認して下さい。") + cr +
                QStringLiteral("Last Updated on ") +
                (copy.exists() ? described(copy) : QStringLiteral("---"));
    }
    // Starting from a QString makes each following + join strings, which two bare QChar values
    // would not do by themselves.
    text += QString(cr) + cr + MessageTable::creditLine() + cr + m[msg::kWebAddress] + cr +
            m[msg::kMailAddress] + cr + m[msg::kCopyright];
    state_.dialogs.message(QStringLiteral("Version Information"), text);
}

}  // namespace navello
