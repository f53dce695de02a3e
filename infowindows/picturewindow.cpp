// PictureForm: sizing to the picture, placement, labels and its menu.
#include "infowindows/picturewindow.h"

#include "base/instant.h"
#include "platform/clicklabel.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"
#include "platform/menus.h"
#include "platform/placement.h"
#include "platform/printing.h"
#include "state/appstate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

namespace navello {
namespace {

// Shows the picture of one ship in a window of fixed size, with the English name, the program
// caption and a close label lying over it. picturePath() gives the file once, at construction; the
// constructor reads the image from it, and showPictureInformation() later describes the same file.
// The constructor builds the menu and labels for any request, but loads and sizes only when the
// shared information request in AppState is "ShipInfo". The sizes follow from each other: the
// image sets the client, the client sets the window, and the labels are placed from the image's
// edges.
QLabel* overlay(QWidget* parent, const char* name, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // The half-transparent dark ground keeps the white text readable on a pale picture.
    label->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0, 0, 0, 110); padding: 1px 4px;"));
    return label;
}

}  // namespace

// Ships count from 1, and a number outside 1 to MAX_SHIP gives an empty path. The two parts are
// joined without a separator, so routeFileDir has to end with one.
QString PictureWindow::picturePath(const AppState& state, int ship) {
    const RouteData& d = state.routeData;
    if (ship < 1 || ship > d.MAX_SHIP) {
        return {};
    }
    return d.routeFileDir + d.ship[ship].imageFile;
}

// path_ is fixed here, so the window keeps to its file even if the route data changes while it is
// open.
PictureWindow::PictureWindow(AppState& state, int ship, QWidget* parent)
    : QMainWindow(parent), state_(state), ship_(ship), path_(picturePath(state, ship)) {
    setObjectName(QStringLiteral("PictureForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    QMenu* menu = menuBar()->addMenu(QStringLiteral("メニュー"));
    menu->addAction(QStringLiteral("画像情報"), QKeySequence(QStringLiteral("Ctrl+X")), this,
                    &PictureWindow::showPictureInformation);
    menu->addSeparator();
    menu->addAction(QStringLiteral("印刷"), QKeySequence(QStringLiteral("Ctrl+P")), this, [this] {
        printWindowImage(*this, state_.dialogs,
                         QDir::home().filePath(QStringLiteral("navello-picture.pdf")));
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("画像を閉じる"), QKeySequence(QStringLiteral("Ctrl+Q")), this,
                    &QWidget::close);
    openMenusFromKeyboard(*menuBar(), "M");

    auto* client = new QWidget(this);
    setCentralWidget(client);
    // Created before the labels, because later children of the same parent lie on top; in the
    // other order the picture would cover them.
    picture_ = new QLabel(client);
    picture_->setObjectName(QStringLiteral("Picture1"));
    const QFont times(QStringLiteral("Times New Roman"), 12);
    shipName_ = overlay(client, "Shipname", times);
    copyWrite_ = overlay(client, "CopyWrite", QFont(QStringLiteral("Times New Roman"), 9));
    auto* closeLabel = new ClickLabel(QStringLiteral("閉じる"), client);
    connect(closeLabel, &ClickLabel::clicked, this, &QWidget::close);
    close_ = closeLabel;
    close_->setObjectName(QStringLiteral("ClosePicture"));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(
        QStringLiteral("color: white; background: rgba(120, 0, 0, 170); padding: 2px 6px;"));

    // This reads the shared request, not the ship argument, so the opener has to set it before
    // constructing the window.
    if (state.informationRequest.request != QLatin1String("ShipInfo")) {
        return;  // any other request: the window stays as designed
    }
    const QImage image = QImageReader(path_).read();
    picture_->setPixmap(QPixmap::fromImage(image));
    picture_->resize(image.size());
    const QString english = ship >= 1 && ship <= state.routeData.MAX_SHIP
                                ? state.routeData.ship[ship].englishName
                                : QString();
    setWindowTitle(english);
    shipName_->setText(english);
    copyWrite_->setText(state.messages[msg::kProgramCaption]);
    // The labels take the size of their new texts now, since the moves below read their widths and
    // heights.
    shipName_->adjustSize();
    copyWrite_->adjustSize();
    close_->adjustSize();

    // The client area is exactly the picture.
    client->setFixedSize(image.size());
    // Only after the client is fixed does the size hint cover the whole picture together with the
    // menu bar; fixing the window to it rules out resizing by the user.
    adjustSize();
    setFixedSize(sizeHint());

    const int margin = twipsToPixels(120);
    // Aligned to the right edge: with a margin of 8 pixels, an image 800 wide and a label 100
    // wide, the left is 800 - 8 - 100 = 692.
    shipName_->move(image.width() - margin - shipName_->width(), margin);
    // Uses the ship name's final position, so that label has to be moved first.
    copyWrite_->move(image.width() - margin - copyWrite_->width(),
                     shipName_->y() + shipName_->height() + 2);
    close_->move(image.width() - margin - close_->width(),
                 image.height() - margin - close_->height());

    // Comes last, as the centre depends on the fixed size.
    centreOnScreen(*this, size());
}

// The date and size are read from the file on each call, so they show its present state. The name
// is looked up with value(), which gives an empty record for a ship number outside the table.
void PictureWindow::showPictureInformation() {
    const QFileInfo file(path_);
    const QString english = state_.routeData.ship.value(ship_).englishName;
    state_.dialogs.message(QStringLiteral("Version Information"),
                           QStringLiteral("Information about PICTURE FILE\r\rTITLE\t") + english +
                               QLatin1Char('\r') + path_ + QStringLiteral("\r\rSaved on ") +
                               dateTimeText(instantOf(file.lastModified())) + QStringLiteral("  ") +
                               QString::number(file.size()) + QStringLiteral("bytes"));
}

}  // namespace navello
